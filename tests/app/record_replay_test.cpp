// `--record` and `--replay`: a scripted Campaign mission with a kill camera is recorded, and its
// replay gives the same report; a recording that no longer matches the game is caught at its frame.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/services.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int run(const std::string& args, const fs::path& out) {
  const std::string cmd = std::string("'") + SNIPER_APP_PATH + "' " + args + " > '" + out.string() + "' 2>&1";
  return WEXITSTATUS(std::system(cmd.c_str()));
}

json readJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in, nullptr, false);
}

std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing_support::makeTempDir("sniper-replay"); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(RecordReplay, AKillCameraMissionReplaysToTheSameReport) {
  // The rifle refuses to fire without a network connection (as the game sees it).
  const bool canFire = engine::SystemDevice().networkReachable();
  const fs::path data = dir / "data", script = dir / "s.txt", rec = dir / "run.rec";
  // A first start leaves a save file, which the recording then carries.
  ASSERT_EQ(run("--headless --mode campaign --level 1 --frames 1 --data-dir '" + data.string() + "'", dir / "o0"), 0);
  std::ofstream(script) << "at 0.5 tap ok\nat 1 aim Smuggler/Head\nat 1 hold Fire1\nat 1.2 release Fire1\n"
                           "at 2 axis Mouse X 0.5\nat 2.5 axis Mouse X 0\nat 3 press Escape\nat 3.5 press Escape\n"
                           "at 7 quit\n";
  ASSERT_EQ(run("--headless --mode campaign --level 1 --seconds 10 --seed 7 --data-dir '" + data.string() +
                    "' --script '" + script.string() + "' --report '" + (dir / "a.json").string() + "' --record '" +
                    rec.string() + "'",
                dir / "o1"),
            0)
      << readText(dir / "o1");
  const json original = readJson(dir / "a.json");
  ASSERT_FALSE(original.is_discarded());
  if (canFire) {
    EXPECT_EQ(original["state"]["killCamera"]["started"], 1) << original["state"]["killCamera"].dump();
  }
  const std::string recording = readText(rec);
  EXPECT_NE(recording.find(" Saved GameData\n"), std::string::npos) << "the starting save travels with it";
  EXPECT_NE(recording.find("set seed 7"), std::string::npos);

  // Replayed into its own folder (the original's is left alone), frame by frame.
  const std::string before = readText(data / "Saved GameData");
  ASSERT_EQ(run("--headless --replay '" + rec.string() + "' --report '" + (dir / "b.json").string() + "'", dir / "o2"), 0)
      << readText(dir / "o2");
  const json replayed = readJson(dir / "b.json");
  EXPECT_EQ(replayed, original) << "the replay's report differs";
  EXPECT_EQ(readText(data / "Saved GameData"), before);

  // A recording that the game no longer follows is caught at the first frame that differs.
  std::string tampered = recording;
  std::size_t at = 0;
  for (int i = 0; i < 100; ++i) at = tampered.find("\nframe ", at + 1);
  const std::size_t hashAt = tampered.rfind(' ', tampered.find('\n', at + 1));
  tampered.replace(hashAt + 1, tampered.find('\n', at + 1) - hashAt - 1, "12345");
  std::ofstream(dir / "bad.rec") << tampered;
  EXPECT_EQ(run("--headless --replay '" + (dir / "bad.rec").string() + "'", dir / "o3"), 3);
  EXPECT_NE(readText(dir / "o3").find("replay: frame 100 went another way"), std::string::npos) << readText(dir / "o3");
}

int frameLines(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("\nframe "); at != std::string::npos; at = text.find("\nframe ", at + 1)) ++n;
  return n;
}

// The recording is written as the run goes: a run killed outright (as a crash would end it)
// leaves every frame it finished, and that much replays.
TEST_F(RecordReplay, AKilledRunLeavesARecordingThatReplays) {
  const fs::path rec = dir / "killed.rec";
  const std::string cmd = std::string("'") + SNIPER_APP_PATH + "' --headless --mode hunter --frames 100000000 --data-dir '" +
                          (dir / "data").string() + "' --record '" + rec.string() + "' > /dev/null 2>&1 & echo $!";
  FILE* shell = ::popen(cmd.c_str(), "r");
  ASSERT_TRUE(shell);
  long pid = 0;
  ASSERT_EQ(std::fscanf(shell, "%ld", &pid), 1);
  ::pclose(shell);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (frameLines(readText(rec)) < 30 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  // Gone, or a zombie nobody reaps yet (which writes nothing either): at most a few seconds.
  for (int i = 0; i < 300 && ::kill(static_cast<pid_t>(pid), 0) == 0; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (stat >> pidText >> name >> state && state == "Z") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const int finished = frameLines(readText(rec));
  ASSERT_GE(finished, 30);

  ASSERT_EQ(run("--headless --replay '" + rec.string() + "' --report '" + (dir / "r.json").string() + "'", dir / "o"), 0)
      << readText(dir / "o");
  EXPECT_EQ(readJson(dir / "r.json")["frames"], finished);

  // A last line cut short is left out; the frames before it still replay.
  std::string cut = readText(rec);
  cut += "frame 0x1.1111";
  std::ofstream(dir / "cut.rec") << cut;
  EXPECT_EQ(run("--headless --replay '" + (dir / "cut.rec").string() + "' --report '" + (dir / "c.json").string() + "'",
                dir / "o"),
            0)
      << readText(dir / "o");
  EXPECT_EQ(readJson(dir / "c.json")["frames"], finished);
}

TEST_F(RecordReplay, DamagedOrMisusedRecordingsAreRefused) {
  std::ofstream(dir / "junk.rec") << "hello\n";
  std::ofstream(dir / "cut.rec") << "sniper-recording 1\nset mode \nframe zzz 1\n";
  const std::pair<std::string, const char*> cases[] = {
      {"--replay '" + (dir / "junk.rec").string() + "'", "is not a recording"},
      {"--replay '" + (dir / "cut.rec").string() + "'", "line 3: a damaged frame"},
      {"--replay '" + dir.string() + "'", "is not a recording file"},
      {"--replay '" + (dir / "junk.rec").string() + "' --script '" + (dir / "junk.rec").string() + "'", "takes no --script"},
      {"--headless --scene Empty --frames 1 --record '" + (dir / "no" / "x.rec").string() + "'", "cannot write the recording"},
  };
  for (const auto& [args, want] : cases) {
    SCOPED_TRACE(args);
    EXPECT_EQ(run(args, dir / "out"), 2);
    EXPECT_NE(readText(dir / "out").find(want), std::string::npos) << readText(dir / "out");
  }
}

}  // namespace
