// The desktop stand-in for the advertising SDK: the house's own ads, drawn as UI in the world.

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"
#include "engine/world.h"
#include "platform/ads/ad_sdk.h"

namespace platform::ads {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;

constexpr Color kAdYellow{0.98f, 0.82f, 0.2f, 1.0f};
constexpr Color kCard{0.12f, 0.14f, 0.2f, 0.98f};
constexpr int kAdCanvasOrder = 1000;  // above every screen and HUD

// A canvas that follows the screen's height, so the ad keeps its proportions on wide screens.
Ref<GameObject> adCanvas(engine::World& world, const char* name, int order) {
  auto canvas = engine::ui::createCanvas(world, name, order);
  canvas->matchWidthOrHeight = 1.0f;
  // The canvas survives scene changes, so it stays up until the ad that made it destroys it.
  world.dontDestroyOnLoad(canvas->go());
  return canvas->gameObject();
}

Ref<engine::Text> centred(engine::World& w, const char* name, const Ref<GameObject>& parent, engine::ui::Box box,
                          const char* text, int size, Color colour) {
  auto t = engine::ui::createText(w, name, parent, box, text, size, colour);
  t->alignment = engine::TextAlign::MiddleCenter;
  // Labels take no pointer hits, so they can't catch a press meant for something beneath them.
  t->raycastTarget = false;
  return t;
}

// A box of `size` centred in its parent (canvas units).
void centre(const Ref<GameObject>& o, engine::Vec2 size, engine::Vec2 offset = {0, 0}) {
  auto r = o->getComponent<engine::UiRect>();
  // With anchors and pivot all at the middle, anchoredPosition is the distance between the two
  // centres.
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = offset;
  r->sizeDelta = size;
}

// load() only raises a flag; the SDK's poll calls settle(), which builds the bar and reports.
// Several loads before one poll therefore give a single event. The banner owns its canvas and
// takes it down on destroy() or when the last owner lets go.
class HouseBanner : public BannerView {
 public:
  HouseBanner(engine::World& w, std::string unit) : world_(&w), unit_(std::move(unit)) {}
  ~HouseBanner() override { remove(); }
  void load(const AdRequest&) override { pending_ = true; }
  void destroy() override {
    pending_ = false;
    remove();
  }
  void settle() {
    if (!pending_) return;
    // Cleared before any handler runs, so a handler that loads again gets a fresh attempt on the
    // next poll instead of having its flag wiped.
    pending_ = false;
    if (unit_.empty()) {
      if (events.failedToLoad) events.failedToLoad("no ad unit");
      return;
    }
    build();
    if (events.loaded) events.loaded();
  }

