#pragma once
// Built navigation tiles kept on disk by the hash of everything their build reads, so that a level
// loaded again (the next run of the program, a restarted mission) reads its mesh instead of
// building it. Used by NavMesh::build only.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

struct NavGeometry;
struct NavBuildSettings;

// Hash of the build's input: the geometry, the settings that shape the mesh, the cache's format
// and Detour's data version, and the files of the code that builds (this program or library and
// the Recast and Detour libraries: path, size, modification time). Not valid when that code
// cannot be identified: then nothing is cached.
struct NavCacheKey {
  std::uint64_t a = 0, b = 0;
  bool valid = false;
};
NavCacheKey navCacheKey(const NavGeometry& geometry, const NavBuildSettings& settings);

struct NavCachedTile {
  int tx = 0, tz = 0, polygons = 0;
  std::vector<unsigned char> data;  // as dtCreateNavMeshData made it
};

// The tiles stored under `key` in `folder`, in the order they were stored. False when there is no
// such file or it is damaged (short, its checksum or key wrong): then the mesh is built.
bool readNavTiles(const std::filesystem::path& folder, const NavCacheKey& key, std::vector<NavCachedTile>& out);

// Stores `tiles` under `key` (a new file put in place whole, so a reader never sees half of one),
// then keeps the folder to the newest 64 meshes. Failures are ignored: the cache only saves time.
void writeNavTiles(const std::filesystem::path& folder, const NavCacheKey& key, const std::vector<NavCachedTile>& tiles);

}  // namespace engine
