#pragma once
// The consent screen, the build's first scene: asks once for consent to the privacy policy, then
// shows its loading panel for 3 seconds and moves on to the main menu. Later starts skip the
// question.

#include "engine/behaviour.h"
#include "engine/game_object.h"

class termandcondition : public engine::Behaviour {
 public:
  static constexpr float kMoveOnSeconds = 3.0f;

  engine::Ref<engine::GameObject> privacypolicyPannel;
  engine::Ref<engine::GameObject> checkconnectionerror;
  engine::Ref<engine::GameObject> loadingAdPanel;

  void start() override;
  void update() override;
  // Also the consent button.
  void loadnext();
  void loadscene();
};
