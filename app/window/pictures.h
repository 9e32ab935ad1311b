#pragma once
// Pictures made in code, found by the names game code draws them with (GUI textures, UI images).
// Names compare without regard to case. Each picture is generated on first use and then kept.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom, straight alpha

  std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

class PictureRegistry {
 public:
  using Maker = std::function<Picture()>;
  // With the built-in pictures: "white", "crosshair", "crosshair_aim" (on flesh), "scope" (the
  // scope overlay), and a card for every "target_KIND" and "creature_KIND".
  PictureRegistry();

  void add(std::string_view name, Maker maker);
  bool has(std::string_view name) const;
  // Null for an unknown name. Valid while the registry lives.
  const Picture* find(std::string_view name);
  // The picture itself, for a caller that keeps its own copy (a texture): the registry keeps none,
  // and makes it again if it is asked for later. Zero width for an unknown name.
  Picture take(std::string_view name);

 private:
  struct Entry {
    Maker maker;
    Picture picture;
    bool made = false;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

// The built-in makers, exposed for tests. `size` in pixels per side.
Picture makeCrosshair(int size);
Picture makeScopeOverlay(int size);
Picture makeAimCrosshair(int size);
// A 320 x 180 landscape postcard of preview group `group` (0 to 4); `figure` 0 none, 1 a soldier,
// 2 a creature.
Picture makeLandscapePreview(int group, int figure);
// A 96 x 64 card for "target_KIND" or "creature_KIND".
Picture makePortrait(std::string_view pictureName);

}  // namespace app
