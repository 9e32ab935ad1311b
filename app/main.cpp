// The `sniper` program: the game in a window, or headless for tests, tools and bots.

#include <CLI/CLI.hpp>
#include <cmath>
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

// Follows the running program's own path, so the result does not depend on the directory it is
// started from. An assets folder beside the program counts only if it holds a data folder;
// otherwise the path compiled in as SNIPER_SOURCE_ASSETS is returned.
std::filesystem::path assetsDir() {
  // Installed: assets/ beside the program. In the build tree: the source copy.
  std::error_code ec;
  // The error_code overload reports failure instead of throwing, so a system without /proc falls
  // through to the compiled-in path.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside / "data", ec)) return beside;
  }
  return SNIPER_SOURCE_ASSETS;
}

// Shown under --help: what the keys and the mouse do in the window.
constexpr const char* kControls = R"(Controls in the window:
  mouse                  look around (Tab captures the cursor, Tab again frees it)
  left button            fire
  right button           raise the scope to its first zoom step, or lower it
  wheel, + and -         zoom in or out one step while the scope is up
  W A S D, arrows        move on the vantage point
  Space                  jump
  Shift (hold)           hold your breath: the scope steadies
  R                      reload
  Q                      next rifle
  Z X C V                move the aim offset down, up, left, right
  Escape                 pause, and again to resume; on the results screen: quit
The on-screen buttons work with the mouse as well.
)";

// Checks what CLI11 cannot: ranges, finiteness and options that only mean something together.
// Returns the message for the user, or an empty string.
std::string checkOptions(const CLI::App& cli, const app::LaunchSettings& s) {
  // Asks whether the option was typed at all, so that a default value outside a range below is not
  // reported as the user's mistake.
  auto given = [&](const char* name) { return cli.count(name) > 0; };
  if (given("--frames") && (s.frames < 1 || s.frames > app::kMaxFrames))
    return "--frames must be a whole number from 1 to " + std::to_string(app::kMaxFrames);
  if (given("--frame-length") && !(std::isfinite(s.frameLength) && s.frameLength > 0 && s.frameLength <= 1))
    return "--frame-length must be a number of seconds above 0 and at most 1";
  if (given("--seconds")) {
    if (!(std::isfinite(s.seconds) && s.seconds > 0))
      return "--seconds must be a number of seconds above 0";
    // The frame length divides here, so it has to pass its own check first; a given length of 0
    // has already returned. With 60 seconds at 1/60 the quotient is about 3600 frames, which is
    // compared with kMaxFrames.
    if (s.seconds / s.frameLength > static_cast<double>(app::kMaxFrames))
      return "--seconds is too long: at most " + std::to_string(app::kMaxFrames) + " frames may run";
  }
  if (given("--frames") && given("--seconds")) return "give --frames or --seconds, not both";
  if (given("--level")) {
    // A level typed with hunter, survival or no mode at all is refused rather than ignored. The
    // spelling of the mode itself is not judged here.
    if (s.mode != "campaign") return "--level needs --mode campaign";
    if (s.level < 1 || s.level > 30) return "--level must be from 1 to 30";
  }
  if (given("--rifle") && (s.rifle < 0 || s.rifle > 4)) return "--rifle must be from 0 to 4";
  if (given("--width") && (s.width < 16 || s.width > 16384)) return "--width must be from 16 to 16384 pixels";
  if (given("--height") && (s.height < 16 || s.height > 16384)) return "--height must be from 16 to 16384 pixels";
  return {};
}

}  // namespace

