#include "engine/services.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

extern char** environ;

namespace engine {

int MemoryPrefs::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? fallback : it->second;
}

FilePrefs::FilePrefs(std::filesystem::path file) : file_(std::move(file)) {
  std::ifstream in(file_);
  if (!in) return;
  try {
    auto j = nlohmann::json::parse(in);
    if (!j.is_object()) return;
    for (auto& [k, v] : j.items())
      if (v.is_number_integer()) values_[k] = v.get<int>();
  } catch (const std::exception&) {
    values_.clear();  // unreadable preferences start empty; the next change rewrites the file
  }
}

void FilePrefs::setInt(std::string_view key, int value) {
  MemoryPrefs::setInt(key, value);
  save();
}
void FilePrefs::deleteKey(std::string_view key) {
  MemoryPrefs::deleteKey(key);
  save();
}
void FilePrefs::deleteAll() {
  MemoryPrefs::deleteAll();
  save();
}

void FilePrefs::save() {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  auto tmp = file_;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return;
    out << j.dump(2) << '\n';
    if (!out) return;
  }
  std::filesystem::rename(tmp, file_, ec);
}

std::filesystem::path defaultPersistentDataPath() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "sniper";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/sniper";
  return std::filesystem::current_path() / "sniper-data";
}

long long SystemDevice::systemMemoryMb() const {
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<long long>(pages) * size / (1024 * 1024);
}

bool SystemDevice::networkReachable() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    int fam = a->ifa_addr->sa_family;
    if (fam == AF_INET || fam == AF_INET6) found = true;
  }
  freeifaddrs(list);
  return found;
}

bool isOpenableUrl(std::string_view url) {
  if (!(url.starts_with("http://") || url.starts_with("https://"))) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return url.size() < 4096;
}

bool SystemDevice::openUrl(std::string_view url) {
  if (!isOpenableUrl(url)) return false;
  std::string u(url);
  // Started directly, never through a shell, and "--" is not needed: the address starts with http.
  char prog[] = "xdg-open";
  char* argv[] = {prog, u.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  return true;  // the handler runs on; its exit is reaped by init once we are gone
}

}  // namespace engine
