// The weapon shop on its real scene: upgrade purchases with coins and diamonds up to their limits,
// buying a locked rifle and picking it, and catalogues that arrive good or bad.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/content.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/vehicle_selection.h"
#include "game/player/as_bullet.h"
#include "game/progression/save_load_manager.h"
#include "game/progression/singlton_class.h"
#include "support/world_fixture.h"

namespace {

// Presses the shop's buttons and compares the live record, the texts on screen and the saved file
// with the catalogue entries the shop holds. Most prices and values are taken from jsonplayer, so
// these checks follow the catalogue instead of fixed figures. The record is shared with the shop:
// a test sets the balance just before a purchase to make it exact or one short, and sets purchase
// counts before open() when the screen has to start from them.
class ShopTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    SingltonClass::Instance = nullptr;
    VehicleSelection::instance = nullptr;
    // Not an http address: the download fails at once and the scene's table stays.
    VehicleSelection::catalogueAddress = "offline";
    content::registerAll(w());
    w().createObject("SingltonClass")->addComponent<SingltonClass>();
    frames(1);
    record = SingltonClass::Instance->data;
  }
  void TearDown() override {
    // The address is static, like the instances below, and would otherwise stay "offline" for
    // whatever runs next in the process.
    VehicleSelection::catalogueAddress = "http://127.0.0.1:8080";
    SingltonClass::Instance = nullptr;
    VehicleSelection::instance = nullptr;
    WorldFixture::TearDown();
  }
  // Fatal assertions need a function returning void, so the opened screen is handed over through
  // the member shop.
  void open() {
    ASSERT_TRUE(w().loadSceneNow("VehicleSelection"));
    frames(1);
    shop = VehicleSelection::instance;
    ASSERT_TRUE(shop);
  }
  static std::string text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
  static bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
  // Reads the damage on the rifle's bullet template, which a purchase has to reach as well as the
  // text on screen.
  int bulletDamage(int rifle) const { return shop->data1.bullet[static_cast<std::size_t>(rifle)]->getComponent<AS_Bullet>()->Damage; }
  std::shared_ptr<GameData> saved() const { return SaveLoadManager::LoadData(); }

  std::shared_ptr<GameData> record;
  engine::Ref<VehicleSelection> shop;
};

TEST_F(ShopTest, CoinsExactlyThePriceBuyTheUpgradeAndItReachesTheTemplateAndTheFile) {
  open();
  const Cars& entry = shop->jsonplayer[0];
  // Exactly the price, so the purchase passes only if an equal balance counts as enough, and the
  // balance then ends at 0.
  record->balance = entry.DamageUpgradeprice[0];
  ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "openGunUpdatepannel"));
  ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "damagewithprice"));
  EXPECT_EQ(record->balance, 0);
  EXPECT_EQ(record->carData[0].Damageupgradecount, 1);
  // One of four possible purchases fills a quarter of the bar.
  EXPECT_FLOAT_EQ(shop->Damagebar->fillAmount(), 0.25f);
  // The value of the purchase made at count 0, not at count 1.
  EXPECT_EQ(bulletDamage(0), entry.Damageupgrdes[0]);
  EXPECT_EQ(text(shop->DamageT), std::to_string(entry.Damageupgrdes[0]));
  // Value and price use different indices after a purchase: the value is that of the purchase just
  // made, index 0, and the price is that of the next one, index 1.
  EXPECT_EQ(text(shop->DamageupgradepriceT), "$" + std::to_string(entry.DamageUpgradeprice[1]));
  EXPECT_EQ(text(shop->balanceText), "$0");
  auto file = saved();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->balance, 0);
  EXPECT_EQ(file->carData[0].Damageupgradecount, 1);
}

TEST_F(ShopTest, ShortFundsOpenTheNoCashPanelAndBuyNothing) {
  open();
  const Cars& entry = shop->jsonplayer[0];
  // One diamond and one coin short, so both currencies are tried at the last amount that has to be
  // refused.
  record->Diamonds = entry.StabilityUpgradeDiamond[0] - 1;
  record->balance = entry.ClipSizeUpgradeprice[0] - 1;
  for (const char* button : {"stabilitywithDiamond", "clipwithprice"}) {
    // Closes the panel left open by the previous round, so that each button has to open it by
    // itself.
    shop->NoCashOkButton();
    shop->UpdateButton(button);
    EXPECT_TRUE(shown(shop->NoCashDialouge)) << button;
  }
  EXPECT_EQ(record->carData[0].Stabilityupgradecount, 0);
  EXPECT_EQ(record->carData[0].clipsizeupgradecount, 0);
  EXPECT_EQ(record->balance, entry.ClipSizeUpgradeprice[0] - 1);
}

