#pragma once
// Device and storage services. Each has a real implementation (the default) and a fake for tests.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Integer preferences by key; an absent key reads 0.
class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int getInt(std::string_view key, int fallback = 0) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;
  virtual void save() {}
};

class MemoryPrefs : public Prefs {
 public:
  int getInt(std::string_view key, int fallback = 0) const override;
  void setInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
  bool hasKey(std::string_view key) const override { return values_.count(std::string(key)) != 0; }
  void deleteKey(std::string_view key) override { values_.erase(std::string(key)); }
  void deleteAll() override { values_.clear(); }
  const std::map<std::string, int>& values() const { return values_; }

 protected:
  std::map<std::string, int> values_;
};

// Stored as a small JSON object in a file; written after every change so that a crash loses nothing.
// A file that cannot be read starts empty (and is replaced on the next change).
class FilePrefs : public MemoryPrefs {
 public:
  explicit FilePrefs(std::filesystem::path file);
  void setInt(std::string_view key, int value) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  void save() override;

 private:
  std::filesystem::path file_;
};

struct Paths {
  std::filesystem::path persistentData;   // writable, per user
  std::filesystem::path streamingAssets;  // read-only, shipped beside the program
};

// The platform's per-user data folder for this game ($XDG_DATA_HOME/sniper or ~/.local/share/sniper).
std::filesystem::path defaultPersistentDataPath();

class Device {
 public:
  virtual ~Device() = default;
  virtual long long systemMemoryMb() const = 0;
  virtual bool networkReachable() const = 0;
  // Opens an http(s) address with the system's handler; anything else is refused. Returns success.
  virtual bool openUrl(std::string_view url) = 0;
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  virtual void setKeepAwake(bool awake) = 0;
  virtual bool keepAwake() const = 0;
  virtual int qualityLevel() const = 0;
  virtual void setQualityLevel(int level) = 0;
};

// Scripted answers, and a record of what was asked.
class FakeDevice : public Device {
 public:
  long long memoryMb = 4096;
  bool reachable = true;
  std::vector<std::string> openedUrls;
  bool quitCalled = false;
  bool awake = false;
  int quality = 2;

  long long systemMemoryMb() const override { return memoryMb; }
  bool networkReachable() const override { return reachable; }
  bool openUrl(std::string_view url) override { openedUrls.emplace_back(url); return true; }
  void quit() override { quitCalled = true; }
  bool quitRequested() const override { return quitCalled; }
  void setKeepAwake(bool a) override { awake = a; }
  bool keepAwake() const override { return awake; }
  int qualityLevel() const override { return quality; }
  void setQualityLevel(int level) override { quality = level; }
};

// Any interface that is up, not loopback, with an address. One scan of the system's list: it
// allocates and takes tens of microseconds, so it is not for the frame's path.
bool interfacesReachable();

// This machine: memory from the OS, reachability from its network interfaces, URLs opened with
// xdg-open started directly (no shell).
//
// Reachability is answered from the last scan, which a watcher thread repeats every second and at
// once when the kernel reports a change of links or addresses; asking costs one atomic read.
class SystemDevice : public Device {
 public:
  SystemDevice();
  // `probe` replaces the interface scan, `refreshEvery` the one-second period; for tests.
  SystemDevice(std::function<bool()> probe, std::chrono::milliseconds refreshEvery);
  ~SystemDevice() override;
  SystemDevice(const SystemDevice&) = delete;
  SystemDevice& operator=(const SystemDevice&) = delete;

  long long systemMemoryMb() const override;
  bool networkReachable() const override;
  bool openUrl(std::string_view url) override;
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
  void setKeepAwake(bool a) override { awake_ = a; }
  bool keepAwake() const override { return awake_; }
  int qualityLevel() const override { return quality_; }
  void setQualityLevel(int level) override { quality_ = level; }

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
  bool quit_ = false;
  bool awake_ = false;
  int quality_ = 2;
};

// True for http:// and https:// addresses without control characters or spaces.
bool isOpenableUrl(std::string_view url);

}  // namespace engine
