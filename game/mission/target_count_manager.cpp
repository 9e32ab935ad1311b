#include "game/mission/target_count_manager.h"

#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

void TargetCountManager::SetTarget(const std::string& img, int targetCount) {
  if (count >= kSlots) {
    world().log().debug("<color=red> Max 3 targets are allowed </color>");
    return;
  }
  if (static_cast<std::size_t>(count) < targetImages.size()) {
    if (auto slot = targetImages[static_cast<std::size_t>(count)]) {
      if (auto image = slot->getComponent<engine::Image>()) image->sprite = img;
      engine::writeTextInside(*slot, std::to_string(targetCount));
      slot->setActive(true);
    }
  }
  count += 1;
}

void TargetCountManager::UpdateTarget(int index, int targetCount) {
  if (index < 0 || index >= count || static_cast<std::size_t>(index) >= targetImages.size()) return;
  if (auto slot = targetImages[static_cast<std::size_t>(index)])
    engine::writeTextInside(*slot, std::to_string(targetCount));
}
