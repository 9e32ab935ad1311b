#pragma once
// Drives a world without a window: fixed frame length, scripted input, a JSON report at exit.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/headless/script.h"
#include "engine/world.h"

namespace app {

// Plays a parsed script into a world as real time passes.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}
  // Applies every action due at `realSeconds`. Returns an empty string, or the error naming the line.
  std::string apply(engine::World& world, double realSeconds);
  bool quitRequested() const { return quit_; }
  // Files that screenshot actions asked for since the last call; the window writes this frame's
  // picture to each.
  std::vector<std::string> takeScreenshots() { return std::exchange(screenshots_, {}); }

 private:
  std::vector<ScriptAction> actions_;
  std::vector<std::string> screenshots_;
  std::size_t next_ = 0;
  bool quit_ = false;
};

struct HeadlessOptions {
  int frames = -1;        // -1: from seconds, or 600 when neither is given
  double seconds = -1;
  float frameLength = 1.0f / 60.0f;
  std::string reportPath; // empty: no report
};

// Runs the frames; writes the report (also after a script error). Returns the process exit code.
int runHeadless(engine::World& world, const HeadlessOptions& options, ScriptPlayer& script);

nlohmann::json buildReport(engine::World& world, std::int64_t frames);
bool writeReport(const std::string& path, const nlohmann::json& report, std::string& error);

}  // namespace app
