/*
 * Runs the ads for the whole game from one object that survives scene changes. awake() sets up the
 * ids and the mode, start() initializes the SDK and launches AdLoading(), which requests the
 * banner after one real second and the interstitial after another, and update() polls the SDK each
 * frame. Each request picks its unit id, destroys the previous ad, creates and subscribes the new
 * one, records it and loads it. ShowInterstitial() shows an ad that has loaded or else requests
 * one for a later call.
 */
#include "game/ads/ads_manager.h"

#include "engine/world.h"

using platform::ads::AdPosition;
using platform::ads::AdSize;

// Runs before start(), which needs both the test app id filled in by SetUpTestIds() and
// isTestMode. The flag is derived from gameMode here, so a value set on it earlier is overwritten.
void AdsManager::awake() {
  instance = self<AdsManager>();
  world().dontDestroyOnLoad(go());
  SetUpTestIds();
  SetTestDeviceID();
  isTestMode = gameMode == Test;
}

void AdsManager::start() {
  appId = isTestMode ? androidAdmobTestAppId : androidAdmobAppId;
  if (sdk) sdk->initialize(appId);
  startRoutine(AdLoading());
  // From here on requests use the live unit ids; only the SDK's start follows gameMode.
  isTestMode = false;
}

void AdsManager::update() {
  if (sdk) sdk->poll();
}

// Releases the manager's shares of the two ads before the SDK that created them.
void AdsManager::onDestroy() {
  bannerView.reset();
  interstitial.reset();
  sdk.reset();
}

engine::Routine AdsManager::AdLoading() {
  co_await engine::WaitRealSeconds{1.0f};
  RequestBanner();
  co_await engine::WaitRealSeconds{1.0f};
  RequestInterstitial();
}

void AdsManager::SetUpTestIds() {
  androidAdmobTestAppId = "ca-app-pub-3940256099942544~3347511713";
  androidAdmobTestBanner = "ca-app-pub-3940256099942544/6300978111";
  androidAdmobTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
}

// With the six default entries, device 2 picks entry 2, while device 1 or an out-of-range 7 picks
// entry 1. If the list has fewer than two entries, the fallback gives an empty string instead of
// reading past the end.
void AdsManager::SetTestDeviceID() {
  const int d = static_cast<int>(device);
  const std::size_t fallback = 1;
  if (d >= 0 && static_cast<std::size_t>(d) < testDeviceIds.size())
    deviceID = testDeviceIds[d == TesterADevice ? fallback : static_cast<std::size_t>(d)];
  else
    deviceID = testDeviceIds.size() > fallback ? testDeviceIds[fallback] : std::string();
}

platform::ads::AdRequest AdsManager::CreateAdRequest() const {
  platform::ads::AdRequest r;
  // Calling front() on an empty vector is undefined, so an emptied list yields a request without
  // test devices.
  if (!testDeviceIds.empty()) r.testDevices.push_back(testDeviceIds.front());
  return r;
}

// One body serves both ad types because it touches only their events member. The manager owns the
// ads and the ads own these handlers, so a shared pointer in a handler would close an ownership
// cycle.
template <class Ad>
void AdsManager::subscribe(Ad& ad, bool banner) {
  // The handlers only log; a manager destroyed meanwhile hears nothing.
  std::weak_ptr<AdsManager> weak = self<AdsManager>().shared();
  // The outer lambda binds a member function and the inner one runs at the event. lock() fails
  // once the manager is freed; destroyed() covers one that is still allocated but already
  // destroyed in the world.
  auto call = [weak](void (AdsManager::*op)()) {
    return [weak, op] {
      if (auto m = weak.lock(); m && !m->destroyed()) ((*m).*op)();
    };
  };
  auto fail = [weak](void (AdsManager::*op)(const std::string&)) {
    return [weak, op](const std::string& message) {
      if (auto m = weak.lock(); m && !m->destroyed()) ((*m).*op)(message);
    };
  };
  if (banner) {
    ad.events.loaded = call(&AdsManager::HandleAdLoaded);
    ad.events.failedToLoad = fail(&AdsManager::HandleAdFailedToLoad);
    ad.events.opening = call(&AdsManager::HandleAdOpened);
    ad.events.closed = call(&AdsManager::HandleAdClosed);
    ad.events.leftApplication = call(&AdsManager::HandleAdLeftApplication);
  } else {
    ad.events.loaded = call(&AdsManager::HandleInterstitialLoaded);
    ad.events.failedToLoad = fail(&AdsManager::HandleInterstitialFailedToLoad);
    ad.events.opening = call(&AdsManager::HandleInterstitialOpened);
    ad.events.closed = call(&AdsManager::HandleInterstitialClosed);
    ad.events.leftApplication = call(&AdsManager::HandleInterstitialLeftApplication);
  }
}

