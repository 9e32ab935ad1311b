// `--record` and `--replay` across the window and headless runs: a window recording (real frame
// lengths, device input) replays headless to the same state frame by frame, and a headless one
// replays in the window; there too a recording the game no longer follows is caught.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/required_group.h"
#include "support/world_fixture.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RecordReplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::ensureDisplay(&why)) SNIPER_SKIP_GROUP("window", why);
    dir = testing_support::makeTempDir("sniper-replay-window");
    std::ofstream(dir / "s.txt") << "at 0.2 tap ok\nat 0.4 aim Smuggler/Head\nat 0.4 hold Fire1\nat 0.5 release Fire1\n"
                                    "at 0.6 axis Mouse X 0.5\nat 0.8 axis Mouse X 0\nat 0.9 press Escape\n"
                                    "at 1.1 press Escape\nat 1.4 quit\n";
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  int run(const std::string& args) {
    // The GL driver leaks at exit and is unloaded before the leak check can be told so: window
    // runs go without it, headless ones keep it.
    const bool window = args.find("--headless") == std::string::npos;
    const std::string cmd = std::string(window ? "ASAN_OPTIONS=detect_leaks=0 " : "") + "ALSOFT_DRIVERS=null '" +
                            SNIPER_APP_PATH + "' " + args + " > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
  }
  json report(const char* name) {
    std::ifstream in(dir / name);
    return json::parse(in, nullptr, false);
  }
  // The window's own log lines (its sound device) aside, the reports must be the same.
  static void expectSameRun(json a, json b) {
    ASSERT_FALSE(a.is_discarded());
    ASSERT_FALSE(b.is_discarded());
    auto scriptLines = [](const json& r) {
      std::vector<std::string> out;
      for (const auto& l : r["log"]) {
        const std::string text = l.get<std::string>();
        if (text.rfind("script:", 0) == 0) out.push_back(text);
      }
      return out;
    };
    EXPECT_EQ(scriptLines(a), scriptLines(b));
    EXPECT_FALSE(scriptLines(a).empty());
    a.erase("log");
    b.erase("log");
    EXPECT_EQ(a, b);
  }
  fs::path dir;
};

TEST_F(RecordReplayWindow, AWindowRecordingReplaysHeadlessFrameByFrame) {
  ASSERT_EQ(run("--mode campaign --level 1 --seconds 20 --seed 3 --data-dir '" + (dir / "data").string() +
                "' --script '" + (dir / "s.txt").string() + "' --record '" + (dir / "w.rec").string() +
                "' --report '" + (dir / "a.json").string() + "'"),
            0)
      << readText(dir / "out.txt");
  const std::string rec = readText(dir / "w.rec");
  EXPECT_NE(rec.find("\nset mouseAndKeyboard 1\n"), std::string::npos);
  EXPECT_NE(rec.find(" screen "), std::string::npos) << "the window's size is an event";
  EXPECT_NE(rec.find(" set-axis 0x0p+0 Mouse ScrollWheel\n"), std::string::npos) << "the devices' writes are kept";
  // Frames last what the clock said, not a fixed 1/60 s (a slow build under load makes few of them).
  std::set<std::string> lengths;
  int frames = 0;
  std::istringstream lines(rec);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("frame ", 0) == 0) {
      lengths.insert(line.substr(6, line.find(' ', 6) - 6));
      ++frames;
    }
  ASSERT_GE(frames, 2);
  EXPECT_GE(lengths.size(), 2u);

  ASSERT_EQ(run("--headless --replay '" + (dir / "w.rec").string() + "' --report '" + (dir / "b.json").string() + "'"), 0)
      << readText(dir / "out.txt");
  expectSameRun(report("a.json"), report("b.json"));

  // A frame whose hash no longer matches (the last) ends the window replay with status 3 and names it.
  std::string bad = rec;
  std::size_t at = 0;
  for (int i = 0; i < frames; ++i) at = bad.find("\nframe ", at + 1);
  const std::size_t end = bad.find('\n', at + 1), hashAt = bad.rfind(' ', end);
  bad.replace(hashAt + 1, end - hashAt - 1, "42");
  std::ofstream(dir / "bad.rec") << bad;
  EXPECT_EQ(run("--replay '" + (dir / "bad.rec").string() + "' --screenshot '" + (dir / "bad.png").string() + "'"), 3);
  EXPECT_NE(readText(dir / "out.txt").find("replay: frame " + std::to_string(frames) + " went another way"), std::string::npos)
      << readText(dir / "out.txt");
}

TEST_F(RecordReplayWindow, AHeadlessRecordingReplaysInTheWindow) {
  ASSERT_EQ(run("--headless --mode campaign --level 1 --seconds 20 --seed 3 --data-dir '" + (dir / "data").string() +
                "' --script '" + (dir / "s.txt").string() + "' --record '" + (dir / "h.rec").string() +
                "' --report '" + (dir / "a.json").string() + "'"),
            0)
      << readText(dir / "out.txt");
  // Off screen the frames run as fast as they go; the picture is the last frame's.
  ASSERT_EQ(run("--replay '" + (dir / "h.rec").string() + "' --report '" + (dir / "b.json").string() +
                "' --screenshot '" + (dir / "last.png").string() + "'"),
            0)
      << readText(dir / "out.txt");
  expectSameRun(report("a.json"), report("b.json"));
  EXPECT_TRUE(fs::exists(dir / "last.png"));

}

}  // namespace
