#include "engine/services.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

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

bool interfacesReachable() {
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

// The watcher sleeps in poll() on the kernel's link and address notices (when the socket can be
// had; without it the period alone keeps the answer fresh) and on a wake-up descriptor that the
// destructor signals, so that it never delays shutdown.
struct SystemDevice::Watch {
  std::function<bool()> probe;
  std::chrono::milliseconds period;
  std::atomic<bool> reachable{false};
  std::atomic<bool> stop{false};
  int wakeFd = -1;
  int noticeFd = -1;
  std::thread thread;

  Watch(std::function<bool()> p, std::chrono::milliseconds every) : probe(std::move(p)), period(every) {
    reachable.store(probe(), std::memory_order_relaxed);  // the first frame already knows
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    noticeFd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (noticeFd >= 0) {
      sockaddr_nl addr{};
      addr.nl_family = AF_NETLINK;
      addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
      if (bind(noticeFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(noticeFd);
        noticeFd = -1;
      }
    }
    thread = std::thread([this] { run(); });
  }

  ~Watch() {
    stop.store(true);
    if (wakeFd >= 0) {
      std::uint64_t one = 1;
      [[maybe_unused]] auto n = write(wakeFd, &one, sizeof one);
    }
    thread.join();
    if (noticeFd >= 0) close(noticeFd);
    if (wakeFd >= 0) close(wakeFd);
  }

  void run() {
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {noticeFd, POLLIN, 0}};
    const int timeout = static_cast<int>(std::max<long long>(1, period.count()));
    while (!stop.load()) {
      fds[0].revents = fds[1].revents = 0;
      int n = poll(fds, noticeFd >= 0 ? 2 : 1, wakeFd >= 0 ? timeout : std::min(timeout, 100));
      if (stop.load()) break;
      if (n > 0 && (fds[1].revents & POLLIN)) {
        char buffer[4096];
        while (recv(noticeFd, buffer, sizeof buffer, 0) > 0) {}  // the notices' contents do not matter
      } else if (n > 0 && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))) {
        close(noticeFd);  // a broken socket would wake the loop at once forever: fall back to the period
        noticeFd = -1;
      }
      reachable.store(probe(), std::memory_order_relaxed);
    }
  }
};

SystemDevice::SystemDevice() : SystemDevice(interfacesReachable, std::chrono::seconds(1)) {}

SystemDevice::SystemDevice(std::function<bool()> probe, std::chrono::milliseconds refreshEvery)
    : watch_(std::make_unique<Watch>(std::move(probe), refreshEvery)) {}

SystemDevice::~SystemDevice() = default;

bool SystemDevice::networkReachable() const { return watch_->reachable.load(std::memory_order_relaxed); }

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
