// The `sniper` program: the game in a window, or headless for tests, tools and bots.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/headless/runner.h"
#include "content/content.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/presentation.h"
#include "engine/world.h"
#ifdef SNIPER_HAS_WINDOW
#include "app/window/window_app.h"
#endif

namespace {

std::filesystem::path assetsDir() {
  // Installed: assets/ beside the program. In the build tree: the source copy.
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside / "data", ec)) return beside;
  }
  return SNIPER_SOURCE_ASSETS;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"A first-person sniper game"};
  bool headless = false;
  std::string scene = content::kFirstScene;
  int frames = -1;
  double seconds = -1;
  float frameLength = 1.0f / 60.0f;
  unsigned seed = 1;
  std::string dataDir, scriptPath, reportPath, mode, screenshot, catalogueUrl;
  int level = 0, rifle = -1, width = 1280, height = 720;
  bool bench = false;
  cli.add_flag("--headless", headless, "Run without a window");
  cli.add_option("--scene", scene, "Scene to start in");
  cli.add_option("--frames", frames, "Frames to run, then exit");
  cli.add_option("--seconds", seconds, "Seconds of real time to run, then exit");
  cli.add_option("--frame-length", frameLength, "Headless frame length in seconds")->check(CLI::PositiveNumber);
  cli.add_option("--seed", seed, "Seed of the random generator");
  cli.add_option("--data-dir", dataDir, "Folder of the save file and preferences");
  cli.add_option("--script", scriptPath, "Scripted input file")->check(CLI::ExistingFile);
  cli.add_option("--report", reportPath, "Write a JSON report here at exit");
  cli.add_option("--mode", mode, "Start a mission: campaign, hunter or survival");
  cli.add_option("--level", level, "Campaign level 1-30");
  cli.add_option("--rifle", rifle, "Rifle index 0-4");
  cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame here (window only)");
  cli.add_option("--width", width, "Window width in pixels");
  cli.add_option("--height", height, "Window height in pixels");
  cli.add_flag("--bench", bench, "Report frame times at exit (window only)");
  cli.add_option("--catalogue-url", catalogueUrl, "Address of the shop catalogue server");
  CLI11_PARSE(cli, argc, argv);

  app::ScriptParse script;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath);
    std::stringstream ss;
    ss << in.rdbuf();
    script = app::parseScript(ss.str());
    if (!script.error.empty()) {
      std::fprintf(stderr, "sniper: %s: %s\n", scriptPath.c_str(), script.error.c_str());
      return 2;
    }
  }

  engine::WorldConfig cfg;
  cfg.seed = seed;
  cfg.paths.persistentData = dataDir.empty() ? engine::defaultPersistentDataPath() : std::filesystem::path(dataDir);
  cfg.paths.streamingAssets = assetsDir();
  engine::World world(std::move(cfg));
  // Systems in stepping order: physics, then animation/audio/UI/touch, then navigation.
  engine::PhysicsWorld::of(world);
  engine::installPresentationSystems(world);
  engine::NavSystem::of(world);
  content::registerAll(world);

  content::LaunchOptions launch{mode, level, rifle};
  if (auto err = content::applyLaunchOptions(world, launch); !err.empty()) {
    std::fprintf(stderr, "sniper: %s\n", err.c_str());
    return 2;
  }
  // A mission chosen on the command line starts in the gameplay scene unless a scene is named.
  if (!mode.empty() && cli.count("--scene") == 0) scene = "GameplayScene";
  if (!world.loadSceneNow(scene)) {
    std::fprintf(stderr, "sniper: no scene named '%s'\n", scene.c_str());
    return 2;
  }

  if (!headless) {
#ifdef SNIPER_HAS_WINDOW
    app::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.screenshotPath = screenshot;
    wo.frames = frames > 0 ? frames : 0;
    wo.bench = bench;
    // The script plays into the window as it does headless; a script error ends the run with 2.
    app::ScriptPlayer windowScript(script.actions);
    std::string scriptError;
    std::int64_t windowFrames = 0;
    wo.beforeFrame = [&](engine::World& w, double realSeconds) {
      ++windowFrames;
      scriptError = windowScript.apply(w, realSeconds);
      return scriptError.empty() && !windowScript.quitRequested();
    };
    wo.screenshotsDue = [&] { return windowScript.takeScreenshots(); };
    int code = app::runWindow(wo, world);
    if (code != app::kWindowNoDisplay && code != app::kWindowNoGl && !reportPath.empty()) {
      std::string reportError;
      if (!app::writeReport(reportPath, app::buildReport(world, windowFrames), reportError)) {
        std::fprintf(stderr, "sniper: %s\n", reportError.c_str());
        return 1;
      }
    }
    if (!scriptError.empty()) {
      std::fprintf(stderr, "sniper: %s\n", scriptError.c_str());
      return 2;
    }
    if (code != app::kWindowNoDisplay && code != app::kWindowNoGl) return code;
    std::fprintf(stderr, "sniper: no display or no OpenGL 3.3 here; running headless\n");
#else
    std::fprintf(stderr, "sniper: this build has no window; running headless\n");
#endif
  }
  (void)catalogueUrl;
  app::ScriptPlayer player(std::move(script.actions));
  app::HeadlessOptions ho{frames, seconds, frameLength, reportPath};
  return app::runHeadless(world, ho, player);
}
