#pragma once
// The front end's scenes: the consent screen (the game's first scene), the main menu, the mode
// screen, the level screen and the weapon shop; and the record of scenes loaded, for the report.

#include <string>
#include <vector>

#include "engine/world.h"

class Cars;

namespace content {

inline constexpr const char* kConsentScene = "Consent";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kShopScene = "VehicleSelection";
inline constexpr const char* kModeScene = "ModeSelection";
inline constexpr const char* kLevelScene = "LevelSelection";

void registerFrontEndScenes(engine::World& world);
void buildShopScene(engine::World& world);
// The shop's own catalogue, the one the game ships with (data/creature.json in the streaming
// assets); empty, with a logged line, when it is unusable.
std::vector<Cars> shippedCatalogue(engine::World& world);

// Wraps a builder so that each load of the scene is recorded under its registered name.
engine::SceneBuilder recordedScene(std::string name, engine::SceneBuilder builder);
// Scene names in load order since the last registerAll.
std::vector<std::string>& sceneHistory();

// Adds "sceneHistory", "shop", "ads" and "settings" to the headless report.
void registerFrontEndReport();

}  // namespace content
