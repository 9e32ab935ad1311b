#pragma once
// The advertising SDK as the game sees it: initialise with an application id, banners and
// interstitials made from unit ids, loaded with a request, each with five events. Loading is
// asynchronous: events are raised from poll(), which the owner calls once per frame on the main
// thread, never from inside load().

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace platform::ads {

enum class AdSize { Banner };  // the standard banner, 320 x 50 points
enum class AdPosition { Top, Bottom };

struct AdRequest {
  std::vector<std::string> testDevices;  // device ids that get test ads
};

// Handlers the ad's owner sets; any may be empty.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void destroy() = 0;
  AdEvents events;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  // Shows a loaded ad; an ad is shown once, after which isLoaded() is false.
  virtual void show() = 0;
  virtual void destroy() = 0;
  AdEvents events;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual void initialize(const std::string& appId) = 0;
  virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
  // Raises the events that are due. Main thread, once per frame.
  virtual void poll() = 0;
};

// A test double: records every call as one line ("initialize ca-app-...", "createBanner UNIT top",
// "load banner UNIT test=ID", "show interstitial UNIT", ...) and settles loads on the next poll,
// succeeding unless `failLoads` is set.
class FakeAdSdk : public AdSdk {
 public:
  std::vector<std::string> calls;
  bool failLoads = false;
  std::string failMessage = "No fill";

  void initialize(const std::string& appId) override;
  std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
  void poll() override;
  int count(const std::string& prefix) const;

  struct Pending {
    std::weak_ptr<void> ad;
    std::function<void()> settle;
  };
  std::vector<Pending> pending;
};

// The desktop stand-in: ads from the house, drawn as UI in the world and clearly marked as
// advertising. A loaded banner shows along the bottom edge; an interstitial covers the screen
// with a card and a "CloseAd" button until the player closes it. Loads succeed on the next poll
// unless the address of the unit is empty.
std::unique_ptr<AdSdk> makeHouseAdSdk(engine::World& world);

}  // namespace platform::ads
