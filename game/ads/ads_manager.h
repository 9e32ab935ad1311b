#pragma once
// The persistent ad manager: starts the advertising SDK, loads a banner and an interstitial
// shortly after it is created, and shows an interstitial when a screen asks at a natural break
// (pause, leaving a mission, the results screen, leaving the level screen). Ads never hold up
// play: a failed load is only logged.

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "platform/ads/ad_sdk.h"

class AdsManager : public engine::Behaviour {
 public:
  enum Mode : int { Live = 0, Test = 1 };
  enum TestingDevice : int {
    officedevice = 0,
    TesterADevice = 1,
    TesterBDevice = 2,
    TesterCDevice = 3,
    TesterDDevice = 4,
    TesterEDevice = 5,
  };

  // The manager created last; callers skip the advertisement when there is none.
  static inline engine::Ref<AdsManager> instance;

  std::shared_ptr<platform::ads::BannerView> bannerView;
  std::shared_ptr<platform::ads::InterstitialAd> interstitial;
  Mode gameMode = Live;
  TestingDevice device = officedevice;
  bool isTestMode = false;
  std::string androidAdmobAppId;
  std::string androidAdmobBanner;
  std::string androidAdmobInterstitial;
  std::string androidAdmobTestAppId;
  std::string androidAdmobTestBanner;
  std::string androidAdmobTestInterstitial;
  std::string appId;
  std::string adUnitIdBanner;
  std::string adUnitIdInterstitial;
  std::string deviceID;
  int roundrobin = 0;
  std::vector<int> swap{1, 0};

  // Test phones' device ids by TestingDevice value (configuration); index 1 is the fallback used
  // for TesterADevice and any value outside the table. Every request marks entry 0 as a test device.
  std::vector<std::string> testDeviceIds{
      "3F2A9C41D07B5E86A1C4F0932B7D6E15", "9b1e47c2a05d38f6e7210c4b5a9d83fe", "C7D1E28F40A39B65D2E8017F3C4A9B20",
      "5E0B93A7C1F2D48E6A7B05C39D1F2E84", "A4C6E8021B3D5F7091E2C4A6B8D0F135", "D2F4A6C8E0B1D3F5A7C9E1B3D5F7A9"};

  // The SDK to talk to; set by the scene before the manager is created (the desktop's house ads, a
  // test fake). Without one the manager stays quiet.
  std::unique_ptr<platform::ads::AdSdk> sdk;

  // What was asked of the SDK, for the report: kind ("banner", "interstitial"), unit id and the
  // scene it happened in.
  struct Record {
    std::string kind;
    std::string unitId;
    std::string where;
  };
  std::vector<Record> requests;
  std::vector<Record> shown;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void ShowAd();
  void ShowInterstitial();
  void RequestBanner();
  void RequestInterstitial();
  platform::ads::AdRequest CreateAdRequest() const;
  void SetUpTestIds();
  void SetTestDeviceID();

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();

 private:
  engine::Routine AdLoading();
  template <class Ad> void subscribe(Ad& ad, bool banner);
};
