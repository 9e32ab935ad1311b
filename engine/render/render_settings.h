#pragma once
// How a world's scenes look: sky, ambient light, fog and the sun. One per world; scene builders set
// it when they build a landscape and it stays until changed.

#include <string_view>

#include "engine/math.h"

namespace engine {

class World;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  bool drawSky = true;                      // false: the camera's background colour only
  Color skyTop{0.35f, 0.55f, 0.85f, 1.0f};  // straight up
  Color skyHorizon{0.75f, 0.83f, 0.9f, 1.0f};
  Color ambient{0.4f, 0.42f, 0.45f, 1.0f};  // added to every lit surface
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.7f, 0.75f, 0.8f, 1.0f};
  float fogDensity = 0.005f;  // per unit, exponential modes
  float fogStart = 50.0f;     // units, linear mode
  float fogEnd = 400.0f;      // units, linear mode
  Vec3 sunDirection{-0.4f, -0.8f, 0.45f};  // the way the light travels; need not be unit length
  Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
  float sunIntensity = 0.8f;  // [0, 2]

  // The world's settings, created with the defaults above on first use.
  static RenderSettings& of(World& world);
  // The look of a named landscape: "Desert", "DesertNight", "Tropical", "Volcanic", "African";
  // anything else gives the defaults.
  static RenderSettings landscape(std::string_view name);
  // Fraction of a surface's colour kept at `distance` units, [0, 1]; 1 without fog.
  float fogVisibility(float distance) const;
};

}  // namespace engine
