#pragma once
// How coarse the ground's pieces may be drawn in fog. Fog leaves a surface only part of its own
// colour, so its facets and folds show that much less, and a piece may take a coarser stand-in,
// as if it were farther away. Its outline is another matter: against the sky it shows in full
// however thick the fog. So only a piece whose outline lies on other ground everywhere (ground
// rises behind it in every direction it covers) is drawn coarser; ridges against the sky keep
// their detail.
//
// The ground is a height field cut into pieces, each given by parts in world space
// (`engine::GroundPart`: a footprint and the lowest and highest height of the surface over it).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/render/mesh_renderer.h"

namespace app {

// Which parts of the ground have ground all round their outline. It keeps its working list from
// call to call, so that a frame's call allocates nothing once the list has grown.
class GroundOutline {
 public:
  // For each part, whether every direction from `eye` through it, up to `margin` (a slope, rise
  // over run) above the highest it reaches, meets the surface of some part of `parts`: then
  // nothing of the sky borders it. Parts under the eye (their footprint holds it) are never so,
  // nor do they count as cover. `out` gets one entry per part.
  void covered(engine::Vec3 eye, std::span<const engine::GroundPart> parts, float margin,
               std::vector<std::uint8_t>& out);

 private:
  struct Span {
    float from, to;   // directions, radians, to >= from (from may lie below -pi)
    float near, far;  // horizontal distances from the eye to the footprint, units
    bool underEye;
  };
  static Span spanOf(engine::Vec3 eye, const engine::GroundPart& b);
  std::vector<Span> spans_;  // one per part of the last call
};

// A piece drawn by its full mesh (level 0) has no skirt; a coarser stand-in (level > 0) has one,
// which closes the slit along its edge to a finer neighbour nearer the eye. So a coarse piece
// nearer the eye than a touching full one would leave a slit: it is made full too, and so on out
// from there. `boxes` are the pieces' footprints, `nearDistance` each piece's from the eye.
void closeSlits(std::span<const engine::GroundPart> boxes, std::span<const float> nearDistance,
                std::span<int> level);

}  // namespace app