void AdsManager::RequestBanner() {
  // Chosen before the sdk check, so adUnitIdBanner is current even when nothing can be requested.
  adUnitIdBanner = isTestMode ? androidAdmobTestBanner : androidAdmobBanner;
  if (!sdk) return;
  if (bannerView) bannerView->destroy();
  // Along the bottom edge: the top of the screen carries the mission's target strip and the
  // screens' balance.
  bannerView = sdk->createBanner(adUnitIdBanner, AdSize::Banner, AdPosition::Bottom);
  // Handlers go on before load(), so an event raised during that call is not lost.
  subscribe(*bannerView, true);
  requests.push_back({"banner", adUnitIdBanner, world().activeScene()});
  bannerView->load(CreateAdRequest());
}

void AdsManager::RequestInterstitial() {
  adUnitIdInterstitial = isTestMode ? androidAdmobTestInterstitial : androidAdmobInterstitial;
  if (!sdk) return;
  if (interstitial) interstitial->destroy();
  interstitial = sdk->createInterstitial(adUnitIdInterstitial);
  subscribe(*interstitial, false);
  requests.push_back({"interstitial", adUnitIdInterstitial, world().activeScene()});
  interstitial->load(CreateAdRequest());
}

void AdsManager::ShowInterstitial() {
  // No ad at all counts as not loaded, so both cases lead to a request and this call shows
  // nothing.
  if (interstitial && interstitial->isLoaded()) {
    shown.push_back({"interstitial", adUnitIdInterstitial, world().activeScene()});
    interstitial->show();
  } else {
    RequestInterstitial();
  }
}

void AdsManager::ShowAd() {
  // With swap {1, 0} the value alternates 0, 1, 0, and both values show an interstitial. An index
  // outside swap leaves roundrobin unchanged.
  const int r = roundrobin;
  if (r == 0) ShowInterstitial();
  if (r == 1) ShowInterstitial();
  if (r >= 0 && static_cast<std::size_t>(r) < swap.size()) roundrobin = swap[static_cast<std::size_t>(r)];
}

void AdsManager::HandleAdLoaded() { world().log().debug("HandleAdLoaded event received"); }
void AdsManager::HandleAdFailedToLoad(const std::string& message) {
  world().log().debug("HandleFailedToReceiveAd event received with message: " + message);
}
void AdsManager::HandleAdOpened() { world().log().debug("HandleAdOpened event received"); }
void AdsManager::HandleAdClosed() { world().log().debug("HandleAdClosed event received"); }
void AdsManager::HandleAdLeftApplication() { world().log().debug("HandleAdLeftApplication event received"); }
void AdsManager::HandleInterstitialLoaded() { world().log().debug("HandleInterstitialLoaded event received"); }
// Starts no retry of its own; the next ShowInterstitial() finds the ad not loaded and requests
// another.
void AdsManager::HandleInterstitialFailedToLoad(const std::string& message) {
  world().log().debug("HandleInterstitialFailedToLoad event received with message: " + message);
}
void AdsManager::HandleInterstitialOpened() { world().log().debug("HandleInterstitialOpened event received"); }
void AdsManager::HandleInterstitialClosed() { world().log().debug("HandleInterstitialClosed event received"); }
void AdsManager::HandleInterstitialLeftApplication() {
  world().log().debug("HandleInterstitialLeftApplication event received");
}
