/*
 * Turns a GameData into bytes and back, and moves those bytes to and from disk. Saving runs
 * Encode, which fills a cached object graph, and then writeAtomically, which goes through the
 * replaceable SaveFileOps. Loading runs LoadDataFrom, Decode and decodeRecord, which match members
 * by name and fill gaps with defaults. The field tables (kHeadInts, kFloats, kTailInts, kCarInts)
 * drive both directions, so the order in which they are walked must agree in the layouts, the name
 * lists, the encoder and the decoder. Failures in these steps surface as SaveFileError.
 */
#include "game/progression/save_load_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

#include "engine/world.h"
#include "game/progression/game_data_fields.h"
#include "game/progression/singlton_class.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace fs = std::filesystem;

// May be changed at run time: layoutsFor and Encode compare their cached copy with it on each call
// and rebuild when it differs.
std::string SaveLoadManager::libraryName = "GameCode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

namespace {

// A save record is under a kilobyte; anything far larger is not one, and is not read whole.
constexpr std::uintmax_t kMaxSaveFileBytes = 1 << 20;

using nrbf::PrimitiveType;
using nrbf::TypeRef;

using namespace game_data_fields;

// Filled by the fail step of writeAtomically and read by FailedSaves and LastSaveError. A later
// successful save does not clear it.
struct SaveFailures {
  int count = 0;
  std::string last;
};

SaveFailures& saveFailures() {
  static SaveFailures failures;
  return failures;
}

// A name beside the save file that no other save uses: this process's id and a counter, so that
// two games on one data folder, or two saves in one game, never write into each other's file.
fs::path temporaryBeside(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  // In process 4242 the first save of "Saved GameData" goes to "Saved GameData.saving-4242-0". It
  // must share the target's folder, because a rename replaces a file in one step only within one
  // file system.
  return file.parent_path() / (file.filename().string() + ".saving-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter.fetch_add(1)));
}

// The file a save really replaces: a symbolic link's target (followed through chains, relative
// targets taken from the link's folder), so that the link the player made stays a link.
fs::path resolveLinks(const fs::path& file) {
  fs::path at = file;
  // The bound ends a loop such as a link to b and b back to a, which would otherwise be followed
  // for ever.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    // symlink_status looks at the link itself, not at what it points to. A path that does not
    // exist yet is no link either, so a first save gets its own path back.
    if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec) return at;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) return at;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at;  // a loop: the open below fails and says so
}

// The one slot that holds the system calls: SetFileOps replaces its content, and writeAtomically
// and SetAsideUnreadable call through it. Loading does not use it.
std::shared_ptr<SaveFileOps>& fileOps() {
  static std::shared_ptr<SaveFileOps> ops = std::make_shared<SaveFileOps>();
  return ops;
}

