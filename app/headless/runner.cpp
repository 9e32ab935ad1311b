/*
 * Advances a world frame by frame without a window, from a script or a recording, and turns the
 * outcome into an exit code and an optional JSON report. In a scripted run ScriptPlayer applies
 * the actions due on the unscaled clock, the world advances one fixed frame, and the events and
 * state hash are stored if a recording is wanted. A replay sends recorded events through the same
 * applyAction, uses each recorded length and compares hashes. Both paths must apply input before
 * the frame and take the hash after it, or the hashes would not match.
 */
#include "app/headless/runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/headless/device_events.h"
#include "app/headless/escape_key.h"
#include "content/content.h"
#include "engine/state_report.h"
#include "game/progression/save_load_manager.h"
#include "platform/http/http_get.h"

namespace app {

std::int64_t frameLimit(int frames, double seconds, float frameLength) {
  // A given frame count wins over seconds, and zero counts as given.
  if (frames >= 0) return frames;
  if (seconds >= 0 && std::isfinite(seconds) && frameLength > 0) {
    // The small subtraction keeps rounding noise from adding a frame. With frames of 0.25, 2
    // seconds give 8 - 1e-9, rounded up to 8, while 2.1 seconds give about 8.4 and so 9 frames.
    const double n = std::ceil(seconds / frameLength - 1e-9);
    // The limit is compared in double, before the cast, because a value beyond the integer's range
    // cannot be converted.
    return n >= static_cast<double>(kMaxFrames) ? kMaxFrames : static_cast<std::int64_t>(n);
  }
  return 600;
}

std::string clipForEcho(std::string_view text) { return engine::clipText(text, 200); }

std::string ScriptPlayer::applyAction(engine::World& world, const ScriptAction& a, bool& quit) {
  std::string err;
  // A recorded window run's device input: applied as the devices did, without a log line.
  if (applyDeviceEvent(world, a, err)) return err.empty() ? err : "recording line " + std::to_string(a.line) + ": " + err;
  auto& input = world.input();
  auto& hooks = content::scriptHooks();
  if (a.verb == "hold") input.setButton(a.name, true);
  else if (a.verb == "release") input.setButton(a.name, false);
  else if (a.verb == "press") input.pulseButton(a.name);
  else if (a.verb == "axis") input.setAxis(a.name, a.value);
  else if (a.verb == "quit") quit = true;
  else if (a.verb == "tap") err = hooks.tap ? hooks.tap(world, a.name) : "tapping is not available in this build";
  else if (a.verb == "slider")
    err = hooks.slider ? hooks.slider(world, a.name, a.value) : "sliders are not available in this build";
  else if (a.verb == "aim") err = hooks.aim ? hooks.aim(world, a.name) : "aiming is not available in this build";
  else if (a.verb == "screenshot") {
    // The window writes the picture (ScriptPlayer::takeScreenshots); a headless run has none to write.
  } else err = "unknown action";
  // Comes after the button itself is set. Recorded `button` events have already returned above and
  // do not get here; a recording carries this meaning of Escape in its own `escape` event.
  if (a.name == "Escape" && (a.verb == "press" || a.verb == "hold")) escapePressed(world);
  if (!err.empty()) return "script line " + std::to_string(a.line) + ": " + a.verb + " " + a.name + ": " + err;
  world.log().debug("script: " + a.verb + (a.name.empty() ? "" : " " + a.name));
  return {};
}

std::string ScriptPlayer::apply(engine::World& world, double realSeconds, std::vector<ScriptAction>* applied) {
  // Relies on the actions being sorted by time, as parseScript leaves them, since the loop stops
  // at the first one not yet due. The tolerance lets an action at 0.5 run when the summed clock
  // reads 0.4999999999.
  while (next_ < actions_.size() && actions_[next_].at <= realSeconds + 1e-9) {
    const ScriptAction& a = actions_[next_++];
    // Stored before it is applied, so a recording also holds the action that fails.
    if (applied) applied->push_back(a);
    if (a.verb == "screenshot") screenshots_.push_back(a.name);
    if (std::string err = applyAction(world, a, quit_); !err.empty()) return err;
  }
  return {};
}

nlohmann::json buildReport(engine::World& world, std::int64_t frames) {
  nlohmann::json r;
  r["scene"] = world.activeScene();
  r["frames"] = frames;
  r["time"] = world.time().time;
  r["realTime"] = world.time().unscaledTime;
  r["timeScale"] = world.time().timeScale;
  auto& lines = r["log"] = nlohmann::json::array();
  for (const auto& l : world.log().lines()) lines.push_back(l.text);
  r["state"] = engine::StateReport::collect(world);
  return r;
}

bool writeReport(const std::string& path, const nlohmann::json& report, std::string& error) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) {
    error = "cannot write the report to " + path;
    return false;
  }
  out << report.dump(2) << '\n';
  if (!out) {
    error = "writing the report to " + path + " failed";
    return false;
  }
  return true;
}

