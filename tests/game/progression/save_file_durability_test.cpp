// The save file under crashes, several writers and symbolic links: a fake file system that loses
// whatever was not flushed when the power goes, several processes saving into one folder at once,
// and a save file that is a link to somewhere else.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "game/progression/save_load_manager.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GameData recordWithBalance(int balance) {
  GameData d;
  d.balance = balance;
  d.Diamonds = balance % 97;
  d.carData[3].unlocked = true;
  return d;
}

// A file system in memory with a disk's memory loss: file contents reach the disk only by fsync
// of the file, and names (creation, rename, removal) only by fsync of their folder. crash() throws
// away everything else, as a power cut would. Every call is recorded in order.
class PowerCutFs : public SaveFileOps {
 public:
  struct Inode {
    std::string data, durableData;
  };
  std::map<std::string, std::shared_ptr<Inode>> names, durableNames;  // full path -> file
  std::vector<std::string> calls;  // "open file", "write", "fsync file", "close", "rename", ...
  int stopAfter = -1;              // >= 0: calls from this one on do nothing and fail, as after a cut

  void seed(const std::string& path, const Bytes& bytes) {
    auto inode = std::make_shared<Inode>();
    inode->data = inode->durableData = std::string(bytes.begin(), bytes.end());
    names[path] = durableNames[path] = inode;
  }
  // What the disk holds after a power cut.
  std::optional<Bytes> afterCrash(const std::string& path) const {
    auto it = durableNames.find(path);
    if (it == durableNames.end()) return std::nullopt;
    return Bytes(it->second->durableData.begin(), it->second->durableData.end());
  }

  int open(const char* path, int flags, mode_t) override {
    const bool dir = (flags & O_DIRECTORY) != 0;
    if (!record(dir ? "open folder" : "open file")) return fail();
    const int fd = nextFd_++;
    if (dir) {
      folders_[fd] = path;
      return fd;
    }
    auto& inode = names[path];
    if (!inode) {
      if (!(flags & O_CREAT)) return errno = ENOENT, -1;
      inode = std::make_shared<Inode>();
    }
    if (flags & O_TRUNC) inode->data.clear();
    files_[fd] = inode;
    return fd;
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (!record("write")) return fail();
    files_.at(fd)->data.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
  }
  int fsync(int fd) override {
    if (folders_.count(fd)) {
      if (!record("fsync folder")) return fail();
      const std::string dir = folders_[fd];
      for (auto it = durableNames.begin(); it != durableNames.end();)
        it = fs::path(it->first).parent_path() == dir ? durableNames.erase(it) : std::next(it);
      for (const auto& [name, inode] : names)
        if (fs::path(name).parent_path() == dir) durableNames[name] = inode;
      return 0;
    }
    if (!record("fsync file")) return fail();
    files_.at(fd)->durableData = files_.at(fd)->data;
    return 0;
  }
  int close(int fd) override {
    files_.erase(fd);
    folders_.erase(fd);
    return record("close") ? 0 : fail();
  }
  int rename(const char* from, const char* to) override {
    if (!record("rename")) return fail();
    auto it = names.find(from);
    if (it == names.end()) return errno = ENOENT, -1;
    names[to] = it->second;
    names.erase(from);
    return 0;
  }
  int unlink(const char* path) override {
    if (!record("unlink")) return fail();
    names.erase(path);
    return 0;
  }

 private:
  bool record(const std::string& call) {
    calls.push_back(call);
    return stopAfter < 0 || static_cast<int>(calls.size()) <= stopAfter;
  }
  static int fail() {
    errno = EIO;
    return -1;
  }
  int nextFd_ = 100;
  std::map<int, std::shared_ptr<Inode>> files_;
  std::map<int, std::string> folders_;
};

class SaveDurability : public testing_support::WorldFixture {
 protected:
  void TearDown() override {
    SaveLoadManager::SetFileOps(nullptr);
    WorldFixture::TearDown();
  }
  fs::path savePath() const { return dataDir() / "Saved GameData"; }
};

TEST_F(SaveDurability, TheTemporaryFileIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
  auto disk = std::make_shared<PowerCutFs>();
  SaveLoadManager::SetFileOps(disk);
  SaveLoadManager::SaveData(recordWithBalance(7));
  std::vector<std::string> order;
  for (const auto& c : disk->calls)
    if (c != "write" || order.empty() || order.back() != "write") order.push_back(c);
  EXPECT_EQ(order, (std::vector<std::string>{"open file", "write", "fsync file", "close", "rename", "open folder",
                                             "fsync folder", "close"}));
}

