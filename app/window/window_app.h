#pragma once
// The windowed front end: opens the window, drives the world's frames at real time, draws them,
// plays their sounds and feeds mouse and keyboard in.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/headless/recording.h"
#include "app/headless/script.h"

namespace engine {
class World;
}

namespace app {

struct WindowOptions {
  int width = 1280;   // pixels; also the screenshot size
  int height = 720;
  std::filesystem::path screenshotPath;  // empty: none; else write the last frame here and exit
  int frames = 0;     // 0: run until the window closes or the game quits
  double realSeconds = 0;  // > 0: also end once this much real time has passed (wall clock)
  bool bench = false;  // print "median frame ms: X  p99: Y" at exit
  bool fullscreen = false;
  // Called every frame after the devices are read and before the world steps, with the world's
  // unscaled clock in seconds (so a script keeps its timing while the game is paused and a
  // screenshot run is the same on every machine). Returning false ends the run after this frame.
  // Script actions applied go to `applied` when it is given (a recording).
  std::function<bool(engine::World&, double realSeconds, std::vector<ScriptAction>* applied)> beforeFrame;
  // Called after each frame is drawn: files to write this frame's picture to (script screenshots).
  std::function<std::vector<std::string>()> screenshotsDue;
  // Filled frame by frame: the device input and script actions before each frame, its length and
  // the state hash after it, the same as a headless recording. The catalogue download is then
  // waited for as in a headless run, so that it lands on the same frame in a replay.
  Recording* record = nullptr;
  // Played instead of the devices: each recorded frame's events and length, its state hash
  // checked after it. The run ends after the recording's last frame (or when the window closes);
  // without a screenshot each frame lasts its recorded length of real time.
  const Recording* replay = nullptr;
  // Set by a replay: 0, 2 for an event that could not be applied, or kReplayDiverged.
  int replayStatus = 0;
};

// Exit codes besides 0 (done) and 1 (the screenshot could not be written).
inline constexpr int kWindowNoDisplay = 3;  // no display or no window: run headless instead
inline constexpr int kWindowNoGl = 4;       // a window but no OpenGL 3.3: run headless instead

// Runs until the window closes, the game quits, `frames` frames have run or `realSeconds` have passed. With a screenshot path
// every frame lasts exactly 1/60 s of game time, so the picture is the same on every run.
int runWindow(WindowOptions& options, engine::World& world);

}  // namespace app
