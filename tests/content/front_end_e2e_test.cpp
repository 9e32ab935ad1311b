// The whole path a player walks, headless, from the consent screen: main menu, shop (buy rifle 1
// and a damage upgrade), mode, level 1, a mission won by a long head shot under the kill camera,
// results, main menu; then the save file as the save tool reads it. Run once without a catalogue
// server and once with one.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/catalogue_server.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* kWalk = R"(at 0.2 tap loadnext
at 4 tap Play
at 4.5 tap NextPlayer
at 5 tap BUyButtonClick
at 5.5 tap BuyPlayer
at 6 tap openGunUpdatepannel
at 6.5 tap damagewithprice
at 7 tap backtogunselection
at 7.5 tap SelectPlayer
at 8 tap SelectCampaign
at 8.5 tap Select
at 9 tap PlayGame
at 10 tap ok
# from the tower, about 46 units: the head shot plays the kill camera after the menu path's loads
at 11 aim Smuggler/Head
at 11 hold Fire1
at 11.2 release Fire1
# the results screen shows an interstitial: close it, then back to the menu
at 21 tap CloseAd
at 22 tap mainmenu
at 24 quit
)";

std::string tool(const std::string& args) {
  const std::string cmd = SNIPER_BUILD_DIR "/tools/save-tool " + args;
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

struct Walk {
  int exit = -1;
  nlohmann::json report, save;
};

Walk walk(const std::string& extra) {
  auto dir = testing_support::makeTempDir("front-end-walk");
  const std::string save = "\"" + (dir / "Saved GameData").string() + "\"";
  tool("new " + save);
  tool("set " + save + " balance=20000");
  std::ofstream(dir / "walk.txt") << kWalk;
  const std::string cmd = std::string(SNIPER_APP_PATH) + " --headless --frames 3000 --data-dir " + dir.string() +
                          " --script " + (dir / "walk.txt").string() + " --report " + (dir / "r.json").string() + " " +
                          extra + " 2>/dev/null";
  Walk w;
  w.exit = WEXITSTATUS(std::system(cmd.c_str()));
  std::ifstream in(dir / "r.json");
  w.report = nlohmann::json::parse(in, nullptr, false);
  w.save = nlohmann::json::parse(tool("dump " + save), nullptr, false);
  fs::remove_all(dir);
  return w;
}

void expectThePath(const Walk& w) {
  ASSERT_FALSE(w.report.is_discarded());
  EXPECT_EQ(w.exit, 0);
  EXPECT_EQ(w.report["scene"], "MainMenu");
  const auto& s = w.report["state"];
  EXPECT_EQ(s["sceneHistory"], (std::vector<std::string>{"Consent", "MainMenu", "VehicleSelection", "ModeSelection",
                                                         "LevelSelection", "GameplayScene", "GameOver", "MainMenu"}));
  EXPECT_EQ(s["shop"]["currentRifle"], 1);
  // The winning shot was a head shot beyond the kill camera's distance, and the camera played.
  EXPECT_EQ(s["killCamera"]["started"], 1);
  EXPECT_EQ(s["killCamera"]["running"], false);
  EXPECT_EQ(s["score"]["hitType"], "Head shot");
  EXPECT_GT(s["score"]["BestDistance"], 30.0);
  // The results screen asked for an ad and the house ad was shown there.
  ASSERT_FALSE(s["ads"]["shown"].empty());
  EXPECT_EQ(s["ads"]["shown"][0]["where"], "GameOver");
  EXPECT_EQ(s["ads"]["requests"][0]["kind"], "banner");

  ASSERT_FALSE(w.save.is_discarded());
  const auto& rifle = w.save["carData"][1];
  EXPECT_EQ(rifle["unlocked"], true);
  EXPECT_EQ(rifle["Damageupgradecount"], 1);
  EXPECT_EQ(w.save["levelsUnlocked"], 2);
  EXPECT_EQ(w.save["Diamonds"], 1 + 2);  // level 1 pays 2 diamonds
}

TEST(FrontEndWalk, WithoutACatalogueServerTheShopsOwnPricesAreUsed) {
  auto w = walk("--catalogue http://127.0.0.1:1");
  expectThePath(w);
  const auto& shop = w.report["state"]["shop"];
  EXPECT_EQ(shop["catalogueSource"], "scene");
  const int rifle = 2500, upgrade = shop["table"][1]["DamageUpgradeprice"][0];
  const int score = w.report["state"]["score"]["Score"];
  EXPECT_EQ(w.save["balance"], 20000 - rifle - upgrade + 65280 + score);
}

TEST(FrontEndWalk, WithTheCatalogueServerTheDownloadedPricesAreUsed) {
  auto dir = testing_support::makeTempDir("front-end-catalogue");
  std::ifstream in(SNIPER_SOURCE_DIR "/assets/data/creature.json");
  auto doc = nlohmann::json::parse(in);
  doc["Items"][1]["DamageUpgradeprice"] = {777, 888, 999, 1111};
  std::ofstream(dir / "creature.json") << doc.dump();
  testing_support::CatalogueServer server({"--file", (dir / "creature.json").string()});
  ASSERT_TRUE(server.ok());
  auto w = walk("--catalogue " + server.address());
  expectThePath(w);
  EXPECT_EQ(w.report["state"]["shop"]["catalogueSource"], "download");
  const int score = w.report["state"]["score"]["Score"];
  EXPECT_EQ(w.save["balance"], 20000 - 2500 - 777 + 65280 + score);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// With "tap skips the kill camera" on, a tap during the slow flight lands the bullet at once; the
// setting holds whether it was stored before the mission or changed in its pause dialogue.
TEST(FrontEndSettings, ATapSkipsTheKillCameraWhenThePlayerChoseSo) {
  const char* kPauseAndToggle =
      "at 0.6 tap PauseButtonClick\nat 0.65 tap OpenSettings\nat 0.7 tap ToggleTapSkip\nat 0.75 tap CloseSettings\n"
      "at 0.8 tap Resume\n";
  struct Case {
    int stored;
    bool toggledInPause;
    bool skips;
  };
  for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{0, true, true}}) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + (c.toggledInPause ? ", toggled in the pause dialogue" : ""));
    auto dir = testing_support::makeTempDir("tap-skip");
    std::ofstream(dir / "prefs.json") << "{\"tapSkipsKillCamera\": " << c.stored << "}";
    std::ofstream(dir / "s.txt") << "at 0.5 tap ok\n" << (c.toggledInPause ? kPauseAndToggle : "")
                                 << "at 1 aim Smuggler/Head\nat 1 hold Fire1\nat 1.2 release Fire1\n"
                                    "at 1.6 press Fire1\nat 2 quit\n";
    const std::string cmd = std::string(SNIPER_APP_PATH) + " --headless --mode campaign --level 1 --frames 600 --data-dir " +
                            dir.string() + " --script " + (dir / "s.txt").string() + " --report " +
                            (dir / "r.json").string() + " 2>/dev/null";
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    std::ifstream in(dir / "r.json");
    auto r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["state"]["settings"]["tapSkipsKillCamera"], c.skips);
    EXPECT_EQ(r["state"]["killCamera"]["started"], 1);
    EXPECT_EQ(r["state"]["killCamera"]["running"], !c.skips);
    fs::remove_all(dir);
  }
}

}  // namespace
