#pragma once
// A development aid: reads one catalogue entry from "creature.json" in the streaming assets and
// logs its clip size. It has no effect on play.

#include <string>

#include "engine/behaviour.h"

class JasonDemo : public engine::Behaviour {
 public:
  std::string path;
  std::string jsonstring;

  void start() override;
};
