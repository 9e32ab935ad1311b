// The ad manager over a recording fake of the SDK: start-up order and identifiers, the
// alternating ShowAd, failed loads, and the natural breaks that ask for an ad.

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/level_selection.h"
#include "game/progression/singlton_class.h"
#include "platform/ads/ad_sdk.h"
#include "support/world_fixture.h"

namespace {

// Each test gets its manager from make(), which leaves sdk pointing at the fake owned by the
// newest manager; after a second make() the counts concern that manager alone.
class AdsTest : public testing_support::WorldFixture {
 protected:
  // Both pointers are static and would carry over, so they are cleared here before the next test
  // looks for a manager or singleton.
  void TearDown() override {
    AdsManager::instance = nullptr;
    SingltonClass::Instance = nullptr;
    WorldFixture::TearDown();
  }
  engine::Ref<AdsManager> make(AdsManager::Mode mode, int device = 0) {
    auto o = w().createObject("AdsManager");
    // The object stays inactive until the fake, mode, device and identifiers are all in place,
    // because activating it is what lets the manager start with them.
    o->setActive(false);
    auto m = o->addComponent<AdsManager>();
    auto fake = std::make_unique<platform::ads::FakeAdSdk>();
    // The raw pointer is taken before the move: the manager owns the fake from then on, and sdk
    // stays usable only as long as the manager keeps it.
    sdk = fake.get();
    m->sdk = std::move(fake);
    m->gameMode = mode;
    m->device = static_cast<AdsManager::TestingDevice>(device);
    m->androidAdmobAppId = "ca-app-pub-1111111111111111~2222222222";
    m->androidAdmobBanner = "ca-app-pub-1111111111111111/3333333333";
    m->androidAdmobInterstitial = "ca-app-pub-1111111111111111/4444444444";
    o->setActive(true);
    return m;
  }
  platform::ads::FakeAdSdk* sdk = nullptr;
};

TEST_F(AdsTest, TestModeStartsTheSdkWithTheTestAppButRequestsLiveUnits) {
  auto m = make(AdsManager::Test);
  frames(1);
  ASSERT_FALSE(sdk->calls.empty());
  // Not the app id that make() set: Test mode swaps the app id, while the unit ids checked below
  // are still the ones from make().
  EXPECT_EQ(sdk->calls.front(), "initialize ca-app-pub-3940256099942544~3347511713");
  EXPECT_EQ(sdk->count("createBanner"), 0);
  // The two requests are staggered: after about one second only the banner exists, and the
  // interstitial follows within the next second.
  seconds(1.05);
  EXPECT_EQ(sdk->count("createBanner ca-app-pub-1111111111111111/3333333333"), 1);
  EXPECT_EQ(sdk->count("createInterstitial"), 0);
  seconds(1.0);
  EXPECT_EQ(sdk->count("createInterstitial ca-app-pub-1111111111111111/4444444444"), 1);
  // Every request marks the office device, whatever `device` says.
  EXPECT_EQ(sdk->count("load interstitial ca-app-pub-1111111111111111/4444444444 test=" + m->testDeviceIds[0]), 1);
}

TEST_F(AdsTest, ShowAdShowsThenRequestsThenShowsAgainAndAlternatesItsSlot) {
  auto m = make(AdsManager::Live);
  seconds(2.2);  // banner and interstitial requested and loaded
  ASSERT_TRUE(m->interstitial && m->interstitial->isLoaded());
  m->ShowAd();
  EXPECT_EQ(sdk->count("show interstitial"), 1);
  m->ShowAd();  // shown already: a new one is requested instead
  EXPECT_EQ(sdk->count("show interstitial"), 1);
  EXPECT_EQ(sdk->count("createInterstitial"), 2);
  // Gives the interstitial just requested a frame to load; without it the next call would have
  // nothing to show.
  frames(1);
  m->ShowAd();
  EXPECT_EQ(sdk->count("show interstitial"), 2);
  m->ShowAd();
  m->ShowAd();
  // The slot flips on each call, so five calls take it through 1, 0, 1, 0, 1.
  EXPECT_EQ(m->roundrobin, 1);  // after five calls
  EXPECT_EQ(m->shown.size(), 2u);
}

TEST_F(AdsTest, AFailedLoadIsOnlyLogged) {
  auto m = make(AdsManager::Live);
  // Set after make() but before time runs, so it is in force when both start-up loads happen.
  sdk->failLoads = true;
  seconds(2.2);
  int lines = 0;
  // Each comparison adds 0 or 1, so one failed banner and one failed interstitial give 2.
  for (const auto& l : w().log().lines())
    lines += l.text == "HandleFailedToReceiveAd event received with message: No fill" ||
             l.text == "HandleInterstitialFailedToLoad event received with message: No fill";
  EXPECT_EQ(lines, 2);
  m->ShowAd();  // nothing loaded: asks again, shows nothing
  EXPECT_EQ(sdk->count("show interstitial"), 0);
  EXPECT_EQ(sdk->count("createInterstitial"), 2);
}

TEST_F(AdsTest, TestDeviceIdFallsBackForTesterAAndUnknownValues) {
  // No frame runs between make() and the check, so deviceID has to be settled during activation.
  for (int d : {1, 6, -1}) {
    auto m = make(AdsManager::Live, d);
    EXPECT_EQ(m->deviceID, m->testDeviceIds[1]) << d;
  }
  auto office = make(AdsManager::Live, 0);
  EXPECT_EQ(office->deviceID, office->testDeviceIds[0]);
  auto e = make(AdsManager::Live, 5);
  EXPECT_EQ(e->deviceID.size(), 30u);
}

TEST_F(AdsTest, LeavingTheLevelScreenAsksForAnAdAndLeavesWithoutAManagerToo) {
  content::registerAll(w());
  w().createObject("SingltonClass")->addComponent<SingltonClass>();
  ASSERT_TRUE(w().loadSceneNow("LevelSelection"));
  frames(1);
  ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "back"));
  frames(2);
  EXPECT_EQ(w().activeScene(), "MainMenu");

  auto m = make(AdsManager::Live);
  ASSERT_TRUE(w().loadSceneNow("LevelSelection"));
  frames(1);
  ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "back"));
  // Only one frame has run since make(), well before the manager's own start-up request at about
  // two seconds, so this one comes from the tap.
  EXPECT_EQ(sdk->count("createInterstitial"), 1);  // not loaded yet: requested
  EXPECT_EQ(m->requests.back().where, "LevelSelection");
}

}  // namespace
