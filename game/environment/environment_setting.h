#pragma once
// Picks the landscape a run plays in, from the mode and the Campaign level: shows its terrain and
// scenery, hides the others, and sets the world's sky, ambient light and fog to match.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/render/render_settings.h"
#include "game/frontend/mode_selection.h"

// Index into EnvironmentSetting::environment.
enum class EnvironmentNum : int { Desert = 0, DesertNight = 1, Tropical = 2, Volcanic = 3, African = 4 };

// The sky of a landscape: its colours, sun and fog reach. Ambient light and fog colour and switch
// are the landscape's own (Environment below) and override what this holds.
struct Skybox {
  std::string name;
  engine::RenderSettings look;
};

struct Environment {
  Skybox skybox;
  engine::Color ambientColor;
  bool enableFog = false;
  engine::Color fogColor;
  engine::Ref<engine::GameObject> terrainPrefab;  // the landscape's terrain and scenery
};

struct LevelEnvironment {
  EnvironmentNum environmentNum = EnvironmentNum::Desert;
};

class EnvironmentSetting : public engine::Behaviour {
 public:
  EnvironmentSetting() = default;
  EnvironmentSetting(const EnvironmentSetting&) = default;

  // One entry per EnvironmentNum value, in that order.
  std::vector<Environment> environment;
  // Entry k - 1 gives the landscape of Campaign level k.
  std::vector<LevelEnvironment> levelEnvironment;

  void start() override;
  void SetEnvironment(int index);

  // The landscape of a run: Hunter African, Survival DesertNight, Campaign the level's entry (the
  // Desert for a level without one).
  static EnvironmentNum Choose(ModeSelection::ModeType mode, int level, const std::vector<LevelEnvironment>& levels);
  static const char* Name(EnvironmentNum n);
  // The value of a landscape name; false for a name that is none of the five.
  static bool Parse(const std::string& name, EnvironmentNum& out);

  // The index last set; -1 before start.
  int current() const { return current_; }

 private:
  int current_ = -1;
};
