#include "app/headless/runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "content/content.h"
#include "engine/state_report.h"

namespace app {

std::string ScriptPlayer::apply(engine::World& world, double realSeconds) {
  auto& input = world.input();
  auto& hooks = content::scriptHooks();
  while (next_ < actions_.size() && actions_[next_].at <= realSeconds + 1e-9) {
    const ScriptAction& a = actions_[next_++];
    std::string err;
    if (a.verb == "hold") input.setButton(a.name, true);
    else if (a.verb == "release") input.setButton(a.name, false);
    else if (a.verb == "press") input.pulseButton(a.name);
    else if (a.verb == "axis") input.setAxis(a.name, a.value);
    else if (a.verb == "quit") quit_ = true;
    else if (a.verb == "tap") err = hooks.tap ? hooks.tap(world, a.name) : "tapping is not available in this build";
    else if (a.verb == "slider")
      err = hooks.slider ? hooks.slider(world, a.name, a.value) : "sliders are not available in this build";
    else if (a.verb == "aim") err = hooks.aim ? hooks.aim(world, a.name) : "aiming is not available in this build";
    else if (a.verb == "screenshot") screenshots_.push_back(a.name);
    if (!err.empty()) return "script line " + std::to_string(a.line) + ": " + a.verb + " " + a.name + ": " + err;
    world.log().debug("script: " + a.verb + (a.name.empty() ? "" : " " + a.name));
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

int runHeadless(engine::World& world, const HeadlessOptions& o, ScriptPlayer& script) {
  int frames = o.frames;
  if (frames < 0 && o.seconds >= 0) frames = static_cast<int>(std::ceil(o.seconds / o.frameLength - 1e-9));
  if (frames < 0) frames = 600;
  int code = 0;
  std::int64_t ran = 0;
  for (int i = 0; i < frames; ++i) {
    std::string err = script.apply(world, world.time().unscaledTime);
    if (!err.empty()) {
      std::fprintf(stderr, "sniper: %s\n", err.c_str());
      world.log().error(err);
      code = 2;
      break;
    }
    if (script.quitRequested() || world.device().quitRequested()) break;
    world.frame(o.frameLength);
    ++ran;
  }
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
