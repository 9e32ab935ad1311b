/*
 * Gives the save-codec tests their file access, their shell runner and a .NET build to compare
 * against. A TestRecord becomes an object graph in recordGraph(), which mirrors the class layouts
 * by hand, and describeRecord() turns a graph back into text with one line per field and one per
 * car. dotnetPeer() leans on run() for its tool check and its build, and it remembers the outcome
 * for the rest of the process. File and build failures are thrown as exceptions, while a command's
 * failure comes back in its status.
 */
#include "nrbf_helpers.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace nrbf_test {

namespace fs = std::filesystem;

fs::path fixtureDir() { return fs::path(SNIPER_SOURCE_DIR) / "tests" / "fixtures" / "save"; }

std::vector<std::uint8_t> readFile(const fs::path& path) {
  // Binary mode keeps the bytes exactly as they are on disk. An empty file gives an empty vector,
  // and only a file that cannot be opened throws.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check covers both steps: a stream that failed to open is still in a failed state after the
  // write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

fs::path scratchDir(const std::string& name) {
  // The process id keeps tests running in parallel out of each other's folders. Asking twice for
  // the same name within one process wipes what the first call left there.
  fs::path dir = fs::path(SNIPER_BUILD_DIR) / "test-scratch" / (name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

CommandResult run(const std::string& command) {
  CommandResult result;
  // The deleter closes the pipe if appending the output throws. If popen() fails, the result keeps
  // its status of -1 and an empty output.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) result.out.append(buffer, n);
  // release() hands the pipe over so that the deleter does not close it a second time; closing it
  // here is the way to get the exit status.
  const int status = pclose(pipe.release());
  // A command killed by a signal has no exit code and is reported as -1, so comparing with 0 is
  // enough to detect failure.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::optional<fs::path> dotnetPeer() {
  // The static makes the check and the build run once per process, and a missing Mono is
  // remembered too. If the build throws, the static stays uninitialised and the next call tries
  // again.
  static const std::optional<fs::path> peer = []() -> std::optional<fs::path> {
    if (run("command -v mono && command -v mcs").status != 0) return std::nullopt;
    const fs::path dir = fs::path(SNIPER_BUILD_DIR) / "nrbf-peer";
    const fs::path shared = fs::path(SNIPER_SOURCE_DIR) / "tools" / "nrbf-peer";
    const fs::path samples = fs::path(SNIPER_SOURCE_DIR) / "tests" / "platform" / "nrbf_samples.cs";
    fs::create_directories(dir);
    // One process builds; the others wait on the lock and then find the outputs fresh.
    const std::string script =
        "set -e; d='" + dir.string() + "'; "
        "if [ ! -f \"$d/nrbftool.exe\" ] || [ '" + (shared / "nrbftool.cs").string() + "' -nt \"$d/nrbftool.exe\" ]; then "
        "sh '" + (shared / "build.sh").string() + "' \"$d\"; fi; "
        "if [ ! -f \"$d/samples/done\" ] || [ '" + samples.string() + "' -nt \"$d/samples/done\" ]; then "
        "rm -rf \"$d/samples\"; mcs -nologo -out:\"$d/nrbf_samples.exe\" '" + samples.string() + "'; "
        "mono \"$d/nrbf_samples.exe\" \"$d/samples\"; touch \"$d/samples/done\"; fi";
    // Each process writes its own script, because this happens before the lock is taken and a
    // shared file could be overwritten while another shell reads it.
    const fs::path scriptFile = dir / ("build-" + std::to_string(getpid()) + ".sh");
    std::ofstream(scriptFile) << script << "\n";
    // flock holds the lock for the whole script and passes on its exit status. The script stops at
    // the first failing command and touches samples/done last, so a half-made sample set is built
    // again next time.
    const CommandResult built = run("flock '" + (dir / "build.lock").string() + "' sh '" + scriptFile.string() + "'");
    fs::remove(scriptFile);
    if (built.status != 0) throw std::runtime_error("building the .NET peer failed:\n" + built.out);
    return dir;
  }();
  return peer;
}

TestRecord defaultRecord() {
  TestRecord r;
  // Builds a vector of five cars, all present and locked with zero counts; the line below then
  // unlocks the first.
  r.cars.emplace(5, TestCar{});
  (*r.cars)[0]->unlocked = true;
  return r;
}

// Node order matters here: the root is added first and must be node 0, followed by the array and
// then the cars that are present.
nrbf::Graph recordGraph(const TestRecord& record, const std::string& library) {
  using nrbf::PrimitiveType;
  using nrbf::TypeRef;
  const TypeRef i32 = TypeRef::ofPrimitive(PrimitiveType::Int32);
  const TypeRef f32 = TypeRef::ofPrimitive(PrimitiveType::Single);

  auto gameData = std::make_shared<nrbf::ClassLayout>();
  gameData->name = "GameData";
  gameData->library = library;
  gameData->memberNames = {"balance", "Diamonds", "TotalScore", "levelsUnlocked", "selectedCar",
                           "survivalRecord", "huntingRecord", "DamageUpgradeCount", "maxclipsizeupgrade",
                           "maxAmmoPackupgrade", "maxZoomupgrade", "maxDamageUpgrade",
                           "maxStabilityUpgrade", "maxRangeUpgrade", "maxReloadTimeUpgrade", "carData"};
  // Types pair with names by position: five integers, two floats, eight integers and the array
  // make sixteen. The values pushed below must keep the same order.
  gameData->memberTypes = {i32, i32, i32, i32, i32, f32, f32, i32, i32, i32, i32, i32, i32, i32, i32,
                           TypeRef::ofClass("CarData[]", library)};

  auto carData = std::make_shared<nrbf::ClassLayout>();
  carData->name = "CarData";
  carData->library = library;
  carData->memberNames = {"GunId", "Damageupgradecount", "clipsizeupgradecount", "AmmoPackupgradeCount",
                          "ZoomupgradeCount", "Stabilityupgradecount", "Rangeupgradecount",
                          "Reloadtimeupgradecount", "unlocked"};
  carData->memberTypes = {i32, i32, i32, i32, i32, i32, i32, i32, TypeRef::ofPrimitive(PrimitiveType::Boolean)};

  nrbf::Graph g;
  nrbf::ClassObject root;
  root.layout = gameData;
  for (std::int32_t v : record.head) root.values.emplace_back(v);
  root.values.emplace_back(record.survivalRecord);
  root.values.emplace_back(record.huntingRecord);
  for (std::int32_t v : record.limits) root.values.emplace_back(v);
  // Holds the place of carData, the last member, until the array has a node to refer to. It stays
  // null when the record has no cars, which differs from an empty array.
  root.values.emplace_back(nrbf::Null{});
  g.root = g.add(std::move(root));

  if (record.cars) {
    nrbf::ArrayObject array;
    array.lengths = {static_cast<std::int32_t>(record.cars->size())};
    array.elementType = TypeRef::ofClass("CarData", library);
    const nrbf::Ref arrayRef = g.add(std::move(array));
    for (const auto& car : *record.cars) {
      nrbf::Value element = nrbf::Null{};
      if (car) {
        nrbf::ClassObject c;
        // Every car shares this one layout object rather than having its own copy.
        c.layout = carData;
        for (std::int32_t v : car->counts) c.values.emplace_back(v);
        c.values.emplace_back(car->unlocked);
        element = g.add(std::move(c));
      }
      // The array is looked up by its node index on each pass, so no reference into nodes is held
      // while add() extends the graph. A missing car is stored as a null element and adds no node.
      std::get<nrbf::ArrayObject>(g.nodes[arrayRef.node]).elements.push_back(element);
    }
    std::get<nrbf::ClassObject>(g.nodes[0]).values.back() = arrayRef;
  }
  return g;
}

namespace {

std::string number(const nrbf::Value& v) {
  if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (auto* f = std::get_if<float>(&v)) {
    // to_chars gives the shortest text that reads back as the same float, and the raw bits follow,
    // so 1.0f prints as "1 (0x3F800000)". The bits also tell apart values whose text may look
    // alike, such as NaNs.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, *f).ptr;
    std::uint32_t bits;
    std::memcpy(&bits, f, sizeof bits);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", bits);
    return std::string(text, end) + " (0x" + hex + ")";
  }
  return "?";
}

}  // namespace

std::string describeRecord(const nrbf::Graph& g) {
  const nrbf::ClassObject* root = g.classAt(g.root);
  if (!root) return "root is not a class\n";
  std::ostringstream out;
  static const char* const kFields[] = {"balance", "Diamonds", "TotalScore", "levelsUnlocked", "selectedCar",
                                        "survivalRecord", "huntingRecord", "DamageUpgradeCount",
                                        "maxclipsizeupgrade", "maxAmmoPackupgrade", "maxZoomupgrade",
                                        "maxDamageUpgrade", "maxStabilityUpgrade", "maxRangeUpgrade",
                                        "maxReloadTimeUpgrade"};
  for (const char* f : kFields) {
    // A member the layout lacks prints as "?", so a mismatch shows up in the compared text instead
    // of dereferencing null.
    const nrbf::Value* v = root->member(f);
    out << f << "=" << (v ? number(*v) : "?") << "\n";
  }
  const nrbf::Value* cars = root->member("carData");
  const nrbf::ArrayObject* array = cars ? g.arrayAt(*cars) : nullptr;
  if (!array) {
    out << "carData=null\n";
    return out.str();
  }
  out << "carData.Length=" << array->elements.size() << "\n";
  static const char* const kCarFields[] = {"GunId", "Damageupgradecount", "clipsizeupgradecount",
                                           "AmmoPackupgradeCount", "ZoomupgradeCount", "Stabilityupgradecount",
                                           "Rangeupgradecount", "Reloadtimeupgradecount", "unlocked"};
  for (std::size_t i = 0; i < array->elements.size(); ++i) {
    const nrbf::ClassObject* car = g.classAt(array->elements[i]);
    if (!car) {
      out << "carData[" << i << "]=null\n";
      continue;
    }
    out << "carData[" << i << "]";
    for (const char* f : kCarFields) {
      const nrbf::Value* v = car->member(f);
      out << " " << f << "=" << (v ? number(*v) : "?");
    }
    out << "\n";
  }
  // Compares each slot with the ones before it, by node and not by content, so equal but separate
  // cars give no note. Three slots sharing one car give three notes: 1 with 0, 2 with 0 and 2 with
  // 1. Null slots hold no Ref and are passed over.
  for (std::size_t i = 0; i < array->elements.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const auto* a = std::get_if<nrbf::Ref>(&array->elements[i]);
      const auto* b = std::get_if<nrbf::Ref>(&array->elements[j]);
      if (a && b && a->node == b->node) {
        out << "note: carData[" << i << "] is the same object as carData[" << j << "]\n";
      }
    }
  }
  return out.str();
}

}  // namespace nrbf_test
