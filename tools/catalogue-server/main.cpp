// catalogue-server: serves the shop catalogue at "/game/creature.json" over HTTP.
//   catalogue-server [--port N] [--host ADDRESS] [--file PATH] [--delay SECONDS] [--status CODE] [--garbage]
// --port 0 picks a free port; the port in use is printed as the first line on stdout
// ("listening on http://HOST:PORT"), so that tests and scripts can read it. The fault options
// make the server misbehave on purpose: --delay waits before answering, --status answers with
// that HTTP status, --garbage answers with text that is not JSON.

#include <httplib.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

int main(int argc, char** argv) {
  CLI::App cli{"Serves the shop catalogue over HTTP"};
  int port = 8080;
  std::string host = "127.0.0.1";
  std::string file = std::string(SNIPER_SOURCE_ASSETS) + "/data/creature.json";
  double delay = 0;
  int status = 200;
  bool garbage = false;
  cli.add_option("--port", port, "Port to listen on (0: any free port)")->check(CLI::Range(0, 65535));
  cli.add_option("--host", host, "Address to listen on (default loopback only)");
  cli.add_option("--file", file, "Catalogue file to serve")->check(CLI::ExistingFile);
  cli.add_option("--delay", delay, "Seconds to wait before each answer")->check(CLI::Range(0.0, 3600.0));
  cli.add_option("--status", status, "HTTP status to answer with")->check(CLI::Range(100, 599));
  cli.add_flag("--garbage", garbage, "Answer with text that is not JSON");
  CLI11_PARSE(cli, argc, argv);

  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  if (!in && !in.eof()) {
    std::fprintf(stderr, "catalogue-server: cannot read %s\n", file.c_str());
    return 1;
  }
  const std::string body = garbage ? std::string("<html>this is not a catalogue {\"Items\": [") : ss.str();

  httplib::Server server;
  server.Get("/game/creature.json", [&](const httplib::Request&, httplib::Response& res) {
    if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    res.status = status;
    res.set_content(body, garbage ? "text/html" : "application/json");
  });
  int bound = port;
  if (port == 0) {
    bound = server.bind_to_any_port(host.c_str());
  } else if (!server.bind_to_port(host.c_str(), port)) {
    bound = -1;
  }
  if (bound <= 0) {
    std::fprintf(stderr, "catalogue-server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::printf("listening on http://%s:%d\n", host.c_str(), bound);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