int saveFailureCode(engine::World& world) {
  const int failed = SaveLoadManager::FailedSaves();
  if (failed == 0) return 0;
  const std::string text = "progress was not saved (" + std::to_string(failed) + " failed save" +
                           (failed == 1 ? "" : "s") + "; the last: " + SaveLoadManager::LastSaveError() + ")";
  world.log().error(text);  // printed as well as kept for the report
  return 1;
}

std::string replayDivergedText(std::int64_t frame) {
  return "replay: frame " + std::to_string(frame) +
         " went another way than in the recording; the run is not reproduced from here on";
}

void applyRecordedSettings(engine::World& world, const Recording& recording) {
  // A setting absent from the recording leaves the world's own value in place.
  auto it = recording.settings.find("mouseAndKeyboard");
  if (it != recording.settings.end()) world.input().mouseAndKeyboard = it->second == "1";
  it = recording.settings.find("screen");
  float w = 0, h = 0;
  if (it != recording.settings.end() && std::sscanf(it->second.c_str(), "%f %f", &w, &h) == 2 && w >= 1 && h >= 1 &&
      std::isfinite(w) && std::isfinite(h))
    world.gui().screenSize = {w, h};
}

void recordSettings(engine::World& world, Recording& recording) {
  char screen[64];
  // Nine significant digits are enough to read a float back exactly.
  std::snprintf(screen, sizeof screen, "%.9g %.9g", static_cast<double>(world.gui().screenSize.x),
                static_cast<double>(world.gui().screenSize.y));
  recording.settings["screen"] = screen;
  recording.settings["mouseAndKeyboard"] = world.input().mouseAndKeyboard ? "1" : "0";
}

namespace {

// Plays a recording's frames; returns 0, 2 for an event that failed, or kReplayDiverged.
int replay(engine::World& world, const Recording& recording, std::int64_t& ran) {
  // Set by a quit among the events, but looked at only after that frame has run and its hash has
  // matched.
  bool quit = false;
  for (const RecordedFrame& f : recording.frames) {
    for (const ScriptAction& e : f.events) {
      if (std::string err = ScriptPlayer::applyAction(world, e, quit); !err.empty()) {
        world.log().error("replay: " + err);
        return 2;
      }
    }
    // A frame that ran is run again, even after a quit among its events: a window run ends
    // after the frame in which its script quits.
    if (!f.ran) break;
    // Uses the recorded length, not the one in the options, since lengths may differ from frame to
    // frame.
    world.frame(f.seconds);
    // Counted before the hash check, so the message numbers the first frame 1 and `ran` includes
    // the frame that diverged.
    ++ran;
    if (stateHash(world) != f.stateHash) {
      world.log().error(replayDivergedText(ran));
      return kReplayDiverged;
    }
    if (quit) break;
  }
  return 0;
}

}  // namespace

int runHeadless(engine::World& world, const HeadlessOptions& o, ScriptPlayer& script) {
  // Background downloads land on the frame after they were polled first, whatever the machine.
  platform::HttpGet::waitWhenPolled = true;
  const std::int64_t frames = o.frames;
  int code = 0;
  std::int64_t ran = 0;
  if (o.replay) code = replay(world, *o.replay, ran);
  // A replay skips this loop altogether, whatever its result.
  for (std::int64_t i = 0; !o.replay && i < frames; ++i) {
    RecordedFrame rec;
    std::string err = script.apply(world, world.time().unscaledTime, o.record ? &rec.events : nullptr);
    // Three things end the run before this frame is played: a failed action, a quit in the script
    // and a quit asked of the device.
    const bool ends = !err.empty() || script.quitRequested() || world.device().quitRequested();
    if (ends && o.record) {
      // Marks events that have no frame after them, saved as an `end` line. A replay applies them
      // and stops there without comparing a hash.
      rec.ran = false;
      addFrame(*o.record, std::move(rec));
    }
    if (!err.empty()) {
      std::fprintf(stderr, "sniper: %s\n", err.c_str());
      world.log().error(err);
      code = 2;
      break;
    }
    if (ends) break;
    world.frame(o.frameLength);
    ++ran;
    if (o.record) {
      rec.seconds = o.frameLength;
      rec.stateHash = stateHash(world);
      addFrame(*o.record, std::move(rec));
    }
  }
  // Said before the report is built, so that the report's log holds the line too.
  const int saveCode = saveFailureCode(world);
  // The earlier failure keeps its code: a script error's 2 is not replaced by a failed save's 1. A
  // report that cannot be written below follows the same rule.
  if (code == 0) code = saveCode;
  if (!o.reportPath.empty()) {
    std::string err;
    if (!writeReport(o.reportPath, buildReport(world, ran), err)) {
      std::fprintf(stderr, "sniper: %s\n", err.c_str());
      if (code == 0) code = 1;
    }
  }
  return code;
}

}  // namespace app
