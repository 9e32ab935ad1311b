/*
 * Builds a tiled Detour navigation mesh from triangles with Recast and answers position, path and
 * ray queries on it. build runs init, which checks the settings, sizes the tile grid and either
 * loads cached tiles or has worker threads run buildTile. Both ways end in finish, which creates
 * the query object, filter and buffers that the queries need. findPath and raycast are const yet
 * write to the same polygon buffer and query object, so one mesh must not serve several threads at
 * once.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_tile_cache.h"

namespace engine {

static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "polygon references are stored as 32 bits");

namespace {

// buildTile sets this flag on walkable polygons and the filter made in finish asks for it; the two
// must agree.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 2048;
// findPath reserves kMaxCorners while the straight path buffers are sized from kMaxPathPolys, so
// the two limits have to move together.
static_assert(NavMesh::kMaxCorners == kMaxPathPolys + 2);
// Limits how far one search can spread; a search that runs out of nodes ends with a partial path.
constexpr int kMaxSearchNodes = 4096;

// Detour and Recast take points as three consecutive floats, so x, y and z must stay adjacent and
// in this order.
const float* fv(const Vec3& v) { return &v.x; }
float* fv(Vec3& v) { return &v.x; }

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

int log2Ceil(unsigned v) {
  // Finds the smallest number of bits that can number v things: 5 needs 3 bits, 8 needs 3 and 1
  // needs 0.
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

// Frees Recast's intermediate results of one tile, whatever step the build stopped at.
struct TileScratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // The free functions accept null, so steps that were not reached need no check.
  ~TileScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(contours);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// What every tile of one build reads; shared by the worker threads, never written during the build.
struct TileBuildInput {
  // These references point at locals and arguments of init, which stay alive because forEachTile
  // joins its threads before returning.
  const NavGeometry& geometry;
  const std::vector<float>& triBounds;  // min x, min z, max x, max z per triangle
  const rcConfig& cfg;
  const NavBuildSettings& settings;
  Vec3 bmin, bmax;
  float tileWorld;
  int maxPolys;
};

// One tile's mesh data (owned until the mesh takes it), or why it failed. No data and no error:
// the tile has nothing walkable.
struct TileResult {
  unsigned char* data = nullptr;
  int size = 0;
  int polygons = 0;
  std::string error;
  TileResult() = default;
  // The destructor frees data, so a copy would free the same block twice.
  TileResult(const TileResult&) = delete;
  TileResult& operator=(const TileResult&) = delete;
  ~TileResult() { dtFree(data); }
};

// Runs Recast's steps in the order their inputs require, then packs the polygons for Detour. It
// writes just to its locals and out, which is what lets several tiles be built at the same time.
void buildTile(const TileBuildInput& in, int tx, int tz, TileResult& out) {
  const rcConfig& cfg = in.cfg;
  const NavGeometry& geometry = in.geometry;
  rcConfig tc = cfg;
  // The box is widened by the border so that erosion and regions at the tile's edge see the
  // neighbouring surfaces. With tileSize 64, cs 0.5 and a border of 5, tile 1 proper starts 32
  // units from bmin.x and its box runs from 29.5 to 66.5, which is 74 cells.
  tc.bmin[0] = in.bmin.x + tx * in.tileWorld - cfg.borderSize * cfg.cs;
  tc.bmin[1] = in.bmin.y;
  tc.bmin[2] = in.bmin.z + tz * in.tileWorld - cfg.borderSize * cfg.cs;
  tc.bmax[0] = in.bmin.x + (tx + 1) * in.tileWorld + cfg.borderSize * cfg.cs;
  tc.bmax[1] = in.bmax.y;
  tc.bmax[2] = in.bmin.z + (tz + 1) * in.tileWorld + cfg.borderSize * cfg.cs;

  std::vector<int> tileTris;
  const std::size_t triCount = geometry.triangleCount();
  for (std::size_t t = 0; t < triCount; ++t) {
    const float* tb = &in.triBounds[t * 4];
    // Compares on X and Z alone, since every tile spans the full height. Triangles that just touch
    // the box are kept.
    if (tb[0] > tc.bmax[0] || tb[2] < tc.bmin[0] || tb[1] > tc.bmax[2] || tb[3] < tc.bmin[2]) continue;
    for (int k = 0; k < 3; ++k) tileTris.push_back(static_cast<int>(geometry.indices[t * 3 + k]));
  }
  if (tileTris.empty()) return;
  const int ntris = static_cast<int>(tileTris.size() / 3);
  // Reads the Vec3 array as packed floats. The whole vertex array is passed and just the triangles
  // are filtered, so their indices need no renumbering.
  const auto* verts = reinterpret_cast<const float*>(geometry.vertices.data());
  const int vertCount = static_cast<int>(geometry.vertices.size());

  // Logging and timing are off, and each tile has its own context, so threads share none.
  rcContext ctx(false);
  TileScratch b;
  b.solid = rcAllocHeightfield();
  if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch)) {
    out.error = "out of memory building the navigation mesh";
    return;
  }
  // Zero marks a triangle as not walkable. The next call raises those within the slope limit;
  // steeper ones are still rasterised and act as obstacles.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, tc.walkableSlopeAngle, verts, vertCount, tileTris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, vertCount, tileTris.data(), areas.data(), ntris, *b.solid,
                            tc.walkableClimb)) {
    out.error = "navigation mesh rasterisation failed";
    return;
  }
  // These filters change which spans count as walkable: low steps gain it, while ledges and places
  // without headroom lose it. They have to run before the compact field is built, because that
  // field leaves out unwalkable spans.
  rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *b.solid);

  b.chf = rcAllocCompactHeightfield();
  if (!b.chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *b.solid, *b.chf)) {
    out.error = "out of memory building the navigation mesh";
    return;
  }
  // Pulls the walkable area back from walls and drops by the agent's radius, so that paths can
  // treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *b.chf)) {
    out.error = "navigation erosion failed";
    return;
  }
  // The region builder grows regions from the distance field, so that must exist first.
  if (!rcBuildDistanceField(&ctx, *b.chf) ||
      !rcBuildRegions(&ctx, *b.chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea)) {
    out.error = "navigation region build failed";
    return;
  }

  b.contours = rcAllocContourSet();
  if (!b.contours || !rcBuildContours(&ctx, *b.chf, tc.maxSimplificationError, tc.maxEdgeLen, *b.contours)) {
    out.error = "navigation contour build failed";
    return;
  }
  // No contours means nothing to walk on here, which is an empty tile and not an error.
  if (b.contours->nconts == 0) return;
  b.pmesh = rcAllocPolyMesh();
  if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.contours, tc.maxVertsPerPoly, *b.pmesh)) {
    out.error = "navigation polygon build failed";
    return;
  }
  b.dmesh = rcAllocPolyMeshDetail();
  if (!b.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, tc.detailSampleDist, tc.detailSampleMaxError, *b.dmesh)) {
    out.error = "navigation detail build failed";
    return;
  }
  if (b.pmesh->npolys == 0) return;
  // A polygon left with flag 0 stays in the mesh but is passed over by the query filter.
  for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  const NavBuildSettings& s = in.settings;
  // Zeroed first, so the inputs not set below, such as off-mesh connections, count as absent.
  dtNavMeshCreateParams p{};
  p.verts = b.pmesh->verts;
  p.vertCount = b.pmesh->nverts;
  p.polys = b.pmesh->polys;
  p.polyAreas = b.pmesh->areas;
  p.polyFlags = b.pmesh->flags;
  p.polyCount = b.pmesh->npolys;
  p.nvp = b.pmesh->nvp;
  p.detailMeshes = b.dmesh->meshes;
  p.detailVerts = b.dmesh->verts;
  p.detailVertsCount = b.dmesh->nverts;
  p.detailTris = b.dmesh->tris;
  p.detailTriCount = b.dmesh->ntris;
  // Detour wants these in world units, unlike the cell counts that Recast was given above.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  p.tileX = tx;
  // Detour calls the second tile coordinate y; here it is the row along Z.
  p.tileY = tz;
  p.tileLayer = 0;
  // Recast has already taken the border off these bounds, so they describe the tile proper and not
  // the widened box in tc.
  std::memcpy(p.bmin, b.pmesh->bmin, sizeof(p.bmin));
  std::memcpy(p.bmax, b.pmesh->bmax, sizeof(p.bmax));
  p.cs = tc.cs;
  p.ch = tc.ch;
  // Lets position queries search a tree in each tile instead of testing all its polygons.
  p.buildBvTree = true;
  // A polygon reference has a fixed number of bits for the index inside a tile, and a higher index
  // would not fit.
  if (b.pmesh->npolys > in.maxPolys) {
    out.error = "navigation tile holds too many polygons";
    return;
  }
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
    out.error = "navigation tile data build failed";
    return;
  }
  out.polygons = b.pmesh->npolys;
}

// Cores this process may run on (its affinity: a run pinned with taskset gets what it was given).
unsigned usableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // If the call fails, control falls through to the general count, which may itself be 0 when
  // unknown.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// Calls build(tx, tz) once for every tile, on `threads` threads (the caller's among them; 0: one per
// usable core, at most 8), taking tiles in row order.
template <class F>
void forEachTile(int tilesX, int tilesZ, int threads, F&& build) {
  const int count = tilesX * tilesZ;
  if (threads <= 0) threads = static_cast<int>(std::min(usableCores(), 8u));
  // More threads than tiles would have nothing to do. The inner max keeps the range valid when
  // there are no tiles.
  threads = std::clamp(threads, 1, std::max(count, 1));
  // Each thread takes the next free number when it finishes a tile, so slow tiles do not hold up
  // the rest. With 5 tiles in a row, number 7 is tile (2, 1).
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) build(i % tilesX, i / tilesX);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  for (int k = 1; k < threads; ++k) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started and this one share the tiles
    }
  }
  work();
  // work and next live in this call and the threads refer to them, so all must finish before it
  // returns.
  for (std::thread& t : helpers) t.join();
}

}  // namespace

float NavPath::length() const {
  float total = 0;
  // Starting at 1 covers paths with no corner or a single one, whose length is 0.
  for (std::size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
  return total;
}

NavMesh::~NavMesh() {
  // The query refers to the mesh and is released first. Both calls accept null, as when init
  // stopped early.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string* error, const std::filesystem::path& cacheFolder) {
  std::unique_ptr<NavMesh> mesh(new NavMesh());
  // init reads the settings from the member, so they are stored first. If it fails, the half-built
  // mesh is freed with the pointer and error holds the reason.
  mesh->settings_ = settings;
  if (!mesh->init(geometry, error, cacheFolder)) return nullptr;
  return mesh;
}

bool NavMesh::init(const NavGeometry& geometry, std::string* error, const std::filesystem::path& cacheFolder) {
  const NavBuildSettings& s = settings_;
  // Written as !(x > 0) so that NaN is refused along with zero and negative values; the cell sizes
  // are divisors below.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
      s.agentMaxClimb < 0 || s.agentMaxSlope < 0 || s.agentMaxSlope > 90 || s.tileSize < 16 ||
      s.tileSize > 1024)
    return fail(error, "navigation build settings out of range");
  if (geometry.empty()) return fail(error, "no geometry to build a navigation mesh from");

  Vec3 bmin, bmax;
  geometry.bounds(bmin, bmax);
  // Room above the highest surface for the agent standing on it.
  bmax.y += s.agentHeight;
  // Voxels round surfaces up to the next cell height; starting the grid just under a cell below the
  // lowest point puts ground at that level on the surface instead of one cell height above it.
  bmin.y -= s.cellHeight * 0.999f;
  // Queries of the bounds see these adjusted values, lowered and raised as above, not the bare
  // extent of the geometry.
  boundsMin_ = bmin;
  boundsMax_ = bmax;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
  // agile than the real one. A height of 1.8 at cell height 0.5 is 3.6, so 4 cells; a climb of 0.4
  // at 0.25 is 1.6, so 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = s.maxSimplificationError;
  // Areas come in square units and are counted in cells: 2 square units at cell size 0.5 are 8
  // cells.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // Erosion eats walkableRadius cells inwards from the edge of the grid; the border must be wider
  // than that to keep its effect out of the tile.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  // Zero turns height sampling off; Recast takes either 0 or a distance of at least 0.9 cells.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;

  int gridW = 0, gridH = 0;
  rcCalcGridSize(fv(bmin), fv(bmax), cfg.cs, &gridW, &gridH);
  // Rounds up so that a partly filled last tile is counted: 130 cells with a tile size of 64 make
  // 3 tiles.
  const int tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize;
  const int tilesZ = (gridH + cfg.tileSize - 1) / cfg.tileSize;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;

  // Tile and polygon numbers share 22 of the 32 bits in a reference. Twelve tiles need 4 bits,
  // which leaves 18 for up to 262144 polygons in each. The cap of 14 allows 16384 tiles, and
  // adding more than that fails.
  const int tileBits = std::min(log2Ceil(static_cast<unsigned>(tilesX * tilesZ)), 14);
  const int polyBits = 22 - tileBits;  // a reference keeps at least 10 bits of salt
  dtNavMeshParams params{};
  // Detour locates tiles by measuring from this origin, so it must be the same corner that
  // buildTile counts from.
  std::memcpy(params.orig, fv(bmin), sizeof(params.orig));
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  mesh_ = dtAllocNavMesh();
  if (!mesh_ || dtStatusFailed(mesh_->init(&params))) return fail(error, "navigation mesh too large");

  // A key that is not valid switches off both reading the cache here and writing it after the
  // build.
  const NavCacheKey key = cacheFolder.empty() ? NavCacheKey{} : navCacheKey(geometry, s);
  if (key.valid && addCachedTiles(cacheFolder, key, params)) {
    fromCache_ = true;
    return finish(error);
  }
  // addCachedTiles can leave no mesh behind when it had to discard one and could not make another.
  if (!mesh_) return fail(error, "navigation mesh too large");

  // Triangle bounds on XZ, so each tile rasterises only what overlaps it.
  const std::size_t triCount = geometry.triangleCount();
  std::vector<float> triBounds(triCount * 4);
  for (std::size_t t = 0; t < triCount; ++t) {
    const Vec3& a = geometry.vertices[geometry.indices[t * 3]];
    const Vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
    const Vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
    triBounds[t * 4 + 0] = std::min({a.x, b.x, c.x});
    triBounds[t * 4 + 1] = std::min({a.z, b.z, c.z});
    triBounds[t * 4 + 2] = std::max({a.x, b.x, c.x});
    triBounds[t * 4 + 3] = std::max({a.z, b.z, c.z});
  }

  // Tiles are independent: they are built on worker threads, each from its own scratch, and added
  // to the mesh here in row order, so that tile and polygon references come out as from a build on
  // one thread.
  const TileBuildInput in{geometry, triBounds, cfg, s, bmin, bmax, tileWorld, params.maxPolys};
  // One slot per tile, sized before the threads start. Each writes its own slot and the vector is
  // not resized meanwhile, so no lock is needed.
  std::vector<TileResult> results(static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesZ));
  forEachTile(tilesX, tilesZ, s.buildThreads, [&](int tx, int tz) { buildTile(in, tx, tz, results[tz * tilesX + tx]); });
  std::vector<NavCachedTile> built;
  for (std::size_t i = 0; i < results.size(); ++i) {
    TileResult& r = results[i];
    // Results are checked in row order, so the error reported does not depend on which thread
    // finished first.
    if (!r.error.empty()) return fail(error, r.error);
    if (!r.data) continue;
    // Copied before the mesh takes it: linking tiles writes into their data.
    if (key.valid)
      built.push_back({static_cast<int>(i) % tilesX, static_cast<int>(i) / tilesX, r.polygons,
                       std::vector<unsigned char>(r.data, r.data + r.size)});
    // The flag makes the mesh free the data itself. If adding fails, the block is still ours and
    // the TileResult frees it.
    const dtStatus added = mesh_->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr);
    if (dtStatusFailed(added)) return fail(error, "navigation tile could not be added");
    r.data = nullptr;  // the mesh owns it now
    ++tiles_;
    polygons_ += r.polygons;
  }
  // A result without polygons is not stored; finish rejects it just below.
  if (key.valid && polygons_ > 0) writeNavTiles(cacheFolder, key, built);
  return finish(error);
}

// Returns true when every stored tile was added. If nothing could be read, mesh_ is untouched; if
// loading stopped halfway, it is replaced by an empty mesh or null, so the caller has to check it
// again.
bool NavMesh::addCachedTiles(const std::filesystem::path& folder, const NavCacheKey& key,
                             const dtNavMeshParams& params) {
  std::vector<NavCachedTile> tiles;
  if (!readNavTiles(folder, key, tiles) || tiles.empty()) return false;
  for (const NavCachedTile& t : tiles) {
    // The mesh will release this block with Detour's own free function, so the tile is copied into
    // Detour memory instead of passing the vector's buffer.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.data.size()), DT_ALLOC_PERM));
    if (!data) break;
    std::memcpy(data, t.data.data(), t.data.size());
    if (dtStatusFailed(mesh_->addTile(data, static_cast<int>(t.data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      // A tile the mesh refused has not changed owner.
      dtFree(data);
      break;
    }
    ++tiles_;
    polygons_ += t.polygons;
  }
  if (tiles_ == static_cast<int>(tiles.size())) return true;
  // A file that matched its key and checksum yet did not load: build on an empty mesh instead.
  dtFreeNavMesh(mesh_);
  mesh_ = dtAllocNavMesh();
  if (mesh_ && dtStatusFailed(mesh_->init(&params))) {
    dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
  }
  // The build that follows adds to these counts, so tiles from the discarded mesh must not stay in
  // them.
  tiles_ = polygons_ = 0;
  return false;
}

bool NavMesh::finish(std::string* error) {
  if (polygons_ == 0) return fail(error, "the geometry has no walkable surface");

  query_ = dtAllocNavMeshQuery();
  // The query keeps a pointer to the mesh, so it is created once mesh_ can no longer be replaced.
  if (!query_ || dtStatusFailed(query_->init(mesh_, kMaxSearchNodes)))
    return fail(error, "navigation query could not be created");
  filter_ = std::make_unique<dtQueryFilter>();
  filter_->setIncludeFlags(kWalkFlag);
  filter_->setExcludeFlags(0);
  // Allocated once here and reused by the queries; a straight path corner takes three floats.
  polys_.resize(kMaxPathPolys);
  straight_.resize((kMaxPathPolys + 2) * 3);
  straightFlags_.resize(kMaxPathPolys + 2);
  return true;
}

NavPoint NavMesh::nearestPoint(Vec3 p, Vec3 halfExtents) const {
  NavPoint out;
  dtPolyRef ref = 0;
  // Looks inside a box reaching halfExtents to each side of p. Finding nothing is still a success
  // for Detour: ref stays 0, and callers must test the returned point.
  if (dtStatusFailed(query_->findNearestPoly(fv(p), fv(halfExtents), filter_.get(), &ref, fv(out.position))))
    return {};
  out.polygon = ref;
  return out;
}

NavPoint NavMesh::samplePosition(Vec3 p, float maxDistance) const {
  // Refuses NaN as well as negative distances.
  if (!(maxDistance >= 0)) return {};
  NavPoint n = nearestPoint(p, {maxDistance, maxDistance, maxDistance});
  // The search box reaches further at its corners than along its axes: with maxDistance 1, a
  // corner is about 1.73 away. The extra test cuts it down to a sphere.
  if (!n || distance(n.position, p) > maxDistance) return {};
  return n;
}

NavPath NavMesh::findPath(Vec3 from, Vec3 to, Vec3 searchExtents) const {
  NavPath path;
  const NavPoint start = nearestPoint(from, searchExtents);
  const NavPoint end = nearestPoint(to, searchExtents);
  if (!start || !end) return path;
  findPath(start, end, path);
  return path;
}

void NavMesh::findPath(NavPoint start, NavPoint end, NavPath& out) const {
  // Cleared before the first return, so a reused path cannot show old corners after a failure.
  out.corners.clear();
  out.status = NavPathStatus::Invalid;
  if (!start || !end) return;
  int npolys = 0;
  // Finds the chain of polygons from start to end; the corners are worked out from it further
  // down.
  const dtStatus st = query_->findPath(static_cast<dtPolyRef>(start.polygon), static_cast<dtPolyRef>(end.polygon),
                                       fv(start.position), fv(end.position), filter_.get(), polys_.data(), &npolys,
                                       kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return;
  Vec3 goal = end.position;
  // A path is also partial when Detour says so, even if its last polygon is the right one.
  bool partial = polys_[npolys - 1] != end.polygon || (st & DT_PARTIAL_RESULT);
  if (polys_[npolys - 1] != end.polygon) {
    // The destination cannot be reached: aim for the point of the last polygon nearest to it.
    query_->closestPointOnPoly(polys_[npolys - 1], fv(end.position), fv(goal), nullptr);
  }
  int ncorners = 0;
  // Pulls a line tight through the chain of polygons, leaving the points where it bends between
  // the start and the goal.
  query_->findStraightPath(fv(start.position), fv(goal), polys_.data(), npolys, straight_.data(),
                           straightFlags_.data(), nullptr, &ncorners, kMaxPathPolys + 2);
  // Reserving the largest size at once means a path object that is reused does not allocate again.
  out.corners.reserve(kMaxCorners);
  out.corners.resize(static_cast<std::size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) out.corners[i] = {straight_[i * 3], straight_[i * 3 + 1], straight_[i * 3 + 2]};
  out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

NavPoint NavMesh::moveAlongSurface(NavPoint start, Vec3 target) const {
  // Room for the polygons crossed in one call, which suits short steps and not long journeys.
  constexpr int kMaxVisited = 16;
  dtPolyRef visited[kMaxVisited];
  int nvisited = 0;
  NavPoint out = start;
  if (dtStatusFailed(query_->moveAlongSurface(static_cast<dtPolyRef>(start.polygon), fv(start.position), fv(target),
                                              filter_.get(), fv(out.position), visited, &nvisited, kMaxVisited)) ||
      nvisited == 0)
    return start;
  // The last polygon visited is the one the move ended on, and the next move has to start from it.
  out.polygon = visited[nvisited - 1];
  // Detour moves in the XZ plane without following the ground, so the height is read again, with
  // the starting height as fallback.
  out.position.y = surfaceHeight(out.polygon, out.position, start.position.y);
  return out;
}

bool NavMesh::polygonValid(std::uint64_t polygon) const {
  return polygon != 0 && mesh_->isValidPolyRef(static_cast<dtPolyRef>(polygon));
}

float NavMesh::surfaceHeight(std::uint64_t polygon, Vec3 p, float fallback) const {
  float h = fallback;
  // Detour fails for a bad reference or a point outside the polygon on XZ; the caller's value is
  // then used.
  if (dtStatusFailed(query_->getPolyHeight(static_cast<dtPolyRef>(polygon), fv(p), &h))) return fallback;
  return h;
}

NavRaycastHit NavMesh::raycast(Vec3 from, Vec3 to) const {
  NavRaycastHit hit;
  hit.position = from;
  // Allows a start slightly off the mesh: the agent's radius plus half a unit sideways and its
  // height up or down.
  const NavPoint start = nearestPoint(from, {settings_.agentRadius + 0.5f, settings_.agentHeight, settings_.agentRadius + 0.5f});
  if (!start) {
    // A start with no mesh nearby counts as blocked on the spot, at from.
    hit.hit = true;
    return hit;
  }
  float t = 0;
  Vec3 normal;
  int npolys = 0;
  query_->raycast(static_cast<dtPolyRef>(start.polygon), fv(start.position), fv(to), filter_.get(), &t, fv(normal),
                  polys_.data(), &npolys, kMaxPathPolys);
  // t is the fraction of the way to the wall, and is very large when nothing was hit. It counts
  // from the snapped start: from x = 0 to x = 8, t = 0.25 stops at x = 2.
  const Vec3 end = t >= 1.0f ? to : lerpUnclamped(start.position, to, t);
  hit.hit = t < 1.0f;
  hit.normal = hit.hit ? normal : Vec3{};
  hit.position = end;
  // The ray ignores height, so y is taken from the last polygon it crossed.
  if (npolys > 0) hit.position.y = surfaceHeight(polys_[npolys - 1], end, end.y);
  // Measured from the snapped start, which may differ from from.
  hit.distance = distance(start.position, hit.position);
  return hit;
}

}  // namespace engine
