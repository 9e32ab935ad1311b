/*
 * Keeps built navigation tiles on disk, one file per key. navCacheKey hashes the build's input
 * into a key that names the file and is repeated inside it. writeNavTiles lays out magic, format,
 * key, tile count, tiles and a closing checksum in memory, writes that to a part file, renames it
 * and prunes the folder. readNavTiles walks the same layout in the same order, so a change to one
 * side needs the same change in the other and a new kFormat. With a key that is not valid, both
 * give up at once.
 */
#include "engine/nav/nav_tile_cache.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'S', 'N', 'V', 'T', 'I', 'L', 'E', 'S'};
// Bump when the tile build (NavMesh::init, buildTile) or this file's layout changes.
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kKeptMeshes = 64;  // about 12 MB at 180 KB a level

// Two independent 64-bit hashes: FNV-1a over bytes and a multiply-rotate mix over the same bytes.
struct Hasher {
  std::uint64_t a = 1469598103934665603ull;
  std::uint64_t b = 0x9e3779b97f4a7c15ull;
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      a = (a ^ p[i]) * 1099511628211ull;
      b = (b ^ p[i]) * 0xff51afd7ed558ccdull;
      // Multiplying carries bits upward only; the rotation (23 + 41 = 64) brings the high bits
      // back down to where the next byte is mixed in.
      b = (b << 23) | (b >> 41);
    }
  }
  // Hashes raw bytes, so T must have no padding. Floats count by bit pattern: 0.0 and -0.0 give
  // different keys.
  template <class T>
  void value(const T& v) {
    add(&v, sizeof v);
  }
};

// The file that holds the code at `address`: its path, size and modification time.
bool addModule(Hasher& h, const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info)) return false;
  std::string file = info.dli_fname ? info.dli_fname : "";
  if (file.empty() || file[0] != '/') {
    // The main program is named as it was started (maybe relative to another folder, or not at
    // all); its own file is /proc/self/exe.
    char self[4096];
    // readlink writes no terminating null, so the returned length marks the end of the path.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    file.assign(self, static_cast<std::size_t>(n));
  }
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  // Size and time stand in for the file's contents, which are not read.
  h.add(file.data(), file.size());
  h.value(static_cast<std::int64_t>(st.st_size));
  h.value(static_cast<std::int64_t>(st.st_mtim.tv_sec));
  h.value(static_cast<std::int64_t>(st.st_mtim.tv_nsec));
  return true;
}

std::filesystem::path fileOf(const std::filesystem::path& folder, const NavCacheKey& key) {
  // 32 hex digits, 9 characters of extension and the null take 42 of the 48 bytes.
  char name[48];
  std::snprintf(name, sizeof name, "%016llx%016llx.navtiles", static_cast<unsigned long long>(key.a),
                static_cast<unsigned long long>(key.b));
  return folder / name;
}

std::uint64_t checksum(const unsigned char* data, std::size_t n) {
  Hasher h;
  h.add(data, n);
  return h.a ^ (h.b * 31);
}

template <class T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Copies the next value out of `in` and advances `at`; when too few bytes remain, both `v` and
// `at` stay as they were.
template <class T>
bool take(const std::vector<unsigned char>& in, std::size_t& at, T& v) {
  if (in.size() - at < sizeof v) return false;
  std::memcpy(&v, in.data() + at, sizeof v);
  at += sizeof v;
  return true;
}

// Keeps the folder to the newest kKeptMeshes meshes (levels changed, other builds of the program
// leave meshes nobody reads again), and drops part files left by a write that never finished.
void prune(const std::filesystem::path& folder, const std::filesystem::path& keep) {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> meshes;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    // After a failure the loop still runs increment, which sets ec anew, so one unreadable entry
    // does not end the scan.
    const auto written = it->last_write_time(ec);
    if (ec) continue;
    // The mesh just written is left out of the list, so it survives whatever its timestamp. A part
    // file younger than an hour may still belong to another writer.
    if (p.extension() == ".navtiles" && p != keep) meshes.emplace_back(written, p);
    else if (p.extension() == ".part" && now - written > std::chrono::hours(1)) std::filesystem::remove(p, ec);
  }
  if (meshes.size() < kKeptMeshes) return;
  std::sort(meshes.begin(), meshes.end());
  // Oldest come first after the sort. `keep` takes one of the 64 places, so 63 others stay: with
  // 70 in the list, indices 0 to 6 are removed.
  for (std::size_t i = 0; i + kKeptMeshes - 1 < meshes.size(); ++i) std::filesystem::remove(meshes[i].second, ec);
}

}  // namespace

