#pragma once
// A navigation mesh: the walkable surface of a scene for one agent size, built from static geometry
// and searched for paths, nearest points and straight-line reachability.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
struct dtNavMeshParams;

namespace engine {

struct NavGeometry;
struct NavCacheKey;

// The agent the mesh is built for and the resolution of the build. Distances in units, angles in
// degrees. Smaller cells follow the geometry more closely and cost build time and memory.
struct NavBuildSettings {
  float agentRadius = 0.5f;     // clearance kept from walls and obstacles [Limit: >= 0]
  float agentHeight = 2.0f;     // headroom needed to walk under something [Limit: > 0]
  float agentMaxClimb = 0.4f;   // highest step walked up or down [Limit: >= 0]
  float agentMaxSlope = 45.0f;  // steepest walkable ground [Limit: 0..90]
  float cellSize = 0.5f / 3.0f;   // horizontal voxel size [Limit: > 0]
  float cellHeight = 0.1f;        // vertical voxel size [Limit: > 0]
  int tileSize = 128;             // cells along one side of a tile [Limit: 16..1024]
  float minRegionArea = 2.0f;     // islands smaller than this (units^2) are dropped
  float mergeRegionArea = 20.0f;  // regions smaller than this (units^2) merge into neighbours
  float maxEdgeLength = 12.0f;    // longest polygon edge along a border [Limit: >= 0; 0 no limit]
  float maxSimplificationError = 1.3f;  // how far a border may stray from the voxels, in cells
  float detailSampleDistance = 6.0f;    // height sampling step of the detail mesh, in cells
  float detailSampleMaxError = 1.0f;    // height error allowed in the detail mesh, in cell heights
  // Threads that build tiles; 0: one per core the process may use, at most 8. The mesh comes out
  // the same for any count (tiles join it in row order).
  int buildThreads = 0;
};

enum class NavPathStatus {
  Complete,  // ends at the destination
  Partial,   // ends at the reachable point nearest to the destination
  Invalid,   // no path: start or destination not on the mesh
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;  // start, turning points, end; on the mesh surface
  float length() const;
};

struct NavPoint {
  Vec3 position;
  std::uint64_t polygon = 0;  // 0: none
  explicit operator bool() const { return polygon != 0; }
};

struct NavRaycastHit {
  bool hit = false;   // the straight walk was blocked by the mesh's edge
  Vec3 position;      // where the walk stopped (the target when not blocked)
  Vec3 normal;        // wall normal on XZ at the hit, zero when not blocked
  float distance = 0; // from the start along the walk, units
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Null (and a reason in `error`) when the geometry holds no walkable surface or the settings
  // are out of range. With a `cacheFolder`, a mesh built there before from the same geometry and
  // settings by the same code is read instead of built (byte for byte the same tiles), and a newly
  // built one is stored there.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings = {},
                                        std::string* error = nullptr,
                                        const std::filesystem::path& cacheFolder = {});

  const NavBuildSettings& settings() const { return settings_; }
  int tileCount() const { return tiles_; }
  int polygonCount() const { return polygons_; }
  // Whether the tiles were read from the cache folder rather than built.
  bool fromCache() const { return fromCache_; }
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }

  // The point on the mesh nearest to `p` inside the box of `halfExtents` around it.
  NavPoint nearestPoint(Vec3 p, Vec3 halfExtents) const;
  // The nearest point on the mesh no farther than `maxDistance` from `p`.
  NavPoint samplePosition(Vec3 p, float maxDistance) const;
  // Shortest path from `from` to `to`, both snapped to the mesh within `searchExtents`.
  NavPath findPath(Vec3 from, Vec3 to, Vec3 searchExtents = {2, 4, 2}) const;
  // Walks a straight line over the surface from `from` towards `to` (XZ), stopping at an edge.
  NavRaycastHit raycast(Vec3 from, Vec3 to) const;

  // Agent support: paths and moves from a known polygon without searching for it again. ----------
  // Fills `out` from a start on `startPoly` to `end` (snapped, on `endPoly`).
  void findPath(NavPoint start, NavPoint end, NavPath& out) const;
  // Most corners a path can have; a path with this much room never grows again.
  static constexpr std::size_t kMaxCorners = 2050;
  // Slides from `start` on `startPoly` towards `target` over the surface; returns the point reached
  // (height on the surface) and its polygon.
  NavPoint moveAlongSurface(NavPoint start, Vec3 target) const;
  bool polygonValid(std::uint64_t polygon) const;

 private:
  NavMesh() = default;
  bool init(const NavGeometry& geometry, std::string* error, const std::filesystem::path& cacheFolder);
  float surfaceHeight(std::uint64_t polygon, Vec3 p, float fallback) const;
  // Adds the tiles stored under `key`; false (and the mesh empty again) when there are none.
  bool addCachedTiles(const std::filesystem::path& folder, const NavCacheKey& key, const dtNavMeshParams& params);
  // The query and scratch once the tiles are in.
  bool finish(std::string* error);

  NavBuildSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  // Scratch for searches; a mesh is used from the main thread only.
  mutable std::vector<std::uint32_t> polys_;
  mutable std::vector<float> straight_;
  mutable std::vector<unsigned char> straightFlags_;
  int tiles_ = 0;
  int polygons_ = 0;
  bool fromCache_ = false;
  Vec3 boundsMin_, boundsMax_;
};

}  // namespace engine
