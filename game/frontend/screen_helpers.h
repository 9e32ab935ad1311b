#pragma once
// Small helpers the front-end screens share: showing optional objects, writing optional texts,
// the click sound, and the live save record.

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "game/progression/singlton_class.h"

namespace frontend {

inline void show(const engine::Ref<engine::GameObject>& o, bool shown) {
  if (o) o->setActive(shown);
}

inline void write(const engine::Ref<engine::Text>& t, std::string value) {
  if (t) t->setText(std::move(value));
}

// Once at full volume on the screen's own audio source; nothing without a clip or a source.
inline void click(const engine::Behaviour& screen, std::string_view clip) {
  if (clip.empty()) return;
  if (auto source = screen.getComponent<engine::AudioSource>()) source->playOneShot(clip, 1.0f);
}

// The live save record, or null before the first holder exists.
inline std::shared_ptr<GameData> liveRecord() {
  auto holder = SingltonClass::Instance;
  return holder.assigned() ? holder->data : nullptr;
}

}  // namespace frontend
