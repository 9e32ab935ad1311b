/*
 * Starts the server as a child process on port 0, so the system picks a free port, and learns
 * which one from the first line the child prints. The port stays 0 if nothing usable arrives, with
 * up to ten seconds allowed for each wait.
 */
#include "support/catalogue_server.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

CatalogueServer::CatalogueServer(const std::vector<std::string>& options) {
  int out[2];
  if (pipe(out) != 0) return;
  const std::string program = SNIPER_BUILD_DIR "/tools/catalogue-server";
  std::vector<std::string> args{program, "--port", "0"};
  args.insert(args.end(), options.begin(), options.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // With the parent's write end closed, read() sees end of file if the child exits early, instead
  // of waiting out the timeout.
  close(out[1]);
  // The first line says where it listens: "listening on http://127.0.0.1:PORT".
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
    char buf[128];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  const auto colon = line.rfind(':');
  if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

CatalogueServer::~CatalogueServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace testing_support
