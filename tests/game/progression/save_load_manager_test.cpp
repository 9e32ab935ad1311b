// The save file as the game reads and writes it: the record's mapping, loading files of other
// writers, and saves that fail or are cut off at any system call.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>

#include "game/progression/save_load_manager.h"
#include "game/progression/singlton_class.h"
#include "platform/nrbf/writer.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Builds the path from SNIPER_SOURCE_DIR, a compile-time definition, so the stored files are found
// whatever folder the tests run from.
fs::path fixture(const std::string& name) { return fs::path(SNIPER_SOURCE_DIR) / "tests" / "fixtures" / "save" / name; }

Bytes readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is closed and flushed at the end of the statement and a load
// right after it sees the whole file. Opening also truncates, so bytes of a longer earlier file
// cannot remain behind a shorter one.
void writeBytes(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Puts both ends of the int range, a negative count and fractional floats into one record, so that
// a lost sign, a narrowed field or a rounded float shows up in a comparison. The rifles differ by
// index: rifle 3 gets GunId 31, zoom count 3, reload count 1 and stays locked, so swapped entries
// are noticed too.
GameData variedRecord() {
  GameData d;
  d.balance = std::numeric_limits<int>::max();
  d.Diamonds = -1;
  d.TotalScore = std::numeric_limits<int>::min();
  d.levelsUnlocked = 31;
  d.selectedCar = 2;
  d.survivalRecord = 95.5f;
  d.huntingRecord = 0.001f;
  d.maxZoomupgrade = 256;
  for (int i = 0; i < GameData::kCarCount; ++i) {
    d.carData[i].GunId = i * 10 + 1;
    d.carData[i].ZoomupgradeCount = i;
    d.carData[i].Reloadtimeupgradecount = 4 - i;
    d.carData[i].unlocked = i % 2 == 0;
  }
  return d;
}

// Runs against real files in the fixture's data folder. SaveLoadManager keeps its file operations
// in static state, so a substitute installed by one test would still serve the next one unless it
// is taken out in TearDown.
class SaveLoadManagerTest : public testing_support::WorldFixture {
 protected:
  void TearDown() override {
    SaveLoadManager::SetFileOps(nullptr);
    WorldFixture::TearDown();
  }
  fs::path savePath() const { return dataDir() / "Saved GameData"; }
  // Temporary files of saves left in the data folder.
  std::vector<fs::path> temporaries() const {
    std::vector<fs::path> out;
    // A name counts when it starts with the prefix, which is what rfind with position 0 checks.
    // Whatever follows ".saving" is accepted, so temporary names with a suffix are found as well.
    for (const auto& e : fs::directory_iterator(dataDir()))
      if (e.path().filename().string().rfind("Saved GameData.saving", 0) == 0) out.push_back(e.path());
    return out;
  }
};

TEST_F(SaveLoadManagerTest, DefaultRecordIsWrittenAsDotnetWritesIt) {
  SaveLoadManager::SaveData(GameData());
  EXPECT_EQ(SaveLoadManager::SavePath(), savePath());
  EXPECT_EQ(readBytes(savePath()), readBytes(fixture("a_default.bin")));
  EXPECT_FALSE(fs::exists(dataDir() / "Saved GameData.saving"));
}

TEST_F(SaveLoadManagerTest, ShortLibraryNameSettingWritesTheOlderWritersFile) {
  // The library name is static and shared by all saves in the process. It is put back before the
  // comparison, so a mismatch in the bytes cannot leak the short name into later tests.
  const std::string saved = SaveLoadManager::libraryName;
  SaveLoadManager::libraryName = "GameCode";
  SaveLoadManager::SaveData(GameData());
  SaveLoadManager::libraryName = saved;
  EXPECT_EQ(readBytes(savePath()), readBytes(fixture("v_short_libname.bin")));
}

TEST_F(SaveLoadManagerTest, WhatIsSavedLoadsBackFieldByField) {
  // Seven rifles are more than GameData::kCarCount, so this record shows that the list is stored
  // with its own length and not cut to the default count. The change to rifle 6 proves that the
  // extra entries carry data.
  GameData seven = variedRecord();
  seven.carData.resize(7);
  seven.carData[6].Damageupgradecount = 3;
  for (const GameData& record : {variedRecord(), seven}) {
    SaveLoadManager::SaveData(record);
    auto loaded = SaveLoadManager::LoadData();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, record);
  }
}

