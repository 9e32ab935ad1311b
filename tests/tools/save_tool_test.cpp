// save-tool as a user runs it: new, dump and set on real files, and its refusals.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/progression/save_load_manager.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The built program itself, so these tests cover its argument handling and exit status too.
const fs::path kTool = fs::path(SNIPER_BUILD_DIR) / "tools" / "save-tool";

fs::path fixture(const std::string& name) { return fs::path(SNIPER_SOURCE_DIR) / "tests" / "fixtures" / "save" / name; }

Bytes readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One finished run; status stays -1 when the tool did not exit by itself, for instance when a
// signal ended it.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a tool.
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::path(SNIPER_BUILD_DIR) / "test-scratch" / ("save-tool-" + std::to_string(getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The command goes through a shell and args is pasted in as it is, so callers quote what needs
  // it; file() returns its path already quoted. popen reads just one stream, so stderr goes to a
  // file and is read once the tool has ended.
  ToolRun tool(const std::string& args) {
    const fs::path errFile = dir_ / "stderr.txt";
    ToolRun r;
    // The pclose deleter closes the pipe if reading throws. On the normal path release() hands the
    // stream to the explicit pclose below, which closes it once and yields the exit status.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        popen(("'" + kTool.string() + "' " + args + " 2>'" + errFile.string() + "'").c_str(), "r"), pclose);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) r.out.append(buffer, n);
    const int status = pclose(pipe.release());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes err = readBytes(errFile);
    r.err.assign(err.begin(), err.end());
    return r;
  }
  std::string file(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  fs::path dir_;
};

TEST_F(SaveToolTest, NewWritesTheDefaultRecordAndWillNotReplaceAFileUnforced) {
  EXPECT_EQ(tool("new " + file("save")).status, 0);
  EXPECT_EQ(readBytes(dir_ / "save"), readBytes(fixture("a_default.bin")));

  // A varied record makes the two outcomes differ: the refusal must keep its bytes, and --force
  // must turn them into the default ones.
  fs::copy_file(fixture("b_varied.bin"), dir_ / "varied");
  const ToolRun refused = tool("new " + file("varied"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("--force"), std::string::npos);
  EXPECT_EQ(readBytes(dir_ / "varied"), readBytes(fixture("b_varied.bin")));
  EXPECT_EQ(tool("new " + file("varied") + " --force").status, 0);
  EXPECT_EQ(readBytes(dir_ / "varied"), readBytes(fixture("a_default.bin")));
}

TEST_F(SaveToolTest, DumpPrintsEveryFieldAsJson) {
  fs::copy_file(fixture("b_varied.bin"), dir_ / "varied");
  const ToolRun r = tool("dump " + file("varied"));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j.size(), 16u);
  // This and the next value are the two ends of the 32-bit range. The LL suffix is there because
  // 2147483648 does not fit an int before the minus sign is applied.
  EXPECT_EQ(j["balance"], 2147483647);
  EXPECT_EQ(j["TotalScore"], -2147483648LL);
  EXPECT_EQ(j["survivalRecord"], 95.5);
  // Compared as a double, this fails if the tool merely widens the float, which would give about
  // 0.00100000005.
  EXPECT_EQ(j["huntingRecord"], 0.001);
  EXPECT_EQ(j["maxReloadTimeUpgrade"], -2);
  ASSERT_EQ(j["carData"].size(), 5u);
  EXPECT_EQ(j["carData"][4]["GunId"], 41);
  EXPECT_EQ(j["carData"][4]["Reloadtimeupgradecount"], 132);
  EXPECT_EQ(j["carData"][1]["unlocked"], false);
  EXPECT_EQ(j["carData"][2]["unlocked"], true);
  // The nine fields count the unlocked flag along with the whole numbers.
  EXPECT_EQ(j["carData"][0].size(), 9u);
}

TEST_F(SaveToolTest, DumpOfAnUnreadableOrMissingFileSaysWhyAndFails) {
  fs::copy_file(fixture("m_dangling_ref.bin"), dir_ / "damaged");
  const ToolRun damaged = tool("dump " + file("damaged"));
  EXPECT_EQ(damaged.status, 1);
  // The reason goes to stderr alone, so a script reading stdout never gets half a record.
  EXPECT_TRUE(damaged.out.empty());
  EXPECT_NE(damaged.err.find("object id 99 is referenced but never defined"), std::string::npos) << damaged.err;

  const ToolRun missing = tool("dump " + file("absent"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
}

TEST_F(SaveToolTest, SetChangesOnlyTheNamedFields) {
  ASSERT_EQ(tool("new " + file("save")).status, 0);
  // One command mixes a whole number, a flag, a fraction and a negative count, two of them inside
  // car entries.
  const ToolRun r = tool("set " + file("save") + " balance=500 carData[2].unlocked=true survivalRecord=12.5 "
                         "carData[4].ZoomupgradeCount=-3");
  ASSERT_EQ(r.status, 0) << r.err;
  auto loaded = SaveLoadManager::LoadDataFrom(dir_ / "save");
  // Starts from the same default record that new wrote, so the comparison also catches a change to
  // a field that was not named.
  GameData expected;
  expected.balance = 500;
  expected.survivalRecord = 12.5f;
  expected.carData[2].unlocked = true;
  expected.carData[4].ZoomupgradeCount = -3;
  EXPECT_EQ(*loaded, expected);
  EXPECT_FALSE(fs::exists(dir_ / "save.saving"));
}

TEST_F(SaveToolTest, SetRefusesWrongFieldsAndValuesAndWritesNothing) {
  ASSERT_EQ(tool("new " + file("save")).status, 0);
  const Bytes before = readBytes(dir_ / "save");
  // Each pair is a bad assignment and a part of the message it must cause. 99999999999 is all
  // digits but beyond 32 bits, and the last case has no equals sign.
  const std::pair<const char*, const char*> cases[] = {
      {"colour=red", "no field \"colour\""},
      {"balance=lots", "not a whole number"},
      {"balance=99999999999", "not a whole number"},
      {"carData[9].unlocked=true", "no rifle entry 9"},
      {"carData[1].unlocked=maybe", "true or false"},
      {"carData[1].paint=1", "CarData has no field"},
      {"balance", "not field=value"},
  };
  for (const auto& [assignment, reason] : cases) {
    SCOPED_TRACE(assignment);
    // The valid Diamonds=9 comes first, so a tool that saved before checking the rest would change
    // the file's bytes.
    const ToolRun r = tool("set " + file("save") + " Diamonds=9 '" + assignment + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(dir_ / "save"), before);
  }
}

}  // namespace