// Options are settled first, from the command line or from a replay, because the world's
// configuration is built from them; then come the world, its systems, the content and the first
// scene, and last the window loop or the headless one. Input that cannot be used before the run
// returns 2, a report or recording that cannot be written returns 1, and otherwise the run's own
// code is passed on.
int main(int argc, char** argv) {
  CLI::App cli{"A first-person sniper game"};
  cli.footer(kControls);
  app::LaunchSettings s;
  // Set before parsing, so it stands when --scene is absent; cli.count("--scene") later tells this
  // default from a scene the user named.
  s.scene = content::kFirstScene;
  std::string dataDir, scriptPath, reportPath, screenshot, catalogueUrl, recordPath, replayPath;
  bool bench = false;
  cli.add_flag("--headless", s.headless, "Run without a window");
  cli.add_option("--scene", s.scene, "Scene to start in");
  cli.add_option("--frames", s.frames, "Frames to run, then exit");
  cli.add_option("--seconds", s.seconds, "Seconds to run, then exit (game frames in a headless run)");
  cli.add_option("--frame-length", s.frameLength, "Headless frame length in seconds (default 1/60)");
  cli.add_option("--seed", s.seed, "Seed of the random generator");
  cli.add_option("--data-dir", dataDir, "Folder of the save file and preferences");
  cli.add_option("--script", scriptPath, "Scripted input file")->check(CLI::ExistingFile);
  cli.add_option("--report", reportPath, "Write a JSON report here at exit");
  cli.add_option("--mode", s.mode, "Start a mission: campaign, hunter or survival");
  cli.add_option("--level", s.level, "Campaign level 1-30 (with --mode campaign)");
  cli.add_option("--rifle", s.rifle, "Rifle index 0-4");
  cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame here (window only)");
  cli.add_option("--width", s.width, "Window width in pixels");
  cli.add_option("--height", s.height, "Window height in pixels");
  cli.add_flag("--bench", bench, "Report frame times at exit (window only)");
  cli.add_option("--catalogue,--catalogue-url", catalogueUrl,
                 "Address of the shop catalogue server (http://HOST:PORT, or the whole catalogue URL)");
  float catalogueTimeout = 10.0f;
  cli.add_option("--catalogue-timeout", catalogueTimeout, "Seconds the shop waits for its catalogue")
      ->check(CLI::Range(0.1f, 600.0f));
  cli.add_option("--record", recordPath, "Write a recording of the run here (seed, frames, input)");
  cli.add_option("--replay", replayPath, "Play a recording back exactly, checking every frame (in the window too)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a kind of ParseError in CLI11, so it must be caught first; in the
    // other order --help would print as an error and return 2.
    std::printf("%s", cli.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "sniper: %s\nRun 'sniper --help' for the options.\n", app::clipForEcho(e.what()).c_str());
    return 2;
  }
  // Runs before a file is opened or a folder touched, so a rejected command line leaves nothing
  // behind.
  if (auto err = checkOptions(cli, s); !err.empty()) {
    std::fprintf(stderr, "sniper: %s\n", err.c_str());
    return 2;
  }

  // A replay brings its own launch choices, input and starting data folder.
  app::Recording replay;
  std::filesystem::path replayData;
  if (!replayPath.empty()) {
    if (!scriptPath.empty() || !recordPath.empty()) {
      std::fprintf(stderr, "sniper: --replay plays its own input; it takes no --script or --record\n");
      return 2;
    }
    std::string err;
    if (!app::loadRecording(replayPath, replay, err)) {
      std::fprintf(stderr, "sniper: %s\n", app::clipForEcho(err).c_str());
      return 2;
    }
    // A missing key yields an empty string. For level, rifle and seed that makes the conversions
    // below throw, which ends in the error message; a missing mode or scene simply stays empty.
    auto setting = [&](const char* key) {
      auto it = replay.settings.find(key);
      return it == replay.settings.end() ? std::string() : it->second;
    };
    // From here the recording's choices replace any --mode, --scene, --level, --rifle or --seed
    // typed beside --replay.
    s.mode = setting("mode");
    s.scene = setting("scene");
    try {
      s.level = std::stoi(setting("level"));
      s.rifle = std::stoi(setting("rifle"));
      s.seed = static_cast<std::uint32_t>(std::stoul(setting("seed")));
    } catch (const std::exception&) {
      std::fprintf(stderr, "sniper: %s lacks its launch choices\n", replayPath.c_str());
      return 2;
    }
    // The process id in the name keeps two replays running at once out of each other's files. With
    // --data-dir the recorded files go into the named folder instead.
    replayData = dataDir.empty() ? std::filesystem::temp_directory_path() /
                                       ("sniper-replay-" + std::to_string(::getpid()))
                                 : std::filesystem::path(dataDir);
    std::error_code ec;
    // Process ids are reused, so a folder of this name may be left from an earlier run, and its
    // files would mix with the recorded ones. A folder the user named is not emptied here.
    if (dataDir.empty()) std::filesystem::remove_all(replayData, ec);
    if (!app::restoreDataFolder(replayData, replay, err)) {
      std::fprintf(stderr, "sniper: %s\n", err.c_str());
      return 2;
    }
    // Handing the folder over through dataDir lets the configuration below treat a replay like a
    // run with --data-dir.
    dataDir = replayData.string();
  }

  app::ScriptParse script;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath);
    std::stringstream ss;
    ss << in.rdbuf();
    // Copying through rdbuf() leaves the state of `in` as the open set it, so this catches a file
    // that could not be opened. An empty file passes and goes to the parser as empty text.
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "sniper: cannot read the script %s\n", scriptPath.c_str());
      return 2;
    }
    script = app::parseScript(ss.str());
    if (!script.error.empty()) {
      std::fprintf(stderr, "sniper: %s: %s\n", scriptPath.c_str(), script.error.c_str());
      return 2;
    }
  }

  engine::WorldConfig cfg;
  // Read only after the replay branch, so a replay runs with its recorded seed.
  cfg.seed = s.seed;
  cfg.paths.persistentData = dataDir.empty() ? engine::defaultPersistentDataPath() : std::filesystem::path(dataDir);
  cfg.paths.streamingAssets = assetsDir();
  app::Recording recording;
  app::RecordingWriter recordingFile;
  if (!recordPath.empty()) {
    // Opened now, not after an hour of play that would be lost; written as the run goes.
    std::string err;
    if (!recordingFile.open(recordPath, err)) {
      std::fprintf(stderr, "sniper: %s\n", app::clipForEcho(err).c_str());
      return 2;
    }
    // The recording keeps a pointer to this local writer, which therefore has to stay in place
    // until saveRecording closes it.
    recording.writer = &recordingFile;
    // Taken before the world is built, so the recording holds the files the run started from and
    // not ones it changed.
    app::captureDataFolder(cfg.paths.persistentData, recording);
  }
  engine::World world(std::move(cfg));
  // A replay's fresh data folder goes when the run ends, however it ends.
  struct RemoveAtExit {
    std::filesystem::path folder;
    // Runs on each later return from main, including the failed scene load. An empty path marks a
    // folder that must stay, and errors go to ec because a destructor must not throw.
    ~RemoveAtExit() {
      std::error_code ec;
      if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
  } replayFolder{!replayPath.empty() && cli.count("--data-dir") == 0 ? replayData : std::filesystem::path()};
  // Systems in stepping order: physics, then animation/audio/UI/touch, then navigation.
  engine::PhysicsWorld::of(world);
  engine::installPresentationSystems(world);
  engine::NavSystem::of(world);
  content::registerAll(world);

  if (!catalogueUrl.empty()) content::setCatalogueAddress(catalogueUrl);
  content::setCatalogueTimeout(catalogueTimeout);
  // Built after the replay branch, so these are the recorded choices when a replay plays.
  content::LaunchOptions launch{s.mode, s.level, s.rifle};
  if (auto err = content::applyLaunchOptions(world, launch); !err.empty()) {
    std::fprintf(stderr, "sniper: %s\n", err.c_str());
    return 2;
  }
  if (!replayPath.empty()) {
    // Has to come before the two lines below, which read the screen size back from the world.
    // Width and height are decided separately: --width alone still takes the recorded height.
    app::applyRecordedSettings(world, replay);
    // Shown in a window of the size it was recorded at, unless asked otherwise.
    if (cli.count("--width") == 0) s.width = static_cast<int>(world.gui().screenSize.x);
    if (cli.count("--height") == 0) s.height = static_cast<int>(world.gui().screenSize.y);
  }
  // Called with the code of a finished run. A recording that cannot be closed turns 0 into 1, but
  // a run that already failed with 2 still returns 2, so the first failure is the one reported.
  auto saveRecording = [&](int code) {
    if (recordPath.empty()) return code;
    std::string err;
    if (!recordingFile.close(recording, err)) {
      std::fprintf(stderr, "sniper: %s\n", err.c_str());
      if (code == 0) code = 1;
    }
    return code;
  };
  // A mission chosen on the command line starts in the gameplay scene unless a scene is named.
  if (!s.mode.empty() && cli.count("--scene") == 0 && replayPath.empty()) s.scene = "GameplayScene";
  // Filled in after the scene has been chosen, so the recording names the scene that is really
  // loaded. These are the same five keys that the replay branch reads back, so both lists must
  // change together.
  if (!recordPath.empty())
    recording.settings = {{"mode", s.mode},
                          {"level", std::to_string(s.level)},
                          {"rifle", std::to_string(s.rifle)},
                          {"scene", s.scene},
                          {"seed", std::to_string(s.seed)}};
  if (!world.loadSceneNow(s.scene)) {
    std::fprintf(stderr, "sniper: no scene named '%s'\n", app::clipForEcho(s.scene).c_str());
    return 2;
  }

  const std::int64_t frameLimit = app::frameLimit(s.frames, s.seconds, s.frameLength);
  if (!s.headless) {
#ifdef SNIPER_HAS_WINDOW
    app::WindowOptions wo;
    wo.width = s.width;
    wo.height = s.height;
    wo.screenshotPath = screenshot;
    wo.frames = s.frames > 0 ? s.frames : 0;
    // Without a screenshot frames last real time, so --seconds ends the run by the clock.
    if (s.seconds > 0) {
      if (screenshot.empty()) wo.realSeconds = s.seconds;
      else wo.frames = static_cast<int>(frameLimit);
    }
    wo.bench = bench;
    // The script plays into the window as it does headless; a script error ends the run with 2.
    app::ScriptPlayer windowScript(script.actions);
    // Outlives the window loop: the callback below overwrites it each frame, and the text it last
    // held decides the exit code afterwards.
    std::string scriptError;
    std::int64_t windowFrames = 0;
    wo.beforeFrame = [&](engine::World& w, double realSeconds, std::vector<app::ScriptAction>* applied) {
      // Counted before the script is applied, so the frame on which the script quits or fails is
      // in the report's total too.
      ++windowFrames;
      scriptError = windowScript.apply(w, realSeconds, applied);
      return scriptError.empty() && !windowScript.quitRequested();
    };
    wo.screenshotsDue = [&] { return windowScript.takeScreenshots(); };
    // Both pointers refer to locals of main, which remain valid throughout runWindow.
    if (!recordPath.empty()) wo.record = &recording;
    if (!replayPath.empty()) wo.replay = &replay;
    int code = app::runWindow(wo, world);
    const bool ran = code != app::kWindowNoDisplay && code != app::kWindowNoGl;
    // A window that never opened ran no frame: the headless run that follows records instead.
    if (ran) code = saveRecording(code);
    // Written even when the run ended with an error, as long as the window opened. The recording
    // is closed before this, since a failed report returns at once.
    if (code != app::kWindowNoDisplay && code != app::kWindowNoGl && !reportPath.empty()) {
      std::string reportError;
      if (!app::writeReport(reportPath, app::buildReport(world, windowFrames), reportError)) {
        std::fprintf(stderr, "sniper: %s\n", reportError.c_str());
        return 1;
      }
    }
    // A script error outranks the code from the window loop, but a report that could not be
    // written has already returned 1.
    if (!scriptError.empty()) {
      std::fprintf(stderr, "sniper: %s\n", scriptError.c_str());
      return 2;
    }
    // A replay's result counts only when nothing else failed, and saveFailureCode is asked last,
    // when the code is still 0.
    if (ran && code == 0) code = wo.replayStatus;
    if (ran) return code == 0 ? app::saveFailureCode(world) : code;
    std::fprintf(stderr, "sniper: no display or no OpenGL 3.3 here; running headless\n");
#else
    std::fprintf(stderr, "sniper: this build has no window; running headless\n");
#endif
  }
  // The window's player was given the actions without a move, so they are still here when a window
  // could not open and the run falls through to headless.
  app::ScriptPlayer player(std::move(script.actions));
  app::HeadlessOptions ho{frameLimit, s.frameLength, reportPath};
  if (!recordPath.empty()) {
    app::recordSettings(world, recording);
    ho.record = &recording;
  }
  if (!replayPath.empty()) ho.replay = &replay;
  // The argument is evaluated first, so the recording is closed only after the headless run has
  // finished.
  return saveRecording(app::runHeadless(world, ho, player));
}
