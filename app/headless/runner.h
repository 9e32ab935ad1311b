#pragma once
// Drives a world without a window: fixed frame length, scripted input, a JSON report at exit.

#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/headless/recording.h"
#include "app/headless/script.h"
#include "engine/world.h"

namespace app {

// What the command line chose, checked before the world is made.
struct LaunchSettings {
  bool headless = false;
  std::string scene;
  int frames = -1;         // -1: not given
  double seconds = -1;     // -1: not given
  float frameLength = 1.0f / 60.0f;
  std::uint32_t seed = 1;
  std::string mode;        // empty, "campaign", "hunter" or "survival"
  int level = 0;           // 0: not given
  int rifle = -1;          // -1: not given
  int width = 1280, height = 720;
};

// The longest run the command line accepts: about 19 days of 1/60 s frames.
inline constexpr std::int64_t kMaxFrames = 100'000'000;
// Frames of a headless run: `frames` if given, else `seconds` of `frameLength` frames, else 600.
std::int64_t frameLimit(int frames, double seconds, float frameLength);

// Outside text (a file's line, an argument) cut to a length fit for one line of a message.
std::string clipForEcho(std::string_view text);

// Plays a parsed script into a world as real time passes.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}
  // Applies every action due at `realSeconds`, adding each to `applied` when given. Returns an
  // empty string, or the error naming the line.
  std::string apply(engine::World& world, double realSeconds, std::vector<ScriptAction>* applied = nullptr);
  bool quitRequested() const { return quit_; }
  // One action, as a script line or a recording plays it; sets `quit` for "quit".
  static std::string applyAction(engine::World& world, const ScriptAction& action, bool& quit);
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
  std::int64_t frames = 600;
  float frameLength = 1.0f / 60.0f;
  std::string reportPath; // empty: no report
  Recording* record = nullptr;         // filled frame by frame when given
  const Recording* replay = nullptr;   // played instead of the script and the frame count
};

// Exit code of a replay whose run went another way than the recording's.
inline constexpr int kReplayDiverged = 3;
// The log line of a replay that left its recording at `frame` (counted from 1).
std::string replayDivergedText(std::int64_t frame);

// The world's settings a recording keeps besides the launch choices ("screen" size, whether input
// is "mouseAndKeyboard"), taken from the world as the run starts, and put back before a replay.
void recordSettings(engine::World& world, Recording& recording);
void applyRecordedSettings(engine::World& world, const Recording& recording);

// Runs the frames; writes the report (also after a script error). Returns the process exit code:
// 0, 1 when the report or a save could not be written, 2 for a script error, kReplayDiverged.
int runHeadless(engine::World& world, const HeadlessOptions& options, ScriptPlayer& script);

// 1 (after saying so on stderr) when a save of this process failed, else 0.
int saveFailureCode(engine::World& world);

nlohmann::json buildReport(engine::World& world, std::int64_t frames);
bool writeReport(const std::string& path, const nlohmann::json& report, std::string& error);

}  // namespace app
