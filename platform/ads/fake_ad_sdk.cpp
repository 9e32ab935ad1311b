/*
 * A load only queues a closure; the next poll() runs it, and failLoads is read at that moment, so
 * a test may still change the outcome after calling load(). The ads write into the SDK's call list
 * through a plain pointer, so the SDK must outlive them. The queue refers to ads weakly and drops
 * the load of one that has been released.
 */
#include <algorithm>

#include "platform/ads/ad_sdk.h"

namespace platform::ads {
namespace {

std::string requestText(const AdRequest& r) {
  // Devices A and B give " test=A test=B"; no devices add nothing to the recorded line.
  std::string s;
  for (const auto& d : r.testDevices) s += " test=" + d;
  return s;
}

class FakeBanner : public BannerView, public std::enable_shared_from_this<FakeBanner> {
 public:
  FakeBanner(FakeAdSdk& sdk, std::string unit) : sdk_(&sdk), unit_(std::move(unit)) {}
  void load(const AdRequest& r) override {
    sdk_->calls.push_back("load banner " + unit_ + requestText(r));
    FakeAdSdk* sdk = sdk_;
    // Works only because createBanner makes the object with make_shared; a strong capture would
    // keep a released banner alive until the next poll.
    std::weak_ptr<FakeBanner> self = weak_from_this();
    sdk_->pending.push_back({self, [self, sdk] {
                               auto b = self.lock();
                               // An ad destroyed between load() and poll() raises neither event.
                               if (!b || b->destroyed_) return;
                               if (sdk->failLoads) {
                                 if (b->events.failedToLoad) b->events.failedToLoad(sdk->failMessage);
                               } else if (b->events.loaded) {
                                 b->events.loaded();
                               }
                             }});
  }
  void destroy() override {
    destroyed_ = true;
    sdk_->calls.push_back("destroy banner " + unit_);
  }

 private:
  FakeAdSdk* sdk_;
  std::string unit_;
  bool destroyed_ = false;
};

class FakeInterstitial : public InterstitialAd, public std::enable_shared_from_this<FakeInterstitial> {
 public:
  FakeInterstitial(FakeAdSdk& sdk, std::string unit) : sdk_(&sdk), unit_(std::move(unit)) {}
  void load(const AdRequest& r) override {
    sdk_->calls.push_back("load interstitial " + unit_ + requestText(r));
    FakeAdSdk* sdk = sdk_;
    std::weak_ptr<FakeInterstitial> self = weak_from_this();
    sdk_->pending.push_back({self, [self, sdk] {
                               auto a = self.lock();
                               if (!a || a->destroyed_) return;
                               if (sdk->failLoads) {
                                 if (a->events.failedToLoad) a->events.failedToLoad(sdk->failMessage);
                               } else {
                                 // Set before the event, so that a loaded handler can call show()
                                 // straight away.
                                 a->loaded_ = true;
                                 if (a->events.loaded) a->events.loaded();
                               }
                             }});
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    sdk_->calls.push_back("show interstitial " + unit_);
    // The call is recorded even when nothing is loaded, but opening is raised only for a loaded
    // ad, once per load.
    if (!loaded_) return;
    loaded_ = false;
    if (events.opening) events.opening();
  }
  void destroy() override {
    destroyed_ = true;
    loaded_ = false;
    sdk_->calls.push_back("destroy interstitial " + unit_);
  }

 private:
  FakeAdSdk* sdk_;
  std::string unit_;
  bool loaded_ = false;
  bool destroyed_ = false;
};

}  // namespace

void FakeAdSdk::initialize(const std::string& appId) { calls.push_back("initialize " + appId); }

std::shared_ptr<BannerView> FakeAdSdk::createBanner(const std::string& unitId, AdSize, AdPosition position) {
  calls.push_back("createBanner " + unitId + (position == AdPosition::Top ? " top" : " bottom"));
  return std::make_shared<FakeBanner>(*this, unitId);
}

std::shared_ptr<InterstitialAd> FakeAdSdk::createInterstitial(const std::string& unitId) {
  calls.push_back("createInterstitial " + unitId);
  return std::make_shared<FakeInterstitial>(*this, unitId);
}

void FakeAdSdk::poll() {
  // Handlers may call load() again while this loop runs. Taking the queue out first keeps those
  // additions away from the vector being walked, and they settle on the next poll.
  auto due = std::move(pending);
  pending.clear();
  for (auto& p : due)
    if (!p.ad.expired()) p.settle();
}

int FakeAdSdk::count(const std::string& prefix) const {
  // Searching backwards from position 0 can match only at the start: "load banner" counts "load
  // banner U test=D" but not "destroy banner U".
  return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                        [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

}  // namespace platform::ads
