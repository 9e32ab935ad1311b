// The `sniper --headless` program end to end: runs, exits, writes its report.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/world_fixture.h"

namespace {

// Gives the program's exit code. The arguments go to the shell unquoted, so paths passed here must
// not contain spaces. Error output is dropped; runCapturing is the variant that keeps it.
int run(const std::string& args) {
  std::string cmd = std::string(SNIPER_APP_PATH) + " " + args + " 2>/dev/null";
  return WEXITSTATUS(std::system(cmd.c_str()));
}

TEST(Headless, EmptySceneRunsSixHundredFramesAndWritesTheReport) {
  auto dir = testing_support::makeTempDir("headless");
  auto report = dir / "r.json";
  auto t0 = std::chrono::steady_clock::now();
  // An ASSERT, since everything below reads the report and makes sense only if the run succeeded.
  ASSERT_EQ(run("--headless --scene Empty --frames 600 --data-dir " + dir.string() + " --report " + report.string()), 0);
  auto elapsed = std::chrono::steady_clock::now() - t0;
  (void)elapsed;  // speed is measured by the benchmarks, not here
  std::ifstream in(report);
  auto j = nlohmann::json::parse(in);
  EXPECT_EQ(j["scene"], "Empty");
  EXPECT_EQ(j["frames"], 600);
  // 600 frames make 10 seconds, so a run without --frame-length steps 1/60 s per frame, however
  // long it really took.
  EXPECT_NEAR(j["time"].get<double>(), 10.0, 1e-3);
  EXPECT_EQ(j["timeScale"], 1.0);
  EXPECT_TRUE(j["log"].is_array());
  EXPECT_TRUE(j["state"].is_object());
  std::filesystem::remove_all(dir);
}

// Two refused runs, then a good one with the same script file rewritten, which shows that the
// status 2 came from the script's content and not from the way it was passed.
TEST(Headless, BadScriptOrSceneFailsWithUsageCode) {
  auto dir = testing_support::makeTempDir("headless");
  auto script = dir / "s.txt";
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // program starts.
  std::ofstream(script) << "at 1 dance\n";
  EXPECT_EQ(run("--headless --frames 5 --data-dir " + dir.string() + " --script " + script.string()), 2);
  EXPECT_EQ(run("--headless --frames 5 --data-dir " + dir.string() + " --scene Nowhere"), 2);
  std::ofstream(script, std::ios::trunc) << "at 0.1 quit\n";
  auto report = dir / "r.json";
  EXPECT_EQ(run("--headless --frames 600 --data-dir " + dir.string() + " --script " + script.string() +
                " --report " + report.string()),
            0);
  std::ifstream in(report);
  // At 1/60 s per frame, 0.1 s is about 6 frames; the limit of 10 leaves some slack and is still
  // far from the 600 asked for.
  EXPECT_LT(nlohmann::json::parse(in)["frames"].get<int>(), 10) << "quit ends the run";
  std::filesystem::remove_all(dir);
}

struct Output {
  // Stays -1 when the program could not be started or was ended by a signal, so a crash never
  // matches an expected exit code.
  int status = -1;
  std::string text;  // stdout and stderr together
};

// Reads until the pipe closes before calling pclose, so the program can write as much as it likes
// without blocking on a full pipe.
Output runCapturing(const std::string& args) {
  Output out;
  FILE* pipe = ::popen((std::string(SNIPER_APP_PATH) + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.text.append(buf, n);
  const int status = ::pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Values that would run forever, not at all, or something else than asked are refused with
// status 2 and a message naming the option, before anything else happens.
TEST(CommandLine, BadValuesAreRefusedWithStatusTwoAndAReason) {
  auto dir = testing_support::makeTempDir("cli");
  // Each pair is the arguments and a piece of text the output must contain. Where only the option
  // name is given, the exact wording is left open.
  const std::pair<const char*, const char*> cases[] = {
      {"--mode campaign --level 31", "--level must be from 1 to 30"},
      {"--mode campaign --level 0", "--level must be from 1 to 30"},
      {"--mode campaign --level -4", "--level must be from 1 to 30"},
      {"--level 3", "--level needs --mode campaign"},
      {"--mode survival --level 3", "--level needs --mode campaign"},
      {"--seconds 1e30", "--seconds is too long"},
      {"--seconds inf", "--seconds must be"},
      {"--seconds nan", "--seconds must be"},
      {"--seconds -2", "--seconds must be"},
      {"--frames -5", "--frames must be a whole number"},
      {"--frames 0", "--frames must be a whole number"},
      {"--frames 1e30", "--frames"},
      {"--frames 99999999999", "--frames"},
      {"--frames 10 --seconds 1", "not both"},
      {"--frame-length nan", "--frame-length must be"},
      {"--frame-length 0", "--frame-length must be"},
      {"--frame-length 5", "--frame-length must be"},
      {"--seconds 1000000000 --frame-length 0.001", "--seconds is too long"},
      {"--rifle 9", "--rifle must be from 0 to 4"},
      {"--width 0", "--width must be"},
      {"--height 100000", "--height must be"},
      {"--mode pirate", "unknown mode 'pirate'"},
      {"--no-such-option", "no-such-option"},
  };
  for (const auto& [args, want] : cases) {
    SCOPED_TRACE(args);
    // The tested arguments go last, after a set that is valid by itself, so the refusal can only
    // come from them.
    auto out = runCapturing("--headless --scene Empty --data-dir " + dir.string() + " " + args);
    EXPECT_EQ(out.status, 2) << out.text;
    EXPECT_NE(out.text.find(want), std::string::npos) << out.text;
    // Keeps the answer to a wrong option short enough for the reason to stand out.
    EXPECT_LT(out.text.size(), 2000u);
  }
  // The accepted edges still run.
  for (const char* args : {"--mode campaign --level 30 --frames 1", "--mode campaign --level 1 --frames 1",
                           "--seconds 0.05", "--frame-length 1 --frames 1"}) {
    SCOPED_TRACE(args);
    // Only the status is checked: levels 1 and 30 and a frame length of 1 are the ends of their
    // ranges, next to refused values such as 0, 31 and 5.
    EXPECT_EQ(runCapturing("--headless --data-dir " + dir.string() + " " + args).status, 0);
  }
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, HelpListsTheOptionsAndTheControls) {
  auto out = runCapturing("--help");
  EXPECT_EQ(out.status, 0);
  // The trailing space in "R " makes the search want R standing at the end of a word, not merely a
  // word that begins with it.
  for (const char* want : {"--frames", "--script", "Controls", "left button", "fire", "Escape", "pause", "R ", "reload"})
    EXPECT_NE(out.text.find(want), std::string::npos) << want;
}

// A save that cannot be written must not end the run with success.
TEST(Headless, AFailedSaveEndsWithStatusOneAndSaysSo) {
  auto dir = testing_support::makeTempDir("headless-save");
  // With a plain file of this name in the way, creating a folder below it fails whatever rights
  // the test user has.
  std::ofstream(dir / "file") << "not a folder";
  const auto report = dir / "r.json";
  // The data folder would be inside a plain file: no save can be written there.
  auto out = runCapturing("--headless --scene MainMenu --frames 3 --data-dir " + (dir / "file" / "data").string() +
                          " --report " + report.string());
  // Status 1 marks a run that went through but lost its save, apart from the 2 used for bad
  // arguments.
  EXPECT_EQ(out.status, 1) << out.text;
  EXPECT_NE(out.text.find("progress was not saved"), std::string::npos) << out.text;
  std::ifstream in(report);
  // Exceptions are turned off, so a missing or broken report gives a discarded value and a plain
  // test failure on the next line.
  auto j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  bool logged = false;
  // The line may stand anywhere in the log, so one match among all entries is enough.
  for (const auto& l : j["log"]) logged |= l.get<std::string>().find("progress was not saved") != std::string::npos;
  EXPECT_TRUE(logged) << "the report's log has the line too";
  std::filesystem::remove_all(dir);
}

}  // namespace