NavCacheKey navCacheKey(const NavGeometry& geometry, const NavBuildSettings& s) {
  Hasher h;
  h.add(kMagic, sizeof kMagic);
  h.value(kFormat);
  h.value(static_cast<std::int32_t>(DT_NAVMESH_VERSION));
  h.value(static_cast<std::int32_t>(DT_VERTS_PER_POLYGON));
  // The caller, Recast and Detour may live in separate libraries. If they are linked into one, the
  // same file is simply hashed again.
  if (!addModule(h, reinterpret_cast<const void*>(&navCacheKey)) ||
      !addModule(h, reinterpret_cast<const void*>(&rcBuildRegions)) ||
      !addModule(h, reinterpret_cast<const void*>(&dtCreateNavMeshData)))
    return {};
  // Every setting but the thread count, which does not change the mesh.
  for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                  s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxSimplificationError,
                  s.detailSampleDistance, s.detailSampleMaxError})
    h.value(f);
  h.value(static_cast<std::int32_t>(s.tileSize));
  // Each count goes in before its array, so that bytes cannot shift from vertices to indices and
  // still give the same hash input.
  h.value(static_cast<std::uint64_t>(geometry.vertices.size()));
  h.add(geometry.vertices.data(), geometry.vertices.size() * sizeof(Vec3));
  h.value(static_cast<std::uint64_t>(geometry.indices.size()));
  h.add(geometry.indices.data(), geometry.indices.size() * sizeof(std::uint32_t));
  return {h.a, h.b, true};
}

bool readNavTiles(const std::filesystem::path& folder, const NavCacheKey& key, std::vector<NavCachedTile>& out) {
  out.clear();
  if (!key.valid) return false;
  std::ifstream file(fileOf(folder, key), std::ios::binary);
  if (!file) return false;
  const std::vector<unsigned char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::uint64_t sum = 0;
  // Without this minimum of 16 bytes, the subtractions below would wrap around.
  if (in.size() < sizeof kMagic + sizeof sum) return false;
  std::memcpy(&sum, in.data() + in.size() - sizeof sum, sizeof sum);
  if (checksum(in.data(), in.size() - sizeof sum) != sum) return false;
  std::size_t at = sizeof kMagic;
  std::uint32_t format = 0, count = 0;
  std::uint64_t a = 0, b = 0;
  if (std::memcmp(in.data(), kMagic, sizeof kMagic) != 0 || !take(in, at, format) || format != kFormat ||
      !take(in, at, a) || !take(in, at, b) || a != key.a || b != key.b || !take(in, at, count))
    return false;
  // The tiles must end exactly where the checksum starts. A file with no tiles has a 32-byte
  // header and 8 bytes of checksum, and is a valid, empty result.
  const std::size_t end = in.size() - sizeof sum;
  for (std::uint32_t i = 0; i < count; ++i) {
    NavCachedTile t;
    std::int32_t size = 0;
    if (!take(in, at, t.tx) || !take(in, at, t.tz) || !take(in, at, t.polygons) || !take(in, at, size) || size <= 0 ||
        end - at < static_cast<std::size_t>(size)) {
      // Tiles already read are dropped too, so a false return leaves `out` empty.
      out.clear();
      return false;
    }
    t.data.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += static_cast<std::size_t>(size);
    out.push_back(std::move(t));
  }
  if (at != end) {
    out.clear();
    return false;
  }
  return true;
}

void writeNavTiles(const std::filesystem::path& folder, const NavCacheKey& key, const std::vector<NavCachedTile>& tiles) {
  if (!key.valid) return;
  std::string out;
  out.append(kMagic, sizeof kMagic);
  put(out, kFormat);
  put(out, key.a);
  put(out, key.b);
  put(out, static_cast<std::uint32_t>(tiles.size()));
  for (const NavCachedTile& t : tiles) {
    put(out, static_cast<std::int32_t>(t.tx));
    put(out, static_cast<std::int32_t>(t.tz));
    put(out, static_cast<std::int32_t>(t.polygons));
    put(out, static_cast<std::int32_t>(t.data.size()));
    out.append(reinterpret_cast<const char*>(t.data.data()), t.data.size());
  }
  // Goes last because it covers every byte before it.
  put(out, checksum(reinterpret_cast<const unsigned char*>(out.data()), out.size()));

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path target = fileOf(folder, key);
  static std::atomic<unsigned> writes{0};  // two builds of one process never share a part file
  char suffix[48];
  // The process id separates programs that share the folder, the counter separates writes within
  // one. The name ends in .part, so prune does not count it as a mesh.
  std::snprintf(suffix, sizeof suffix, ".%ld-%u.part", static_cast<long>(getpid()), writes++);
  std::filesystem::path part = target;
  part += suffix;
  {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    if (!file) return;
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file.good()) {
      file.close();
      std::filesystem::remove(part, ec);
      return;
    }
  }
  // The stream is closed by now, so its buffer has been flushed. The part file sits in the
  // target's own folder, which lets the rename replace an older mesh in one step.
  std::filesystem::rename(part, target, ec);
  if (ec) std::filesystem::remove(part, ec);
  prune(folder, target);
}

}  // namespace engine
