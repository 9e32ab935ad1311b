/*
 * Gives each holder a record of its own before any file is touched, and catches SaveFileError from
 * both file steps, so `data` is set whether or not the save can be used.
 */
#include "game/progression/singlton_class.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/progression/save_load_manager.h"

engine::Ref<SingltonClass> SingltonClass::Instance;

void SingltonClass::awake() {
  if (!Instance) {
    Instance = self<SingltonClass>();
    world().dontDestroyOnLoad(go());
  }

  data = std::make_shared<GameData>();
  try {
    SaveLoadManager::SaveDefualtData(*data);
  } catch (const SaveFileError& e) {
    world().log().error(e.what());  // play goes on; the next save tries again
  }
  try {
    // A null result means no file, and the default record stays.
    if (std::shared_ptr<GameData> loaded = SaveLoadManager::LoadData()) data = std::move(loaded);
  } catch (const SaveFileError& e) {
    SaveLoadManager::SetAsideUnreadable(e.what());
  }
}
