// The persistent holder's load sequence as the game runs it at start-up, and the live record
// kept in step with the survival best time.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/engine.h"
#include "game/progression/save_load_manager.h"
#include "game/progression/singlton_class.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path fixture(const std::string& name) { return fs::path(SNIPER_SOURCE_DIR) / "tests" / "fixtures" / "save" / name; }

Bytes readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SingltonClassTest : public testing_support::WorldFixture {
 protected:
  engine::Ref<SingltonClass> createHolder(const std::string& name = "Holder") {
    return w().createObject(name)->addComponent<SingltonClass>();
  }
  GameData& live() { return *SingltonClass::Instance->data; }
  fs::path savePath() const { return dataDir() / "Saved GameData"; }
};

TEST_F(SingltonClassTest, FirstStartWritesTheDefaultFileAndStartsFromDefaults) {
  auto holder = createHolder();
  ASSERT_TRUE(SingltonClass::Instance);
  EXPECT_EQ(SingltonClass::Instance.get(), holder.get());
  EXPECT_EQ(readBytes(savePath()), readBytes(fixture("a_default.bin")));
  EXPECT_EQ(live(), GameData());
  EXPECT_EQ(live().balance, 100);
  EXPECT_TRUE(live().carData[0].unlocked);
  EXPECT_FALSE(live().carData[1].unlocked);
}

TEST_F(SingltonClassTest, AValidFileBecomesTheLiveRecordAndIsNotRewritten) {
  fs::copy_file(fixture("b_varied.bin"), savePath());
  const Bytes before = readBytes(savePath());
  createHolder();
  EXPECT_EQ(live().balance, 2147483647);
  EXPECT_EQ(live().survivalRecord, 95.5f);
  EXPECT_EQ(readBytes(savePath()), before);

  // A non-canonical boolean: any rewrite would change this byte back to 1.
  fs::copy_file(fixture("v_bool_0x02.bin"), savePath(), fs::copy_options::overwrite_existing);
  restartWorld();
  createHolder();
  EXPECT_EQ(readBytes(savePath()), readBytes(fixture("v_bool_0x02.bin")));
}

TEST_F(SingltonClassTest, OnlyTheFirstHolderIsInstanceAndSurvivesSceneLoads) {
  auto first = createHolder("First");
  auto second = createHolder("Second");
  EXPECT_EQ(SingltonClass::Instance.get(), first.get());
  EXPECT_TRUE(first->go().survivesLoads());
  EXPECT_FALSE(second->go().survivesLoads());
  ASSERT_NE(second->data, nullptr);
  EXPECT_NE(second->data, first->data);  // its own copy, which nobody uses
}

TEST_F(SingltonClassTest, AnUnreadableFileIsKeptAsideAndPlayGoesOnFromDefaults) {
  const Bytes damaged = readBytes(fixture("m_truncated.bin"));
  fs::copy_file(fixture("m_truncated.bin"), savePath());
  createHolder();
  EXPECT_EQ(live(), GameData());
  EXPECT_EQ(readBytes(dataDir() / "Saved GameData.unreadable-1"), damaged);
  EXPECT_FALSE(fs::exists(savePath()));
  bool logged = false;
  for (const auto& line : w().log().lines()) {
    logged |= line.text.find("could not be read") != std::string::npos &&
              line.text.find("Saved GameData.unreadable-1") != std::string::npos;
  }
  EXPECT_TRUE(logged);

  // The first change writes a fresh file; the damaged one stays where it was put.
  live().balance = 250;
  SaveLoadManager::SaveData(live());
  EXPECT_EQ(SaveLoadManager::LoadData()->balance, 250);
  EXPECT_EQ(readBytes(dataDir() / "Saved GameData.unreadable-1"), damaged);

  // A second damaged file does not replace the first one kept aside.
  fs::copy_file(fixture("m_dangling_ref.bin"), savePath(), fs::copy_options::overwrite_existing);
  restartWorld();
  createHolder();
  EXPECT_EQ(readBytes(dataDir() / "Saved GameData.unreadable-1"), damaged);
  EXPECT_EQ(readBytes(dataDir() / "Saved GameData.unreadable-2"), readBytes(fixture("m_dangling_ref.bin")));
}

TEST_F(SingltonClassTest, ASurvivalBestTimeReachesTheFileAndTheLiveRecord) {
  createHolder();
  EXPECT_TRUE(SaveLoadManager::SaveSurvivalRecord(42.0f));
  EXPECT_EQ(SaveLoadManager::LoadData()->survivalRecord, 42.0f);
  EXPECT_EQ(live().survivalRecord, 42.0f);

  // A shorter run changes nothing; a later purchase saves the live record with the best time.
  EXPECT_TRUE(SaveLoadManager::SaveSurvivalRecord(10.0f));
  live().balance -= 50;
  SaveLoadManager::SaveData(live());
  auto onDisk = SaveLoadManager::LoadData();
  EXPECT_EQ(onDisk->survivalRecord, 42.0f);
  EXPECT_EQ(onDisk->balance, 50);
}

TEST_F(SingltonClassTest, ASurvivalTimeWithoutAFileStoresNothingButIsKeptLive) {
  createHolder();
  fs::remove(savePath());
  EXPECT_FALSE(SaveLoadManager::SaveSurvivalRecord(30.0f));
  EXPECT_FALSE(fs::exists(savePath()));
  EXPECT_EQ(live().survivalRecord, 30.0f);
}

}  // namespace
