#pragma once
// The Campaign counter strip: up to three slots, each the picture of a target kind and how many of
// it are left. Filled once by the controller from the level's target list, then only the numbers
// change.

#include <string>

#include "engine/game_object.h"

class TargetCountManager : public engine::Behaviour {
 public:
  static constexpr int kSlots = 3;

  // The slots in strip order; each carries an Image and, on itself or below, a Text. Hidden until
  // filled.
  engine::RefList<engine::GameObject> targetImages;
  // Slots filled so far.
  int count = 0;

  // Fills the next slot with the kind's picture (a sprite name) and count and shows it; a fourth
  // kind gets no slot and is only logged.
  void SetTarget(const std::string& img, int targetCount);
  // Writes the count of the slot at `index`; an index without a filled slot changes nothing.
  void UpdateTarget(int index, int targetCount);
  // The kind's name as its card shows it (under "NameBack/Name", when the card has one), from the
  // picture name: "target_dock_boss" is "Dock Boss".
  static std::string KindName(const std::string& img);
};