// After a power cut at any call the disk holds the old record or the new one, never a damaged or
// missing file; and once SaveData has returned, the new record survives a cut.
TEST_F(SaveDurability, APowerCutAtAnyCallLeavesTheOldOrTheNewRecord) {
  const GameData oldRecord = recordWithBalance(100), newRecord = recordWithBalance(2'000'000);
  const Bytes oldBytes = SaveLoadManager::Encode(oldRecord);
  int total = 0;
  {
    auto disk = std::make_shared<PowerCutFs>();
    disk->seed(savePath().string(), oldBytes);
    SaveLoadManager::SetFileOps(disk);
    SaveLoadManager::SaveData(newRecord);
    total = static_cast<int>(disk->calls.size());
    auto kept = disk->afterCrash(savePath().string());
    ASSERT_TRUE(kept);
    EXPECT_EQ(SaveLoadManager::Decode(*kept), newRecord) << "a save that returned must survive a power cut";
  }
  for (int cut = 0; cut < total; ++cut) {
    SCOPED_TRACE("power cut after call " + std::to_string(cut));
    auto disk = std::make_shared<PowerCutFs>();
    disk->seed(savePath().string(), oldBytes);
    disk->stopAfter = cut;
    SaveLoadManager::SetFileOps(disk);
    bool reported = false;
    try {
      SaveLoadManager::SaveData(newRecord);
    } catch (const SaveFileError&) {
      reported = true;
    }
    auto kept = disk->afterCrash(savePath().string());
    ASSERT_TRUE(kept) << "the save file vanished";
    const GameData onDisk = SaveLoadManager::Decode(*kept);
    EXPECT_TRUE(onDisk == oldRecord || onDisk == newRecord);
    if (!reported) {
      EXPECT_EQ(onDisk, newRecord) << "reported as saved, but a power cut brings back the old file";
    }
  }
}

TEST_F(SaveDurability, AFailedSaveIsCounted) {
  const int before = SaveLoadManager::FailedSaves();
  struct Refuse : SaveFileOps {
    int open(const char*, int, mode_t) override { return errno = EACCES, -1; }
  };
  SaveLoadManager::SetFileOps(std::make_shared<Refuse>());
  EXPECT_THROW(SaveLoadManager::SaveData(GameData()), SaveFileError);
  EXPECT_EQ(SaveLoadManager::FailedSaves(), before + 1);
  EXPECT_NE(SaveLoadManager::LastSaveError().find("Permission denied"), std::string::npos);
}

// Several game processes saving into one folder at once: every save succeeds, the file is always
// a whole record, and the one left is the last record of one of the writers.
TEST_F(SaveDurability, ConcurrentWritersNeverDamageTheFile) {
  constexpr int kWriters = 4, kSaves = 60;
  const fs::path file = savePath();
  SaveLoadManager::SaveDataTo(file, recordWithBalance(1));
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 1; i <= kSaves; ++i) {
        try {
          SaveLoadManager::SaveDataTo(file, recordWithBalance((w + 1) * 1000 + i));
        } catch (const SaveFileError&) {
          ++failures;
        }
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Meanwhile every read finds a whole record.
  int damaged = 0, failedWriters = 0;
  std::set<pid_t> running(children.begin(), children.end());
  while (!running.empty()) {
    for (auto it = running.begin(); it != running.end();) {
      int status = 0;
      if (::waitpid(*it, &status, WNOHANG) == *it) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWriters;
        it = running.erase(it);
      } else {
        ++it;
      }
    }
    try {
      SaveLoadManager::LoadDataFrom(file);
    } catch (const SaveFileError&) {
      ++damaged;
    }
  }
  EXPECT_EQ(failedWriters, 0) << "a writer's save failed";
  EXPECT_EQ(damaged, 0);
  auto last = SaveLoadManager::LoadDataFrom(file);
  ASSERT_TRUE(last);
  std::set<int> finals;
  for (int w = 0; w < kWriters; ++w) finals.insert((w + 1) * 1000 + kSaves);
  EXPECT_TRUE(finals.count(last->balance)) << "left: " << last->balance;
  for (const auto& e : fs::directory_iterator(dataDir()))
    EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << "left behind: " << e.path();
}

// A save file that is a symbolic link (to a synced folder, say) stays a link; the record goes to
// its target, through a chain of links and relative targets too.
TEST_F(SaveDurability, ASymlinkedSaveIsWrittenThroughToItsTarget) {
  const fs::path elsewhere = dataDir() / "synced";
  fs::create_directories(elsewhere);
  struct Case {
    const char* what;
    fs::path linkTarget;  // as written in the link
    fs::path real;        // the file that must receive the record
  } cases[] = {
      {"absolute", elsewhere / "save.bin", elsewhere / "save.bin"},
      {"relative", fs::path("synced") / "rel.bin", elsewhere / "rel.bin"},
      {"chain", dataDir() / "hop", elsewhere / "end.bin"},
  };
  fs::create_symlink(elsewhere / "end.bin", dataDir() / "hop");
  int balance = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(savePath());
    fs::create_symlink(c.linkTarget, savePath());
    SaveLoadManager::SaveData(recordWithBalance(balance));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(savePath()))) << "the link was replaced by a file";
    ASSERT_TRUE(fs::is_regular_file(c.real));
    EXPECT_EQ(SaveLoadManager::Decode(readBytes(c.real)).balance, balance);
    EXPECT_EQ(SaveLoadManager::LoadData()->balance, balance);
    ++balance;
  }
  for (const auto& e : fs::directory_iterator(elsewhere))
    EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << "left behind: " << e.path();
}

}  // namespace