TEST_F(ShopTest, TheLastPurchaseAtTheLimitMaxesTheStatAndThenNothingMoreIsBought) {
  // Set before open(), so the screen starts with three of the four zoom purchases made and the
  // next one is the last.
  record->carData[0].ZoomupgradeCount = 3;
  record->balance = 1000000;
  open();
  const Cars& entry = shop->jsonplayer[0];
  shop->UpdateButton("zoomwithprice");
  EXPECT_EQ(record->carData[0].ZoomupgradeCount, 4);
  EXPECT_FLOAT_EQ(shop->ZoomBar->fillAmount(), 1.0f);
  EXPECT_EQ(text(shop->AZoomSizeupgradeprice), "Maxed");
  EXPECT_EQ(text(shop->ZoomSizeupgradeDiamond), "Maxed");
  // The fourth purchase uses index 3, the last value. There is no fifth price to show, so both
  // price texts change to a word.
  EXPECT_EQ(text(shop->ZoomSize), std::to_string(entry.ZoomLengthValues[3]));
  // Plenty of coins remain, so an unchanged balance from here on shows that the limit stopped the
  // purchase and not a lack of funds. The no-cash panel stays closed for the same reason.
  const int left = record->balance;
  shop->UpdateButton("zoomwithprice");
  shop->UpdateButton("zoomwithDiamond");
  shop->UpdateButton("ZoomWithPrice");  // names are exact
  EXPECT_EQ(record->carData[0].ZoomupgradeCount, 4);
  EXPECT_EQ(record->balance, left);
  EXPECT_FALSE(shown(shop->NoCashDialouge));
}

// Range and reload time show what the rifle has after the purchase: the catalogue's figure for
// the purchases made (reload times are tenths of a second there), the base one before any.
TEST_F(ShopTest, RangeAndReloadTextsFollowTheirPurchases) {
  record->balance = 1000000;
  open();
  const Cars& entry = shop->jsonplayer[0];
  EXPECT_EQ(text(shop->RangeT), std::to_string(entry.Range));
  // Integer division gives whole seconds and the remainder gives the tenth: a stored 35 would read
  // 3.5s.
  EXPECT_EQ(text(shop->ReloadtimeT), std::to_string(entry.Reloadtime / 10) + "." + std::to_string(entry.Reloadtime % 10) + "s");
  // Two purchases of each, so the last one made has index 1, and that is the figure both texts
  // must show.
  for (int k = 0; k < 2; ++k) {
    shop->UpdateButton("Rangewithprice");
    shop->UpdateButton("Reloadwithprice");
  }
  const int reload = entry.Reloadtimeupgrdes[1];
  EXPECT_EQ(text(shop->RangeT), std::to_string(entry.Rangeupgrdes[1]));
  EXPECT_EQ(text(shop->ReloadtimeT), std::to_string(reload / 10) + "." + std::to_string(reload % 10) + "s");
  // Reload time is the stat where better means smaller, so two purchases have to leave it below
  // the base value.
  EXPECT_LT(reload, entry.Reloadtime);
}

TEST_F(ShopTest, ALockedRifleIsBoughtWithCoinsAndThenPicked) {
  open();
  // Moves from index 0 to index 1, a rifle that is still locked in this record.
  shop->NextPlayer();
  ASSERT_EQ(shop->PlayerID, 1);
  EXPECT_TRUE(shown(shop->BuyButton));
  EXPECT_FALSE(shown(shop->UPgradebutton));
  shop->SelectPlayer();
  frames(1);
  EXPECT_EQ(w().activeScene(), "VehicleSelection");  // a locked rifle cannot be picked

  const int price = shop->Prices[1];
  // One coin short first and the exact price afterwards, which checks both sides of the
  // comparison.
  record->balance = price - 1;
  shop->BUyButtonClick();
  shop->BuyPlayer();
  EXPECT_TRUE(shown(shop->NoCashDialouge));
  EXPECT_FALSE(record->carData[1].unlocked);
  shop->NoCashOkButton();

  record->balance = price;
  // Once the no-cash notice is closed, BuyPlayer() works again without another BUyButtonClick().
  shop->BuyPlayer();
  EXPECT_TRUE(record->carData[1].unlocked);
  EXPECT_EQ(record->balance, 0);
  EXPECT_TRUE(shown(shop->UPgradebutton));
  EXPECT_FALSE(shown(shop->BuyButton));
  EXPECT_FALSE(shown(shop->BuyDialouge));
  // Read back before the screen is left, so the purchase has to be saved when it is made.
  EXPECT_TRUE(saved()->carData[1].unlocked);

  ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "SelectPlayer"));
  frames(1);
  EXPECT_EQ(w().activeScene(), "ModeSelection");
  EXPECT_EQ(VehicleSelection::Selected(), 1);
}

