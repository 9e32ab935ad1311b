#pragma once
// The persistent holder of the save record. The first holder created becomes Instance, survives
// scene loads, and its record is the live one that every screen reads and changes.

#include <memory>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "game/progression/game_data.h"

class SingltonClass : public engine::Behaviour {
 public:
  // The process-wide holder; empty until the first holder is created.
  static engine::Ref<SingltonClass> Instance;

  // This holder's record; Instance's is the live record.
  std::shared_ptr<GameData> data;

  // Becomes Instance if there is none, then loads into its own `data`: the default record, the
  // default file written if there is none, then the file's record. A file that cannot be read
  // is set aside (see SaveLoadManager::SetAsideUnreadable) and the default record is kept.
  void awake() override;
};