TEST_F(SaveLoadManagerTest, FixturesLoadWithDotnetsValues) {
  // Each call replaces the save file with another fixture, hence overwrite_existing; without it
  // the second copy would fail because the first one is still there.
  auto load = [&](const char* name) {
    fs::copy_file(fixture(name), savePath(), fs::copy_options::overwrite_existing);
    return SaveLoadManager::LoadData();
  };
  auto varied = load("b_varied.bin");
  EXPECT_EQ(varied->balance, 2147483647);
  EXPECT_EQ(varied->TotalScore, -2147483648);
  EXPECT_EQ(varied->survivalRecord, 95.5f);
  EXPECT_EQ(varied->huntingRecord, 0.001f);
  // In hexadecimal this is 0x01020304. Its four bytes all differ, so reading them in the wrong
  // order would give another number.
  EXPECT_EQ(varied->maxclipsizeupgrade, 16909060);
  EXPECT_EQ(varied->maxReloadTimeUpgrade, -2);
  ASSERT_EQ(varied->carData.size(), 5u);
  EXPECT_EQ(varied->carData[4].GunId, 41);
  EXPECT_EQ(varied->carData[3].ZoomupgradeCount, -2147483645);
  EXPECT_EQ(varied->carData[1].unlocked, false);
  EXPECT_EQ(varied->carData[2].unlocked, true);

  EXPECT_EQ(*load("v_short_libname.bin"), GameData());
  // The record must equal the default one although a boolean in the file is stored as 2: a nonzero
  // byte reads as true.
  EXPECT_EQ(*load("v_bool_0x02.bin"), GameData());
  EXPECT_EQ(load("e_seven_cars.bin")->carData.size(), 7u);

  // Missing rifles come from the default record: every index valid, and rifle 0 owned so that a
  // damaged list does not leave the player with nothing to shoot.
  EXPECT_EQ(*load("c_null_cars.bin"), GameData());
  EXPECT_EQ(*load("d_empty_cars.bin"), GameData());
  auto holes = load("x_null_entries.bin");
  ASSERT_EQ(holes->carData.size(), 6u);
  EXPECT_TRUE(holes->carData[0].unlocked);
  EXPECT_EQ(holes->carData[1], CarData());
}

// Another writer may order members differently, add its own, omit some, or store the rifles in
// an object array: members are matched by name, and missing ones keep their defaults.
TEST_F(SaveLoadManagerTest, OtherLegalLayoutsLoadByMemberName) {
  using nrbf::TypeRef;
  const auto i32 = TypeRef::ofPrimitive(nrbf::PrimitiveType::Int32);
  auto game = std::make_shared<nrbf::ClassLayout>();
  game->name = "GameData";
  game->library = "Elsewhere";
  game->memberNames = {"carData", "extra", "Diamonds", "balance", "survivalRecord"};
  game->memberTypes = {TypeRef::ofKind(nrbf::BinaryType::ObjectArray), TypeRef::ofKind(nrbf::BinaryType::String),
                       i32, i32, TypeRef::ofPrimitive(nrbf::PrimitiveType::Single)};
  auto car = std::make_shared<nrbf::ClassLayout>();
  car->name = "CarData";
  car->library = "Elsewhere";
  car->memberNames = {"unlocked", "ZoomupgradeCount"};
  car->memberTypes = {TypeRef::ofPrimitive(nrbf::PrimitiveType::Boolean), i32};

  // References are numbers given in the order of the add calls, starting at 0 for the record: 1 is
  // the array, 2 the rifle and 3 the string. Changing the order of the calls below means changing
  // the Ref values too. The record's values follow the order of memberNames, so 7 goes to Diamonds
  // and 500 to balance.
  nrbf::Graph g;
  g.root = g.add(nrbf::ClassObject{game, {nrbf::Ref{1}, nrbf::Ref{3}, std::int32_t{7}, std::int32_t{500}, 12.5f}});
  nrbf::ArrayObject array;
  array.lengths = {2};
  array.elementType = TypeRef::ofKind(nrbf::BinaryType::Object);
  array.elements = {nrbf::Null{}, nrbf::Ref{2}};
  g.add(std::move(array));
  g.add(nrbf::ClassObject{car, {true, std::int32_t{3}}});
  g.add(nrbf::StringObject{"ignored"});
  writeBytes(savePath(), nrbf::write(g).value());

  auto loaded = SaveLoadManager::LoadData();
  ASSERT_NE(loaded, nullptr);
  GameData expected;
  expected.balance = 500;
  expected.Diamonds = 7;
  expected.survivalRecord = 12.5f;
  // The file holds two entries, yet five are expected: the list is filled up to the default count,
  // and rifles 2 to 4 are plain locked ones.
  expected.carData.assign(5, CarData());
  expected.carData[0].unlocked = true;  // a null entry is filled from the default record
  expected.carData[1].unlocked = true;
  expected.carData[1].ZoomupgradeCount = 3;
  EXPECT_EQ(*loaded, expected);
}

