// The `sniper --headless` program end to end: runs, exits, writes its report.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/world_fixture.h"

namespace {

int run(const std::string& args) {
  std::string cmd = std::string(SNIPER_APP_PATH) + " " + args + " 2>/dev/null";
  return WEXITSTATUS(std::system(cmd.c_str()));
}

TEST(Headless, EmptySceneRunsSixHundredFramesAndWritesTheReport) {
  auto dir = testing_support::makeTempDir("headless");
  auto report = dir / "r.json";
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(run("--headless --scene Empty --frames 600 --data-dir " + dir.string() + " --report " + report.string()), 0);
  auto elapsed = std::chrono::steady_clock::now() - t0;
  (void)elapsed;  // speed is measured by the benchmarks, not here
  std::ifstream in(report);
  auto j = nlohmann::json::parse(in);
  EXPECT_EQ(j["scene"], "Empty");
  EXPECT_EQ(j["frames"], 600);
  EXPECT_NEAR(j["time"].get<double>(), 10.0, 1e-3);
  EXPECT_EQ(j["timeScale"], 1.0);
  EXPECT_TRUE(j["log"].is_array());
  EXPECT_TRUE(j["state"].is_object());
  std::filesystem::remove_all(dir);
}

TEST(Headless, BadScriptOrSceneFailsWithUsageCode) {
  auto dir = testing_support::makeTempDir("headless");
  auto script = dir / "s.txt";
  std::ofstream(script) << "at 1 dance\n";
  EXPECT_EQ(run("--headless --frames 5 --data-dir " + dir.string() + " --script " + script.string()), 2);
  EXPECT_EQ(run("--headless --frames 5 --data-dir " + dir.string() + " --scene Nowhere"), 2);
  std::ofstream(script, std::ios::trunc) << "at 0.1 quit\n";
  auto report = dir / "r.json";
  EXPECT_EQ(run("--headless --frames 600 --data-dir " + dir.string() + " --script " + script.string() +
                " --report " + report.string()),
            0);
  std::ifstream in(report);
  EXPECT_LT(nlohmann::json::parse(in)["frames"].get<int>(), 10) << "quit ends the run";
  std::filesystem::remove_all(dir);
}

}  // namespace