TEST_F(ShopTest, BrowsingStopsAtBothEnds) {
  open();
  shop->PrevsPlayer();
  EXPECT_EQ(shop->PlayerID, 0);
  // Six steps over five rifles: the index stops at 4 and neither wraps to 0 nor runs past the end.
  for (int i = 0; i < 6; ++i) shop->NextPlayer();
  EXPECT_EQ(shop->PlayerID, 4);
  EXPECT_TRUE(shown(shop->Players[4]));
  EXPECT_FALSE(shown(shop->Players[3]));
  EXPECT_TRUE(shown(shop->PlayerSpecs[4]));
}

// Returns the whole catalogue file from the source tree; the directory macro is a string literal
// that the compiler joins to the rest of the path. Tests alter a parsed copy, so the damaged
// catalogues made from it differ from a good one in a single place.
std::string shipped() {
  std::ifstream in(SNIPER_SOURCE_DIR "/assets/data/creature.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(ShopTest, ADownloadedCatalogueReplacesThePricesShown) {
  open();
  auto doc = nlohmann::json::parse(shipped());
  doc["Items"][0]["DamageUpgradeprice"] = {111, 222, 333, 444};
  // The returned text tells acceptance from refusal: the bad bodies in the next test must give
  // something other than this value.
  EXPECT_EQ(shop->InstallCatalogue(doc.dump()), "");
  EXPECT_EQ(shop->catalogueSource, "download");
  EXPECT_EQ(text(shop->DamageupgradepriceT), "$111");
  // Equal to the new first price, so a balance of 0 after the purchase shows that the new figure
  // is charged as well as displayed.
  record->balance = 111;
  shop->UpdateButton("damagewithprice");
  EXPECT_EQ(record->balance, 0);
}

TEST_F(ShopTest, EveryBadCatalogueKeepsTheScenesTable) {
  open();
  // A copy of the whole table, taken before the attempts. A body refused at its third entry must
  // not leave the first two replaced.
  const auto table = shop->jsonplayer;
  auto doc = nlohmann::json::parse(shipped());
  auto tooFew = doc;
  // Drops the fifth entry, leaving four for a shop with five rifles.
  tooFew["Items"].erase(4);
  auto wrongType = doc;
  wrongType["Items"][2]["Damage"] = "strong";
  auto shortPrices = doc;
  // Three prices where four purchases are possible.
  shortPrices["Items"][1]["ZoomUpgradeDiamond"] = {1, 2, 3};
  auto notObject = doc;
  notObject["Items"][3] = 5;
  // The bodies run from text that is not JSON, through JSON of the wrong shape, to catalogues with
  // one damaged spot. The last is one byte longer than the size limit.
  const std::string cases[] = {
      "Internal Server Error", "[]", R"({"Things": []})", tooFew.dump(), wrongType.dump(), shortPrices.dump(),
      notObject.dump(), std::string(VehicleSelection::kMaxCatalogueBytes + 1, ' ')};
  for (const auto& body : cases) {
    // The oversized body would flood a failure message, so only the first 60 characters are
    // printed.
    EXPECT_NE(shop->InstallCatalogue(body), "") << body.substr(0, 60);
    EXPECT_EQ(shop->jsonplayer, table) << body.substr(0, 60);
    EXPECT_EQ(shop->catalogueSource, "scene");
  }
  record->balance = table[0].DamageUpgradeprice[0];
  shop->UpdateButton("damagewithprice");
  EXPECT_EQ(record->balance, 0);  // the shop works on with its own prices
}

TEST_F(ShopTest, AFailedDownloadLogsOneLineAndTheShopWorksOn) {
  open();
  frames(2);
  int lines = 0;
  // Each comparison adds 0 or 1 to the count. Requiring exactly 1 catches a failure that is never
  // logged as well as one logged again on a later frame.
  for (const auto& l : w().log().lines()) lines += l.text.find("catalogue from") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(shop->catalogueSource, "scene");
  EXPECT_FALSE(shop->catalogueError.empty());
}

}  // namespace