 private:
  void build() {
    // A repeated load replaces the bar rather than stacking a second canvas over it.
    remove();
    // One below the interstitial's order, so a full-screen card covers the banner.
    canvas_ = adCanvas(*world_, "HouseAdBanner", kAdCanvasOrder - 1);
    auto bar = engine::ui::createPanel(*world_, "AdBanner", canvas_, {0, 0, 560, 44}, kCard)->gameObject();
    auto r = bar->getComponent<engine::UiRect>();
    r->anchorMin = r->anchorMax = {0.5f, 1.0f};
    r->pivot = {0.5f, 1.0f};
    r->anchoredPosition = {0, -4};
    r->sizeDelta = {560, 44};
    auto tag = engine::ui::createPanel(*world_, "AdMark", bar, {6, 8, 44, 28}, kAdYellow)->gameObject();
    centred(*world_, "AdMarkText", tag, {0, 0, 44, 28}, "AD", 18, {0.1f, 0.1f, 0.1f, 1});
    // The mark ends at 6 + 44 = 50 and the text runs from 56 to 554, which leaves 6 units on
    // either side of it in the 560-wide bar.
    centred(*world_, "AdBannerText", bar, {56, 0, 498, 44}, "House ad: all 30 Campaign levels await", 20,
            Color::white());
  }
  void remove() {
    // A banner can outlive its world. Comparing pointers first means a world that is no longer
    // current is never called, and the reference is merely dropped.
    if (canvas_ && world_ == engine::World::current()) world_->destroy(canvas_);
    canvas_ = {};
  }
  engine::World* world_;
  std::string unit_;
  bool pending_ = false;
  Ref<GameObject> canvas_;
};

// Moves from pending to loaded on a poll, from loaded to shown in show(), and back to idle on
// closing. Each showing needs a load of its own.
class HouseInterstitial : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitial> {
 public:
  HouseInterstitial(engine::World& w, std::string unit) : world_(&w), unit_(std::move(unit)) {}
  ~HouseInterstitial() override { close(false); }
  void load(const AdRequest&) override { pending_ = true; }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_) return;
    // Cleared before opening is raised, so a handler already sees the ad as used up and may
    // request the next one.
    loaded_ = false;
    build();
    if (events.opening) events.opening();
  }
  void destroy() override {
    // With both flags down, a later poll or show() does nothing.
    pending_ = loaded_ = false;
    close(false);
  }
  void settle() {
    if (!pending_) return;
    pending_ = false;
    if (unit_.empty()) {
      if (events.failedToLoad) events.failedToLoad("no ad unit");
      return;
    }
    loaded_ = true;
    if (events.loaded) events.loaded();
  }
  // Only the player's press of the close button passes true; destroying, releasing or rebuilding
  // the ad takes the card down without a closed event.
  void close(bool tell) {
    if (canvas_ && world_ == engine::World::current()) world_->destroy(canvas_);
    const bool wasShown = static_cast<bool>(canvas_);
    // Emptied before closed can be raised: a handler may show another ad, and clearing afterwards
    // would lose that ad's canvas.
    canvas_ = {};
    if (tell && wasShown && events.closed) events.closed();
  }

 private:
  void build() {
    close(false);
    canvas_ = adCanvas(*world_, "HouseAdCard", kAdCanvasOrder);
    auto shade = engine::ui::createPanel(*world_, "AdShade", canvas_, {0, 0, 1, 1}, {0, 0, 0, 0.8f})->gameObject();
    // Replaces the 1 by 1 box given above, so the shade fills the canvas at whatever size it has.
    shade->getComponent<engine::UiRect>()->stretch();
    auto card = engine::ui::createPanel(*world_, "AdCard", shade, {0, 0, 760, 460}, kCard)->gameObject();
    centre(card, {760, 460});
    auto tag = engine::ui::createPanel(*world_, "AdMark", card, {24, 22, 230, 40}, kAdYellow)->gameObject();
    centred(*world_, "AdMarkText", tag, {0, 0, 230, 40}, "ADVERTISEMENT", 22, {0.1f, 0.1f, 0.1f, 1});
    centred(*world_, "AdTitle", card, {40, 110, 680, 70}, "SNIPER: NIGHT WATCH", 46, kAdYellow);
    centred(*world_, "AdBody", card, {40, 190, 680, 100},
            "A house ad from this game's makers.\nNo tracking, nothing to download.", 26, Color::white());
    // Centred by its numbers: 270 + 220 + 270 = 760, the card's width.
    auto closeButton = engine::ui::createButton(*world_, "CloseAd", card, {270, 340, 220, 72}, "Close");
    // The click handler must not own the ad. A strong capture would keep a released ad alive, and
    // the destructor that removes the card would not run.
    std::weak_ptr<HouseInterstitial> self = weak_from_this();
    closeButton->onClick.add([self] {
      if (auto ad = self.lock()) ad->close(true);
    });
  }
  engine::World* world_;
  std::string unit_;
  bool pending_ = false;
  bool loaded_ = false;
  Ref<GameObject> canvas_;
};

// The caller owns the ads and this class tracks them weakly, so dropping the last pointer is
// enough to end one. Size and position are ignored here; the banner's layout is fixed.
class HouseAdSdk : public AdSdk {
 public:
  explicit HouseAdSdk(engine::World& w) : world_(&w) {}
  void initialize(const std::string&) override {}
  std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize, AdPosition) override {
    auto b = std::make_shared<HouseBanner>(*world_, unitId);
    banners_.push_back(b);
    return b;
  }
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override {
    auto a = std::make_shared<HouseInterstitial>(*world_, unitId);
    interstitials_.push_back(a);
    return a;
  }
  void poll() override {
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
    // Walks a copy, because a handler may create ads and so grow the list. A banner made that way
    // waits for the next poll, but an interstitial created and loaded by a banner's handler is
    // settled by the loop below in this same poll.
    for (auto& w : std::vector(banners_))
      if (auto b = w.lock()) b->settle();
    for (auto& w : std::vector(interstitials_))
      if (auto a = w.lock()) a->settle();
  }

 private:
  engine::World* world_;
  std::vector<std::weak_ptr<HouseBanner>> banners_;
  std::vector<std::weak_ptr<HouseInterstitial>> interstitials_;
};

}  // namespace

// The world is held by plain pointer and must still exist whenever a banner settles or an
// interstitial is shown.
std::unique_ptr<AdSdk> makeHouseAdSdk(engine::World& world) { return std::make_unique<HouseAdSdk>(world); }

}  // namespace platform::ads
