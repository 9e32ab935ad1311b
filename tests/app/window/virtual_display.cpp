#include "virtual_display.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Set once a test has talked to the X server and the software GL driver.
bool gUsedDisplay = false;
}  // namespace

// The software GL driver and the X libraries keep per-process allocations that are never freed and
// are unloaded before the leak check runs, so their frames cannot be matched by a suppression. A
// process that used the display skips the exit-time leak check; every other test keeps it.
extern "C" int __lsan_is_turned_off() { return gUsedDisplay ? 1 : 0; }

namespace testing_support {

namespace {

struct Xvfb {
  pid_t pid = -1;
  ~Xvfb() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

Xvfb& server() {
  static Xvfb s;
  return s;
}

}  // namespace

bool ensureDisplay(std::string* why) {
  static int state = 0;  // 0 untried, 1 usable, 2 not
  static std::string reason;
  if (state == 0) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    const char* d = std::getenv("DISPLAY");
    if (d && *d) {
      state = 1;
    } else {
      int fds[2];
      if (::pipe(fds) != 0) {
        reason = "no pipe for Xvfb";
        state = 2;
      } else {
        pid_t pid = ::fork();
        if (pid == 0) {
          ::close(fds[0]);
          std::string fd = std::to_string(fds[1]);
          // Xvfb picks a free display number and writes it to the pipe once it accepts clients, so
          // test programs running side by side each get their own. Without -noreset the server
          // resets whenever its last client leaves, and a window opened during that reset fails.
          ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
          ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (pid > 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (pid > 0 && !number.empty()) {
          server().pid = pid;
          ::setenv("DISPLAY", (":" + number).c_str(), 1);
          state = 1;
        } else {
          if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
          }
          reason = "no X server could be started (is xvfb installed?)";
          state = 2;
        }
      }
    }
  }
  if (why) *why = reason;
  if (state == 1) gUsedDisplay = true;
  return state == 1;
}

}  // namespace testing_support