// The Int64 case has the right class and member names and a value that would fit an int, so only
// the declared type can cause the refusal. The loader must not convert it silently.
TEST_F(SaveLoadManagerTest, FilesThatAreNotSaveRecordsFailToLoadWithAReason) {
  nrbf::Graph notARecord;
  notARecord.root = notARecord.add(nrbf::StringObject{"hello"});
  nrbf::Graph wrongType;
  auto layout = std::make_shared<nrbf::ClassLayout>();
  layout->name = "GameData";
  layout->memberNames = {"balance"};
  layout->memberTypes = {nrbf::TypeRef::ofPrimitive(nrbf::PrimitiveType::Int64)};
  wrongType.root = wrongType.add(nrbf::ClassObject{layout, {std::int64_t{5}}});

  const struct {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"truncated", readBytes(fixture("m_truncated.bin")), "ends in the middle"},
      {"dangling reference", readBytes(fixture("m_dangling_ref.bin")), "never defined"},
      {"empty file", {}, "empty"},
      {"a string, not a record", nrbf::write(notARecord).value(), "not a GameData"},
      {"balance as Int64", nrbf::write(wrongType).value(), "\"balance\" of GameData holds Int64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(savePath(), c.bytes);
    // A plain try block is used because the message matters as well as the exception type.
    // ADD_FAILURE is reached only when the load returns normally.
    try {
      SaveLoadManager::LoadData();
      ADD_FAILURE() << "loaded";
    } catch (const SaveFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// A missing file is no error: the result is null and nothing is thrown. Two calls must give two
// log lines, so the message is not suppressed after its first appearance.
TEST_F(SaveLoadManagerTest, LoadingWithoutAFileLogsOncePerCall) {
  EXPECT_EQ(SaveLoadManager::LoadData(), nullptr);
  EXPECT_EQ(SaveLoadManager::LoadData(), nullptr);
  EXPECT_EQ(w().log().count("No Data File Saved"), 2);
}

// Calls through to the system, numbering them; from call `stopAt` on, behaves as chosen:
// a crash (nothing reaches the disk any more) or a plain failure of that one call.
class FaultyOps : public SaveFileOps {
 public:
  // Crash also refuses the clean-up calls that follow the first failure, so a temporary file may
  // stay behind. Fail lets them through, which shows how the save tidies up after a single error.
  enum class Mode { None, Crash, Fail };
  Mode mode = Mode::None;
  int stopAt = -1;
  int failErrno = EIO;
  std::size_t maxWrite = 64;  // small pieces, so that there are many write positions
  int calls = 0;

  int open(const char* p, int f, mode_t m) override { return hit() ? -1 : SaveFileOps::open(p, f, m); }
  // Returning fewer bytes than asked is legal for write, so the caller has to continue with the
  // rest. A 200-byte request, for instance, is taken as 64, 64, 64 and 8.
  ssize_t write(int fd, const void* d, std::size_t n) override {
    return hit() ? -1 : SaveFileOps::write(fd, d, std::min(n, maxWrite));
  }
  int fsync(int fd) override { return hit() ? -1 : SaveFileOps::fsync(fd); }
  int close(int fd) override {
    if (hit()) {
      SaveFileOps::close(fd);  // the descriptor goes either way; the error is what matters
      return -1;
    }
    return SaveFileOps::close(fd);
  }
  int rename(const char* a, const char* b) override { return hit() ? -1 : SaveFileOps::rename(a, b); }
  int unlink(const char* p) override { return hit() ? -1 : SaveFileOps::unlink(p); }

 private:
  // Numbers start at 0 and refused calls are counted too. With stopAt 3, Crash refuses calls 3, 4,
  // 5 and so on, while Fail refuses call 3 alone. Mode None refuses nothing and serves to count
  // the calls of a good save.
  bool hit() {
    const int n = calls++;
    const bool stopped = mode == Mode::Crash ? n >= stopAt : (mode == Mode::Fail && n == stopAt);
    if (stopped) errno = failErrno;
    return stopped;
  }
};

TEST_F(SaveLoadManagerTest, ASaveCutOffAtAnyCallLeavesTheOldOrTheNewFile) {
  const GameData oldRecord;
  const GameData newRecord = variedRecord();
  // A first save without faults measures how many calls there are, so the loop below covers each
  // position even when the save sequence changes.
  auto counter = std::make_shared<FaultyOps>();
  SaveLoadManager::SetFileOps(counter);
  SaveLoadManager::SaveData(newRecord);
  const int totalCalls = counter->calls;
  ASSERT_GT(totalCalls, 20);  // open, many writes, fsync, close, rename, folder open/fsync/close

  // The upper bound is included on purpose. Calls are numbered up to totalCalls - 1, so the last
  // round meets no fault and must succeed without an exception.
  for (int stop = 0; stop <= totalCalls; ++stop) {
    SCOPED_TRACE("crash at call " + std::to_string(stop));
    SaveLoadManager::SetFileOps(nullptr);
    SaveLoadManager::SaveData(oldRecord);
    auto ops = std::make_shared<FaultyOps>();
    ops->mode = FaultyOps::Mode::Crash;
    ops->stopAt = stop;
    SaveLoadManager::SetFileOps(ops);
    bool reported = false;
    try {
      SaveLoadManager::SaveData(newRecord);
    } catch (const SaveFileError&) {
      reported = true;
    }
    SaveLoadManager::SetFileOps(nullptr);
    auto onDisk = SaveLoadManager::LoadData();
    ASSERT_NE(onDisk, nullptr);
    EXPECT_TRUE(*onDisk == oldRecord || *onDisk == newRecord);
    // The check goes one way only. A new record together with a reported error is allowed, since
    // the rename may have taken effect before a later step on the folder failed.
    if (*onDisk == oldRecord) {
      EXPECT_TRUE(reported) << "the old file remains but the save said it worked";
    }
    if (stop == totalCalls) {
      EXPECT_FALSE(reported);
    }
  }
}

TEST_F(SaveLoadManagerTest, AFailedCallFailsTheSaveAndKeepsTheOldFileWithoutLeftovers) {
  auto counter = std::make_shared<FaultyOps>();
  SaveLoadManager::SetFileOps(counter);
  SaveLoadManager::SaveData(GameData());
  const int totalCalls = counter->calls;
  const Bytes oldBytes = readBytes(savePath());

  // The last call closes the flushed folder; nothing can be lost by then, so it cannot fail a save.
  for (int call = 0; call < totalCalls - 1; ++call) {
    SCOPED_TRACE("failure at call " + std::to_string(call));
    SaveLoadManager::SetFileOps(nullptr);
    SaveLoadManager::SaveData(GameData());
    auto ops = std::make_shared<FaultyOps>();
    ops->mode = FaultyOps::Mode::Fail;
    ops->stopAt = call;
    ops->failErrno = ENOSPC;
    SaveLoadManager::SetFileOps(ops);
    GameData changed;
    // Differs from the default balance of 100, so a save that got through would change the bytes
    // compared below.
    changed.balance = 500;
    bool renamed = false;
    try {
      SaveLoadManager::SaveData(changed);
      ADD_FAILURE() << "a failed call was reported as success";
    } catch (const SaveFileError& e) {
      EXPECT_NE(std::string(e.what()).find("No space left"), std::string::npos) << e.what();
      // An error that mentions the folder comes from the steps after the rename. By then the new
      // file is already in place, so the old bytes are expected only for the other errors.
      renamed = std::string(e.what()).find("folder") != std::string::npos;
    }
    SaveLoadManager::SetFileOps(nullptr);
    if (!renamed) {
      EXPECT_EQ(readBytes(savePath()), oldBytes);
      // Only a failing clean-up itself may leave the temporary file behind.
      for (const auto& left : temporaries()) fs::remove(left);
    }
  }
}

TEST_F(SaveLoadManagerTest, ReadOnlyOrFullFolderFailsCleanly) {
  SaveLoadManager::SaveData(GameData());
  const Bytes oldBytes = readBytes(savePath());

  // Only opens that would create a file are refused, as on a read-only mount. Opening something
  // that exists still reaches the system.
  struct ReadOnly : SaveFileOps {
    int open(const char* p, int f, mode_t m) override {
      if (f & O_CREAT) {
        errno = EROFS;
        return -1;
      }
      return SaveFileOps::open(p, f, m);
    }
  };
  // Room for 100 bytes, then the disk is full.
  struct Full : SaveFileOps {
    std::size_t room = 100;
    // The write that crosses the limit succeeds in part: with 100 bytes of room a 300-byte request
    // returns 100, and the attempt to write the rest gets ENOSPC. The save must therefore notice
    // an error that comes after a short write. The room is not refilled, so one object serves one
    // failing save.
    ssize_t write(int fd, const void* d, std::size_t n) override {
      if (room == 0) {
        errno = ENOSPC;
        return -1;
      }
      const std::size_t k = std::min(n, room);
      room -= k;
      return SaveFileOps::write(fd, d, k);
    }
  };
  const std::pair<std::shared_ptr<SaveFileOps>, const char*> cases[] = {
      {std::make_shared<ReadOnly>(), "Read-only file system"}, {std::make_shared<Full>(), "No space left"}};
  for (const auto& [ops, reason] : cases) {
    SCOPED_TRACE(reason);
    SaveLoadManager::SetFileOps(ops);
    try {
      SaveLoadManager::SaveData(variedRecord());
      ADD_FAILURE() << "saved";
    } catch (const SaveFileError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
    SaveLoadManager::SetFileOps(nullptr);
    EXPECT_EQ(readBytes(savePath()), oldBytes);
    // Neither substitute touches unlink, so the partly written temporary file of the full disk can
    // be removed and has to be gone.
    EXPECT_TRUE(temporaries().empty());
  }
}

}  // namespace
