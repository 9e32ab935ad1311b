/*
 * Fills a strip of target cards in order and later rewrites their numbers. SetTarget uses the slot
 * at count and then advances count, so the order of those calls fixes the index UpdateTarget
 * expects. KindName supplies the caption.
 */
#include "game/mission/target_count_manager.h"

#include <cctype>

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
      if (auto name = slot->findChild("NameBack/Name")) engine::writeTextInside(*name, KindName(img));
      slot->setActive(true);
    }
  }
  // Advances even when the slot object is missing, so later indexes still match the order of the
  // SetTarget calls.
  count += 1;
}

std::string TargetCountManager::KindName(const std::string& img) {
  // "target_dock_boss" -> "Dock Boss"
  const auto cut = img.find('_');
  std::string name = cut == std::string::npos ? img : img.substr(cut + 1);
  bool start = true;
  for (char& c : name) {
    if (c == '_') {
      c = ' ';
      start = true;
    } else if (start) {
      // toupper is undefined for negative values, which a plain char can hold, hence the cast.
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      start = false;
    }
  }
  return name;
}

void TargetCountManager::UpdateTarget(int index, int targetCount) {
  if (index < 0 || index >= count || static_cast<std::size_t>(index) >= targetImages.size()) return;
  if (auto slot = targetImages[static_cast<std::size_t>(index)])
    engine::writeTextInside(*slot, std::to_string(targetCount));
}