// Encoding, decoding and file access also work with no current world, so messages then go to
// standard error instead of being lost.
void logError(const std::string& text) {
  if (engine::World* world = engine::World::current()) {
    world->log().error(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

// Layouts of the two classes for one library name, built once and shared by every save.
struct Layouts {
  std::string library;
  std::shared_ptr<nrbf::ClassLayout> gameData;
  std::shared_ptr<nrbf::ClassLayout> carData;
};

// Keeps one entry, for the library name asked for last. A new name replaces the entry, while
// graphs built on the old layouts keep those alive through their shared pointers. Members are
// listed as head integers, floats, tail integers and then the rifle list, the order in which
// Encode writes the values.
const Layouts& layoutsFor(const std::string& library) {
  static Layouts cached;
  if (cached.gameData && cached.library == library) return cached;
  const TypeRef i32 = TypeRef::ofPrimitive(PrimitiveType::Int32);
  auto g = std::make_shared<nrbf::ClassLayout>();
  g->name = "GameData";
  g->library = library;
  for (const auto& f : kHeadInts) g->memberNames.push_back(f.name), g->memberTypes.push_back(i32);
  for (const auto& f : kFloats) {
    g->memberNames.push_back(f.name);
    g->memberTypes.push_back(TypeRef::ofPrimitive(PrimitiveType::Single));
  }
  for (const auto& f : kTailInts) g->memberNames.push_back(f.name), g->memberTypes.push_back(i32);
  // Must stay the last member: Encode puts the reference to the rifle array in the last value of
  // the root.
  g->memberNames.push_back("carData");
  g->memberTypes.push_back(TypeRef::ofClass("CarData[]", library));

  auto c = std::make_shared<nrbf::ClassLayout>();
  c->name = "CarData";
  c->library = library;
  for (const auto& f : kCarInts) c->memberNames.push_back(f.name), c->memberTypes.push_back(i32);
  // Last as well, since Encode stores this flag right after the integers.
  c->memberNames.push_back("unlocked");
  c->memberTypes.push_back(TypeRef::ofPrimitive(PrimitiveType::Boolean));

  cached = Layouts{library, std::move(g), std::move(c)};
  return cached;
}

// Member types for files written without them: the two classes as this game declares them.
bool knownMemberType(std::string_view cls, std::string_view member, TypeRef& type) {
  // Decode hands this function to the reader. The layouts are looked up under the current
  // libraryName, but only class and member names are compared, so the library named in a file has
  // no influence. An unknown pair returns false and leaves `type` untouched.
  const Layouts& layouts = layoutsFor(SaveLoadManager::libraryName);
  for (const auto* layout : {layouts.gameData.get(), layouts.carData.get()}) {
    if (layout->name != cls) continue;
    for (std::size_t i = 0; i < layout->memberNames.size(); ++i) {
      if (layout->memberNames[i] == member) {
        type = layout->memberTypes[i];
        return true;
      }
    }
  }
  return false;
}

std::string kindOf(const nrbf::Value& v) {
  PrimitiveType t;
  if (nrbf::primitiveTypeOf(v, t)) return std::string(nrbf::primitiveTypeName(t));
  return std::holds_alternative<nrbf::Null>(v) ? "null" : "an object";
}

// Demands exactly the type T and converts nothing: an integer stored where a float belongs is
// refused with an error naming the member, not silently turned into a float.
template <class T>
T valueAs(const nrbf::Value& v, const std::string& className, const char* member, const char* expected) {
  if (const T* value = std::get_if<T>(&v)) return *value;
  throw SaveFileError("member \"" + std::string(member) + "\" of " + className + " holds " + kindOf(v) +
                      " where " + expected + " belongs");
}

// Which field each member of a class layout fills, found once per layout (the five rifles
// share one). Members the game does not know are skipped; fields the file lacks keep defaults.
template <std::size_t N>
struct MemberMap {
  // Not owned: it points into the graph being decoded, and decodeCar compares it to see whether
  // the map still fits the next entry.
  const nrbf::ClassLayout* layout = nullptr;
  std::array<int, N> memberOfField{};  // index into the layout's members, or -1

  // Tries the same position first and searches by name only when that fails. With fields A, B, C
  // and a file whose members are B, A, the result is 1, 0, -1: A and B are found by the search,
  // and C is absent.
  void build(const nrbf::ClassLayout& l, const std::array<const char*, N>& fieldNames) {
    layout = &l;
    memberOfField.fill(-1);
    for (std::size_t f = 0; f < N; ++f) {
      if (f < l.memberNames.size() && l.memberNames[f] == fieldNames[f]) {  // the usual, declared order
        memberOfField[f] = static_cast<int>(f);
        continue;
      }
      for (std::size_t m = 0; m < l.memberNames.size(); ++m) {
        if (l.memberNames[m] == fieldNames[f]) {
          memberOfField[f] = static_cast<int>(m);
          break;
        }
      }
    }
  }
};

// The extra one in each count is the member outside the tables: the rifle list here, the unlocked
// flag below.
constexpr std::size_t kRecordFields = std::size(kHeadInts) + std::size(kFloats) + std::size(kTailInts) + 1;
constexpr std::size_t kCarFields = std::size(kCarInts) + 1;

// The position of a name here is the field number that decodeRecord counts with `f`, so both must
// walk the tables in the same order.
constexpr std::array<const char*, kRecordFields> recordFieldNames() {
  std::array<const char*, kRecordFields> names{};
  std::size_t i = 0;
  for (const auto& f : kHeadInts) names[i++] = f.name;
  for (const auto& f : kFloats) names[i++] = f.name;
  for (const auto& f : kTailInts) names[i++] = f.name;
  names[i] = "carData";
  return names;
}

// The same agreement holds between this list and the counter in decodeCar.
constexpr std::array<const char*, kCarFields> carFieldNames() {
  std::array<const char*, kCarFields> names{};
  std::size_t i = 0;
  for (const auto& f : kCarInts) names[i++] = f.name;
  names[i] = "unlocked";
  return names;
}

// Gives nullptr for a member the file lacks (-1) and for an index beyond the stored values.
// Callers then skip the assignment, which leaves the field at its default.
const nrbf::Value* fieldValue(const nrbf::ClassObject& object, int member) {
  if (member < 0 || static_cast<std::size_t>(member) >= object.values.size()) return nullptr;
  return &object.values[static_cast<std::size_t>(member)];
}

// The default record's entry for rifle `index`: fresh, and owned for rifle 0 as on the first start.
CarData defaultCar(std::size_t index) {
  CarData car;
  car.unlocked = index == 0;
  return car;
}

// A null entry becomes the default rifle for its index, whereas an entry of another class makes
// the whole record unreadable.
CarData decodeCar(const nrbf::Graph& graph, const nrbf::Value& v, std::size_t index, MemberMap<kCarFields>& map) {
  if (std::holds_alternative<nrbf::Null>(v)) return defaultCar(index);
  const nrbf::ClassObject* object = graph.classAt(v);
  if (!object || object->layout->name != "CarData") {
    throw SaveFileError("rifle entry " + std::to_string(index) + " is not a CarData");
  }
  // Entries that share a layout reuse the map; an entry with a layout of its own gets a fresh one,
  // as its members may be ordered differently.
  if (map.layout != object->layout.get()) map.build(*object->layout, carFieldNames());
  CarData car;
  std::size_t f = 0;
  for (const auto& field : kCarInts) {
    if (const nrbf::Value* value = fieldValue(*object, map.memberOfField[f++])) {
      car.*field.field = valueAs<std::int32_t>(*value, object->layout->name, field.name, "Int32");
    }
  }
  // The loop has moved `f` past the last integer, so it now stands at "unlocked".
  if (const nrbf::Value* value = fieldValue(*object, map.memberOfField[f])) {
    car.unlocked = valueAs<bool>(*value, object->layout->name, "unlocked", "Boolean");
  }
  return car;
}

// Checks the root class by name and then fills a default GameData, walking the tables with one
// running field number. A wrong type in any known member throws, so a half-read record is not
// returned.
GameData decodeRecord(const nrbf::Graph& graph) {
  const nrbf::ClassObject* root = graph.classAt(graph.root);
  if (!root || root->layout->name != "GameData") {
    throw SaveFileError(std::string("its root object is ") +
                        (root ? "a " + root->layout->name : std::string("not a class")) +
                        ", not a GameData");
  }
  MemberMap<kRecordFields> map;
  map.build(*root->layout, recordFieldNames());
  const std::string& cls = root->layout->name;
  GameData data;
  std::size_t f = 0;
  for (const auto& field : kHeadInts) {
    if (const nrbf::Value* v = fieldValue(*root, map.memberOfField[f++])) data.*field.field = valueAs<std::int32_t>(*v, cls, field.name, "Int32");
  }
  for (const auto& field : kFloats) {
    if (const nrbf::Value* v = fieldValue(*root, map.memberOfField[f++])) data.*field.field = valueAs<float>(*v, cls, field.name, "Single");
  }
  for (const auto& field : kTailInts) {
    if (const nrbf::Value* v = fieldValue(*root, map.memberOfField[f++])) data.*field.field = valueAs<std::int32_t>(*v, cls, field.name, "Int32");
  }

  // A file without this member keeps the list GameData starts with, and a null one empties it. A
  // present list replaces it, and entries beyond kCarCount are kept.
  if (const nrbf::Value* cars = fieldValue(*root, map.memberOfField[f])) {
    data.carData.clear();
    if (!std::holds_alternative<nrbf::Null>(*cars)) {
      const nrbf::ArrayObject* array = graph.arrayAt(*cars);
      if (!array || array->lengths.size() != 1) throw SaveFileError("carData is not a list of rifles");
      data.carData.reserve(array->elements.size());
      MemberMap<kCarFields> carMap;
      for (std::size_t i = 0; i < array->elements.size(); ++i) {
        data.carData.push_back(decodeCar(graph, array->elements[i], i, carMap));
      }
    }
  }
  // Every rifle index the shop uses must exist; missing entries come from the default record, so a
  // null or empty list still leaves the first rifle owned and the player able to play.
  for (std::size_t i = data.carData.size(); i < GameData::kCarCount; ++i) data.carData.push_back(defaultCar(i));
  return data;
}

std::string describeErrno(int err) { return std::strerror(err); }

// Follows a strict order: write the temporary file, flush it, close it, rename it over the target,
// flush the folder. Until the rename, the target has not been touched, so stopping at an earlier
// step leaves the old save whole.
void writeAtomically(const fs::path& asked, const std::vector<std::uint8_t>& bytes) {
  SaveFileOps& ops = *fileOps();
  // A bare name such as "save" becomes "./save", so that the parent folder is "." and not an empty
  // path, which could not be opened for the flush at the end.
  const fs::path file = resolveLinks(asked.has_parent_path() ? asked : fs::path(".") / asked);
  const fs::path dir = file.parent_path();
  const fs::path temp = temporaryBeside(file);
  std::error_code ignored;
  fs::create_directories(dir, ignored);  // a missing folder shows up as the open's error

  // Always leaves by throwing, so the code after a call to it needs no return. The message names
  // the path the caller asked for, not the link's target or the temporary file.
  auto fail = [&](const std::string& step, int err) {
    std::string why = "Progress could not be saved to " + asked.string() + " (" + step + ": " + describeErrno(err) + ")";
    SaveFailures& failures = saveFailures();
    ++failures.count;
    failures.last = why;
    throw SaveFileError(why);
  };

  const int fd = ops.open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("creating a temporary file", errno);
  // Removes the temporary file before reporting. `err` is a copy, so the close and unlink here
  // cannot change the reason given. `closeFirst` is false once close has been called, because the
  // descriptor's number may by then belong to another file.
  auto abandon = [&](const std::string& step, int err, bool closeFirst) {
    if (closeFirst) ops.close(fd);
    ops.unlink(temp.c_str());
    fail(step, err);
  };

  // A write may take only part of the data. If 600 of 900 bytes go in, the next round offers the
  // 300 from offset 600. An interrupted call is simply repeated. A result of zero sets no errno,
  // so it is reported as a full disk; looping on it might never end.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) abandon("writing", n < 0 ? errno : ENOSPC, true);
    done += static_cast<std::size_t>(n);
  }
  // Must come before the rename: otherwise a power cut could leave the final name on a file whose
  // contents never reached the disk.
  if (ops.fsync(fd) != 0) abandon("flushing to disk", errno, true);
  if (ops.close(fd) != 0) abandon("closing", errno, false);
  // On POSIX systems this swaps the files in one step, so anyone opening the save finds the old
  // record or the new one, not a mixture.
  if (ops.rename(temp.c_str(), file.c_str()) != 0) abandon("replacing the old file", errno, false);

  // The rename lives in the folder: flush it too, or a power cut may bring back the old file.
  const int dirFd = ops.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // From here on the temporary name no longer exists, so there is nothing to unlink and `fail` is
  // called directly.
  if (dirFd < 0) fail("opening the folder to flush it", errno);
  if (ops.fsync(dirFd) != 0) {
    // Kept before the close, which may overwrite errno.
    const int err = errno;
    ops.close(dirFd);
    fail("flushing the folder", err);
  }
  ops.close(dirFd);
}

}  // namespace

// The leading :: selects the system call. Without it each of these names would find the member
// function itself and recurse.
int SaveFileOps::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t SaveFileOps::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int SaveFileOps::fsync(int fd) { return ::fsync(fd); }
int SaveFileOps::close(int fd) { return ::close(fd); }
int SaveFileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int SaveFileOps::unlink(const char* path) { return ::unlink(path); }

int SaveLoadManager::FailedSaves() { return saveFailures().count; }
std::string SaveLoadManager::LastSaveError() { return saveFailures().last; }

// Not to be called while a save is running, as writeAtomically holds a plain reference to the
// object replaced here.
void SaveLoadManager::SetFileOps(std::shared_ptr<SaveFileOps> ops) {
  fileOps() = ops ? std::move(ops) : std::make_shared<SaveFileOps>();
}

// Worked out anew on each call, so it follows a change of the current world.
fs::path SaveLoadManager::SavePath() {
  const engine::World* world = engine::World::current();
  const fs::path folder = world ? world->paths().persistentData : engine::defaultPersistentDataPath();
  return folder / fileName;
}

std::vector<std::uint8_t> SaveLoadManager::Encode(const GameData& data) {
  // The graph's shape depends only on the library name and the number of rifles; it is built
  // once and then only its values change, so a save allocates little more than its bytes.
  struct Skeleton {
    // Kept between calls and rebuilt when the library name or the number of rifles changes. Node 0
    // is the record, node 1 the rifle array and node 2 + i rifle i.
    std::string library;
    std::size_t cars = 0;
    nrbf::Graph graph;
  };
  static Skeleton skeleton;
  if (skeleton.graph.nodes.empty() || skeleton.cars != data.carData.size() || skeleton.library != libraryName) {
    const Layouts& layouts = layoutsFor(libraryName);
    nrbf::Graph graph;
    nrbf::ClassObject root;
    root.layout = layouts.gameData;
    root.values.resize(layouts.gameData->memberNames.size());
    // References are set before their nodes exist, so the order of the add calls below matters.
    // With five rifles the array becomes node 1 and its elements refer to nodes 2 to 6.
    root.values.back() = nrbf::Ref{1};
    graph.root = graph.add(std::move(root));
    nrbf::ArrayObject array;
    array.lengths = {static_cast<std::int32_t>(data.carData.size())};
    array.elementType = TypeRef::ofClass("CarData", libraryName);
    for (std::size_t i = 0; i < data.carData.size(); ++i) {
      array.elements.emplace_back(nrbf::Ref{static_cast<std::uint32_t>(2 + i)});
    }
    graph.add(std::move(array));
    for (std::size_t i = 0; i < data.carData.size(); ++i) {
      nrbf::ClassObject car;
      car.layout = layouts.carData;
      car.values.resize(layouts.carData->memberNames.size());
      graph.add(std::move(car));
    }
    skeleton = Skeleton{libraryName, data.carData.size(), std::move(graph)};
  }

  // Each value except the reference to the array is overwritten here, so nothing of an earlier
  // save remains in the reused graph. The braces around the integers make a field of a wider type
  // a compile error, not a silent cut.
  auto& root = std::get<nrbf::ClassObject>(skeleton.graph.nodes[0]).values;
  std::size_t v = 0;
  for (const auto& f : kHeadInts) root[v++] = std::int32_t{data.*f.field};
  for (const auto& f : kFloats) root[v++] = data.*f.field;
  for (const auto& f : kTailInts) root[v++] = std::int32_t{data.*f.field};
  for (std::size_t i = 0; i < data.carData.size(); ++i) {
    auto& values = std::get<nrbf::ClassObject>(skeleton.graph.nodes[2 + i]).values;
    const CarData& car = data.carData[i];
    std::size_t k = 0;
    for (const auto& f : kCarInts) values[k++] = std::int32_t{car.*f.field};
    values[k] = car.unlocked;
  }

  auto bytes = nrbf::write(skeleton.graph);
  if (!bytes) throw SaveFileError("the save record could not be encoded: " + bytes.error().message);
  return std::move(bytes).value();
}

GameData SaveLoadManager::Decode(const std::vector<std::uint8_t>& bytes) {
  nrbf::ReaderOptions options;
  options.memberType = knownMemberType;
  auto graph = nrbf::read(bytes, options);
  if (!graph) throw SaveFileError(graph.error().describe());
  return decodeRecord(graph.value());
}

// Encoding finishes before writeAtomically begins, so a record that cannot be encoded leaves the
// disk untouched.
void SaveLoadManager::SaveDataTo(const fs::path& file, const GameData& data) {
  writeAtomically(file, Encode(data));
}

// Returns nullptr only when the file is absent; other trouble throws. SingltonClass::awake depends
// on the difference: it keeps the default record for the first and sets the file aside for the
// second.
std::shared_ptr<GameData> SaveLoadManager::LoadDataFrom(const fs::path& file) {
  std::error_code ec;
  const bool present = fs::exists(file, ec);
  if (ec) throw SaveFileError(file.string() + " cannot be checked: " + ec.message());
  if (!present) {
    logError("No Data File Saved");
    return nullptr;
  }
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) throw SaveFileError(file.string() + " cannot be read: " + ec.message());
  // Checked before the read, so a huge file is not pulled into memory. 1,048,576 bytes still pass
  // and one more is refused.
  if (size > kMaxSaveFileBytes) {
    throw SaveFileError(file.string() + " is " + std::to_string(size) + " bytes, far too large for a save record");
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw SaveFileError(file.string() + " cannot be read");
  try {
    return std::make_shared<GameData>(Decode(bytes));
  } catch (const SaveFileError& e) {
    throw SaveFileError(file.filename().string() + " is not a readable save record: " + e.what());
  }
}

void SaveLoadManager::SaveData(const GameData& data) { SaveDataTo(SavePath(), data); }

std::shared_ptr<GameData> SaveLoadManager::LoadData() { return LoadDataFrom(SavePath()); }

void SaveLoadManager::SaveDefualtData(GameData& data) {
  const fs::path file = SavePath();
  std::error_code ec;
  // An error while checking counts as "there may be a file": writing a default record then could
  // destroy real progress.
  if (fs::exists(file, ec) || ec) return;
  data.InitializeCarNames();
  SaveDataTo(file, data);
}

// Only the best time is merged; the file's other fields go back as they were read, so unsaved
// changes in the live record do not reach the disk here. With 40 live, 70 in the file and a new
// time of 60, the live record rises to 60 and then to 70, and the file keeps 70.
bool SaveLoadManager::SaveSurvivalRecord(float survivalRecord) {
  GameData* live = nullptr;
  if (SingltonClass::Instance.assigned() && SingltonClass::Instance->data) live = SingltonClass::Instance->data.get();
  if (live && live->survivalRecord < survivalRecord) live->survivalRecord = survivalRecord;

  std::shared_ptr<GameData> fromFile = LoadData();
  if (!fromFile) return false;
  if (fromFile->survivalRecord < survivalRecord) fromFile->survivalRecord = survivalRecord;
  if (live && live->survivalRecord < fromFile->survivalRecord) live->survivalRecord = fromFile->survivalRecord;
  SaveData(*fromFile);
  return true;
}

fs::path SaveLoadManager::SetAsideUnreadable(const std::string& reason) {
  const fs::path file = SavePath();
  const std::string name = file.filename().string();
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    const fs::path aside = file.parent_path() / (name + ".unreadable-" + std::to_string(n));
    // Needed because a rename replaces an existing file without asking. With "-1" taken, "-2" is
    // tried; a name that cannot be checked is passed over.
    if (fs::exists(aside, ec) || ec) continue;
    if (fileOps()->rename(file.c_str(), aside.c_str()) != 0) break;
    logError(name + " could not be read (" + reason + "); it is kept as \"" + aside.filename().string() +
             "\" and play goes on from the default record");
    return aside;
  }
  logError(name + " could not be read (" + reason + ") and could not be moved aside (" +
           describeErrno(errno) + "); play goes on from the default record");
  return {};
}
