/*
 * Keeps one set of look settings per world, supplies landscape presets and computes how much
 * colour survives fog. of() looks for the holder among the world's systems and adds one if there
 * is none, so its reference points into that holder. landscape() only returns a value; it changes
 * a world's look once assigned through of().
 */
#include "engine/render/render_settings.h"

#include <cmath>
#include <memory>

#include "engine/world.h"

namespace engine {

namespace {
// Holds the settings in the world's system table; it steps nothing.
struct RenderSettingsHolder : WorldSystem {
  RenderSettings settings;
};
}  // namespace

RenderSettings& RenderSettings::of(World& world) {
  if (auto* h = world.system<RenderSettingsHolder>()) return h->settings;
  return world.addSystem(std::make_unique<RenderSettingsHolder>()).settings;
}

RenderSettings RenderSettings::landscape(std::string_view name) {
  // Each branch overwrites only what differs from the defaults: Tropical, for one, keeps the
  // default sun direction and intensity, and an unknown name leaves fog off.
  RenderSettings s;
  if (name == "Desert") {
    s.skyTop = {0.45f, 0.65f, 0.9f};
    s.skyHorizon = {0.88f, 0.88f, 0.82f};
    s.ambient = {0.5f, 0.48f, 0.44f};
    s.sunDirection = {-0.2f, -1.0f, 0.3f};
    s.sunColor = {1.0f, 0.97f, 0.9f};
    s.sunIntensity = 0.9f;
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogColor = {0.86f, 0.85f, 0.8f};
    s.fogStart = 250.0f;
    s.fogEnd = 1200.0f;
  } else if (name == "DesertNight") {
    // Moonlit: a deep blue sky and cool light, yet bright enough that a figure at 250 units
    // still reads against the sand through the scope. The sun here is a high full moon.
    s.skyTop = {0.02f, 0.04f, 0.14f};
    s.skyHorizon = {0.1f, 0.15f, 0.32f};
    s.ambient = {0.17f, 0.21f, 0.36f};
    s.sunDirection = {0.3f, -0.85f, 0.5f};
    s.sunColor = {0.55f, 0.65f, 0.95f};
    s.sunIntensity = 0.6f;
    s.fog = true;
    s.fogColor = {0.06f, 0.09f, 0.22f};
    // The mode stays ExponentialSquared, so at 250 units d = 0.75 and exp(-0.5625) keeps about
    // 0.57 of the colour.
    s.fogDensity = 0.003f;
  } else if (name == "Tropical") {
    s.skyTop = {0.3f, 0.6f, 0.85f};
    s.skyHorizon = {0.78f, 0.88f, 0.86f};
    s.ambient = {0.42f, 0.48f, 0.42f};
    s.sunColor = {1.0f, 0.98f, 0.9f};
    s.fog = true;
    s.fogColor = {0.75f, 0.84f, 0.82f};
    s.fogDensity = 0.0035f;
  } else if (name == "Volcanic") {
    s.skyTop = {0.25f, 0.08f, 0.05f};
    s.skyHorizon = {0.85f, 0.38f, 0.15f};
    s.ambient = {0.3f, 0.2f, 0.17f};
    s.sunDirection = {0.5f, -0.5f, 0.7f};
    s.sunColor = {1.0f, 0.6f, 0.35f};
    s.sunIntensity = 0.7f;
    s.fog = true;
    s.fogColor = {0.35f, 0.25f, 0.22f};
    s.fogDensity = 0.005f;
  } else if (name == "African") {
    s.skyTop = {0.4f, 0.6f, 0.85f};
    s.skyHorizon = {0.95f, 0.82f, 0.6f};
    s.ambient = {0.48f, 0.42f, 0.34f};
    s.sunDirection = {-0.6f, -0.55f, 0.5f};
    s.sunColor = {1.0f, 0.88f, 0.68f};
    s.sunIntensity = 0.9f;
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogColor = {0.9f, 0.8f, 0.64f};
    s.fogStart = 200.0f;
    s.fogEnd = 1000.0f;
  }
  return s;
}

float RenderSettings::fogVisibility(float distance) const {
  if (!fog) return 1.0f;
  switch (fogMode) {
    case FogMode::Linear:
      // African fog runs from 200 to 1000, so 600 units gives 400 / 800 = 0.5. An empty or
      // reversed range becomes a hard step at fogEnd, which avoids dividing by zero.
      return fogEnd > fogStart ? mathf::clamp01((fogEnd - distance) / (fogEnd - fogStart)) : (distance < fogEnd ? 1.0f : 0.0f);
    case FogMode::Exponential:
      return mathf::clamp01(std::exp(-fogDensity * distance));
    case FogMode::ExponentialSquared: {
      float d = fogDensity * distance;
      // Squaring keeps near surfaces clearer and drops faster far off: at density 0.005, 100 units
      // keeps 0.78 and 200 units 0.37.
      return mathf::clamp01(std::exp(-d * d));
    }
  }
  return 1.0f;
}

}  // namespace engine
