#pragma once
// The root of a screen-space UI: everything below its object is laid out on the screen and drawn
// over the 3D view. Canvases draw in ascending sortOrder (ties in creation order), so a higher
// order is on top and takes taps first.

#include <cstdint>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  int sortOrder = 0;
  // When scaleWithScreenSize, one canvas unit is `scaleFactor(screen)` pixels, chosen so that a
  // layout made for referenceResolution fills any screen; `matchWidthOrHeight` in [0, 1] blends
  // between following the width (0) and the height (1). Otherwise `constantScale` pixels per unit.
  bool scaleWithScreenSize = true;
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  float constantScale = 1.0f;

  // Pixels per canvas unit on a screen of `screenSize` pixels. [Limit: > 0]
  float scaleFactor(Vec2 screenSize) const;

  // Rises with every canvas made, copies included: breaks ties in sortOrder.
  std::uint64_t creationOrder() const { return creation_.value; }

 protected:
  // Enabled canvases list themselves in the world, so the UI finds them without a search.
  void onEnable() override;
  void onDisable() override;

 private:
  struct Creation {
    std::uint64_t value = next();
    Creation() = default;
    Creation(const Creation&) : value(next()) {}  // an instantiated copy is a newer canvas
    Creation& operator=(const Creation&) { return *this; }
    static std::uint64_t next();
  };
  Creation creation_;
};

}  // namespace engine
