#pragma once

// Shared by the save-codec tests: fixture files, the .NET peer, and the save record written and
// printed the way the peer prints it, so that our reading can be compared line by line.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/nrbf/graph.h"

namespace nrbf_test {

std::filesystem::path fixtureDir();  // the shared save fixtures (read-only)
std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh empty folder under the build tree for one test.
std::filesystem::path scratchDir(const std::string& name);

// The peer's folder (nrbftool.exe, GameCode.dll, samples/), built once under a lock because
// tests run in parallel processes; nullopt when Mono is not installed.
std::optional<std::filesystem::path> dotnetPeer();

struct CommandResult {
  int status = -1;
  std::string out;
};
CommandResult run(const std::string& command);  // stdout and stderr together

struct TestCar {
  std::array<std::int32_t, 8> counts{};  // GunId to Reloadtimeupgradecount
  bool unlocked = false;
};

// The save record as the peer's GameCode.cs declares it.
struct TestRecord {
  std::array<std::int32_t, 5> head{100, 1, 0, 1, 0};  // balance .. selectedCar
  float survivalRecord = 0;
  float huntingRecord = 0;
  std::array<std::int32_t, 8> limits{0, 3, 3, 3, 3, 3, 3, 3};  // DamageUpgradeCount .. maxReloadTimeUpgrade
  std::optional<std::vector<std::optional<TestCar>>> cars;  // nullopt: a null array
};

TestRecord defaultRecord();
nrbf::Graph recordGraph(const TestRecord& record,
                        const std::string& library = "GameCode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");

// What `nrbftool.exe read` prints for a graph whose root is a GameData.
std::string describeRecord(const nrbf::Graph& graph);

}  // namespace nrbf_test
