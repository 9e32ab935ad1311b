#pragma once
// The red pain picture over the player's view: flashes when he is hurt, stays for a second of
// play and fades out over about 20 frames. A blow during a fade neither restarts nor extends it.

#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/routine.h"


class PainFade : public engine::Behaviour {
 public:
  PainFade() = default;
  PainFade(const PainFade&) = default;

  engine::Ref<engine::Image> painImageComponent;  // found on this object when a fade starts
  bool allowFade = true;

  void StartFader();
  bool IsFading() const { return fading_; }

 private:
  engine::Routine Fade();
  bool fading_ = false;
};
