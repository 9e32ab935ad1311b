/*
 * Runs the weapon shop from two sources: the live record (money, ownership, upgrade counts) and
 * the catalogue table `jsonplayer`. Opening the shop shows the scene's own table at once, then a
 * routine waits for the download and swaps the table only if it passes every check. Browsing moves
 * `PlayerID`, and nearly everything else indexes by it. A purchase changes the live record first,
 * then the rifle or bullet templates and the texts, and is saved last. After any change of count,
 * table or rifle, `GetValues` redraws the panel, so it has to run after the templates are written.
 */
#include "game/frontend/vehicle_selection.h"

#include <algorithm>

#include "engine/world.h"
#include "game/frontend/screen_helpers.h"
#include "game/frontend/smooth_follow.h"
#include "game/player/as_bullet.h"
#include "game/player/gun.h"
#include "game/progression/json_helper.h"
#include "game/progression/save_load_manager.h"
#include "platform/http/http_get.h"

namespace {

// Bounds-checked lookup used for every list here, since the scene, the record and the catalogue
// can differ in length. The pointer goes into the vector itself, so don't keep one into
// `jsonplayer` across `InstallCatalogue`, which replaces that table.
template <class T>
const T* at(const std::vector<T>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}

// An empty object reference gives an empty component reference, so callers need a single test for
// both cases.
template <class T>
engine::Ref<T> componentOf(const engine::Ref<engine::GameObject>& o) {
  return o ? o->getComponent<T>() : engine::Ref<T>{};
}

// The value `upgrades` purchases have given: the entry of the last one bought (a count past the
// list keeps its last entry), or `base` before any.
int upgradedValue(int base, const std::vector<int>& values, int upgrades) {
  // With three values, 2 purchases read index 1 and 5 purchases are cut to 3 and read index 2.
  if (upgrades <= 0 || values.empty()) return base;
  return values[static_cast<std::size_t>(std::min<int>(upgrades, static_cast<int>(values.size())) - 1)];
}

// The catalogue gives reload times in tenths of a second; the panel shows seconds.
std::string tenthsAsSeconds(int tenths) {
  // Without the clamp a negative time would print a sign after the point: -5 would become "0.-5s".
  // In range, 25 gives "2.5s" and 7 gives "0.7s".
  tenths = std::max(tenths, 0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "s";
}

}  // namespace

// Member pointers let one loop handle all seven stats: `car->*row.count` reads the count,
// `this->*row.bar` the widget. A new stat needs a row here, and a case in `UpdateButton` if buying
// it must change a template.
const std::vector<ShopStat>& VehicleSelection::ShopStats() {
  using V = VehicleSelection;
  // The initialisers are positional and several neighbours share a type, so swapping the coin and
  // diamond entries of a row would still compile. The two strings at the end must match the names
  // the buy buttons pass to `UpdateButton`.
  static const std::vector<ShopStat> stats = {
      {ShopStat::Damage, "Damage", &CarData::Damageupgradecount, &GameData::maxDamageUpgrade, &V::DamageBuyButtons,
       &V::DamageT, &V::DamageupgradepriceT, &V::DamageupgradeDiamondT, &V::Damagebar, &Cars::DamageUpgradeprice,
       &Cars::DamageUpgradeDiamond, "damagewithprice", "damagewithDiamond"},
      {ShopStat::Clip, "Clip size", &CarData::clipsizeupgradecount, &GameData::maxclipsizeupgrade, &V::ClipBuyButtons,
       &V::clipsize, &V::clipsizeupgradeprice, &V::clipsizeupgradeDiamond, &V::clipcbar, &Cars::ClipSizeUpgradeprice,
       &Cars::ClipSizeUpgradeDiamond, "clipwithprice", "clipwithDiamond"},
      {ShopStat::Ammo, "Ammo pack", &CarData::AmmoPackupgradeCount, &GameData::maxAmmoPackupgrade, &V::AmmoBuyButtons,
       &V::Ammosize, &V::Ammosizeupgradeprice, &V::AmmosizeupgradeDiamond, &V::Ammobar, &Cars::AmmoPackUpgradeprice,
       &Cars::AmmoPackUpgradeDiamond, "ammowithprice", "ammowithDiamond"},
      {ShopStat::Zoom, "Zoom", &CarData::ZoomupgradeCount, &GameData::maxZoomupgrade, &V::ZoomBuyButtons, &V::ZoomSize,
       &V::AZoomSizeupgradeprice, &V::ZoomSizeupgradeDiamond, &V::ZoomBar, &Cars::ZoomUpgradeprice,
       &Cars::ZoomUpgradeDiamond, "zoomwithprice", "zoomwithDiamond"},
      {ShopStat::Stability, "Stability", &CarData::Stabilityupgradecount, &GameData::maxStabilityUpgrade,
       &V::StabilityBuyButtons, &V::StabilityT, &V::StabilityupgradepriceT, &V::StabilityupgradeDiamondT,
       &V::Stabilitybar, &Cars::StabilityUpgradeprice, &Cars::StabilityUpgradeDiamond, "stabilitywithprice",
       "stabilitywithDiamond"},
      {ShopStat::Range, "Range", &CarData::Rangeupgradecount, &GameData::maxRangeUpgrade, &V::RangeBuyButtons,
       &V::RangeT, &V::RangeupgradepriceT, &V::RangeupgradeDiamondT, &V::Rangebar, &Cars::RangeUpgradeprice,
       &Cars::RangeUpgradeDiamond, "Rangewithprice", "RangewithDiamond"},
      {ShopStat::Reload, "Reload time", &CarData::Reloadtimeupgradecount, &GameData::maxReloadTimeUpgrade,
       &V::ReloadtimeBuyButtons, &V::ReloadtimeT, &V::ReloadupgradepriceT, &V::ReloadupgradeDiamondT, &V::Reloadbar,
       &Cars::ReloadtimeUpgradeprice, &Cars::ReloadtimeUpgradeDiamond, "Reloadwithprice", "ReloadwithDiamond"},
  };
  return stats;
}

std::string VehicleSelection::CatalogueUrl() {
  std::string base = catalogueAddress;
  const std::string p = kCataloguePath;
  // A setting that already ends in the path is used as it is, so either form works. The size test
  // comes first because the subtraction is unsigned and would wrap for a short address.
  if (base.size() >= p.size() && base.compare(base.size() - p.size(), p.size(), p) == 0) return base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes are gone by now and the path starts with one, so exactly one joins the two.
  return base + p;
}

int VehicleSelection::Selected() { return instance.assigned() ? instance->PlayerID : -1; }

// No live record, or an index outside it, counts as locked.
bool VehicleSelection::owned(int rifle) const {
  auto record = frontend::liveRecord();
  if (!record) return false;
  const CarData* c = at(record->carData, rifle);
  return c && c->unlocked;
}

void VehicleSelection::showOwnership() {
  const bool own = owned(PlayerID);
  frontend::show(UPgradebutton, own);
  frontend::show(BuyButton, !own);
  frontend::show(LockImage, !own);
}

// Handles only the owned case; for a locked rifle the buttons stay as the scene has them until the
// player browses.
void VehicleSelection::awake() {
  instance = self<VehicleSelection>();
  if (owned(PlayerID)) {
    frontend::show(UPgradebutton, true);
    frontend::show(BuyButton, false);
    frontend::show(LockImage, false);
  }
}

void VehicleSelection::start() {
  // Time runs at normal speed in the shop, whatever scale was in force before.
  world().time().timeScale = 1.0f;
  if (auto* model = at(Players, PlayerID)) frontend::show(*model, true);
  // `balance` and `Diamond` are display copies; purchases are checked against the record. Without
  // a record the scene's values are shown.
  if (auto record = frontend::liveRecord()) {
    balance = record->balance;
    Diamond = record->Diamonds;
  }
  frontend::write(balanceText, "$" + std::to_string(balance));
  frontend::write(DiamondText, std::to_string(Diamond));
  if (auto* p = at(Prices, PlayerID)) frontend::write(price, "$" + std::to_string(*p));
  ChangeGunCamera();
  // Must come before `GetValues`, which reads damage, clip and ammunition figures from the
  // templates. Both run again once a download is installed.
  ApplyBoughtUpgrades();
  GetValues();

  path = CatalogueUrl();
  platform::HttpOptions options;
  options.timeoutSeconds = downloadTimeoutSeconds;
  // Connecting gets at most 5 seconds of the total: a limit of 10 gives 5, a limit of 3 gives 3.
  options.connectTimeoutSeconds = std::min(downloadTimeoutSeconds, 5.0f);
  options.maxBodyBytes = kMaxCatalogueBytes;
  startRoutine(WaitForRequest(std::make_shared<platform::HttpGet>(path, options)));
}

void VehicleSelection::update() {
  if (world().input().getKey("Escape")) world().device().quit();
}

// The shared pointer is taken by value, so the routine keeps the request, and the result referred
// to below, alive across its waits.
engine::Routine VehicleSelection::WaitForRequest(std::shared_ptr<platform::HttpGet> request) {
  // Polled once a frame; the transfer itself runs on its own thread. Leaving the shop ends this
  // routine, which drops (and so cancels) the request.
  while (!request->done()) co_await engine::NextFrame{};
  const platform::HttpResult& r = request->result();
  // Both kinds of failure, transfer and content, end up as one reason string; an empty one means
  // the table was installed.
  std::string why = r.ok ? InstallCatalogue(r.body) : r.error;
  if (!why.empty()) {
    catalogueError = why;
    world().log().error("Shop: catalogue from " + path + " not used (" + why + "); keeping the shop's own prices");
  }
}

// Everything is checked on the local `items` before any member changes, so a rejected body leaves
// the current table whole. A failure is only returned; the caller records it in `catalogueError`.
std::string VehicleSelection::InstallCatalogue(const std::string& body) {
  // The download carries the same cap; this one covers bodies passed in directly.
  if (body.size() > kMaxCatalogueBytes) return "the answer is longer than " + std::to_string(kMaxCatalogueBytes) + " bytes";
  std::string error;
  auto items = JsonHelper::FromJson<Cars>(body, error);
  if (!items) return error;
  // The larger of the shop's models and the record's rifles, so that either can index the new
  // table.
  const std::size_t rifles = std::max(Players.size(), static_cast<std::size_t>(GameData::kCarCount));
  if (items->size() < rifles)
    return "the catalogue has " + std::to_string(items->size()) + " entries for " + std::to_string(rifles) + " rifles";
  for (std::size_t i = 0; i < items->size(); ++i)
    if (auto breach = (*items)[i].checkIndexRules(); !breach.empty()) return "item " + std::to_string(i) + ": " + breach;
  jsonstring = body;
  jsonplayer = std::move(*items);
  catalogueSource = "download";
  catalogueError.clear();
  // The new table may give other values for upgrades already bought, so the templates are
  // rewritten before the panel reads them.
  ApplyBoughtUpgrades();
  GetValues();
  return {};
}

void VehicleSelection::ApplyBoughtUpgrades() {
  if (auto record = frontend::liveRecord()) ApplyBoughtUpgrades(*record, jsonplayer, data1);
}

// Assigns values rather than adding to them, so running it twice with the same data changes
// nothing more. A count of 2 reads index 1, the entry `UpdateButton` used when the count was still
// 1. At count 0 the template keeps its own value.
void VehicleSelection::ApplyBoughtUpgrades(const GameData& record, const std::vector<Cars>& catalogue,
                                           const test& templates) {
  for (int i = 0; i < static_cast<int>(record.carData.size()); ++i) {
    const CarData& c = record.carData[static_cast<std::size_t>(i)];
    const Cars* entry = at(catalogue, i);
    if (!entry) continue;
    // The value a purchase gives is the one at the count it was bought at; the last one holds.
    if (c.Damageupgradecount > 0)
      if (auto* v = at(entry->Damageupgrdes, c.Damageupgradecount - 1))
        if (const auto* b = at(templates.bullet, i))
          if (auto bullet = componentOf<AS_Bullet>(*b)) bullet->Damage = *v;
    const test::Cars* t = at(templates.cars, i);
    auto gun = t ? componentOf<Gun>(t->Gun) : engine::Ref<Gun>{};
    // Bullets are handled above this test, so a rifle without a `Gun` still gets its damage
    // upgrade.
    if (!gun) continue;
    if (c.clipsizeupgradecount > 0)
      if (auto* v = at(entry->clipsizeupgrdes, c.clipsizeupgradecount - 1)) gun->Clip = *v;
    if (c.AmmoPackupgradeCount > 0)
      if (auto* v = at(entry->AmmoPackupgrdes, c.AmmoPackupgradeCount - 1)) gun->AmmoPack = *v;
  }
}

// Redraws the panel for the rifle at `PlayerID` and changes no record or template. Does nothing
// without a record or with an index outside it.
void VehicleSelection::GetValues() {
  auto record = frontend::liveRecord();
  if (!record) return;
  const CarData* car = at(record->carData, PlayerID);
  if (!car) return;
  const Cars* entry = at(jsonplayer, PlayerID);
  for (const ShopStat& row : ShopStats()) {
    const int c = car->*row.count;
    const int limit = (*record).*row.limit;
    // Each purchase fills a quarter: 3 give 0.75 and 4 a full bar. Bars need only the record, so
    // they are drawn before the catalogue test.
    if (auto bar = this->*row.bar) bar->setFillAmount(static_cast<float>(c) * 0.25f);
    if (!entry) continue;
    // The limit is the highest count that can still buy. With a limit of 3, counts 0 to 3 show a
    // price and 4 shows "Maxed".
    if (c > limit) {
      frontend::write(this->*row.coinText, "Maxed");
      frontend::write(this->*row.diamondText, "Maxed");
    } else {
      // The count is also the index of the next price: after 2 purchases the third entry is
      // offered. A missing entry leaves the old text standing.
      if (auto* p = at(entry->*row.coinPrices, c)) frontend::write(this->*row.coinText, "$" + std::to_string(*p));
      if (auto* p = at(entry->*row.diamondPrices, c)) frontend::write(this->*row.diamondText, std::to_string(*p));
    }
  }
  const test::Cars* t = at(data1.cars, PlayerID);
  if (auto gun = t ? componentOf<Gun>(t->Gun) : engine::Ref<Gun>{}) {
    frontend::write(clipsize, std::to_string(gun->ClipSize));
    frontend::write(Ammosize, std::to_string(gun->AmmoPack));
  }
  // The other value texts follow the rifle being browsed, so that they never show another
  // rifle's figures.
  if (const auto* b = at(data1.bullet, PlayerID))
    if (auto bullet = componentOf<AS_Bullet>(*b)) frontend::write(DamageT, std::to_string(bullet->Damage));
  if (entry) {
    // Zoom is indexed by the count itself, so entry 0 is the value before any purchase. With a
    // limit of 3, count 4 reads entry 3.
    if (auto* z = at(entry->ZoomLengthValues, std::min(car->ZoomupgradeCount, record->maxZoomupgrade)))
      frontend::write(ZoomSize, std::to_string(*z));
    if (auto* s = at(entry->Stabilityupgrdes, car->Stabilityupgradecount)) frontend::write(StabilityT, std::to_string(*s));
    // Range and reload keep their starting value outside the list, so purchase 1 reads entry 0,
    // unlike zoom and stability.
    frontend::write(RangeT, std::to_string(upgradedValue(entry->Range, entry->Rangeupgrdes, car->Rangeupgradecount)));
    frontend::write(ReloadtimeT, tenthsAsSeconds(upgradedValue(entry->Reloadtime, entry->Reloadtimeupgrdes,
                                                               car->Reloadtimeupgradecount)));
  }
  if (const Gunparts* parts = at(gunpart, PlayerID)) {
    // Hiding comes first, so that the attachment for the current count is the one left visible in
    // each list.
    for (auto* list : {&parts->grip, &parts->scope, &parts->maxine})
      for (int k = 0; k < 4; ++k)
        if (auto* o = at(*list, k)) frontend::show(*o, false);
    // Grip follows stability, scope follows zoom and `maxine` follows clip size, each indexed by
    // its count.
    if (auto* o = at(parts->grip, car->Stabilityupgradecount)) frontend::show(*o, true);
    if (auto* o = at(parts->scope, car->ZoomupgradeCount)) frontend::show(*o, true);
    if (auto* o = at(parts->maxine, car->clipsizeupgradecount)) frontend::show(*o, true);
  }
}

// Buys one upgrade for the shown rifle; the button's name selects both the stat and the currency.
// An unknown name, a missing record or a missing catalogue entry buys nothing, but the displays
// are still refreshed.
void VehicleSelection::UpdateButton(const std::string& button) {
  auto record = frontend::liveRecord();
  const ShopStat* row = nullptr;
  bool diamonds = false;
  for (const ShopStat& r : ShopStats()) {
    if (button == r.coinButton) row = &r;
    if (button == r.diamondButton) {
      row = &r;
      diamonds = true;
    }
  }
  // Spelled out instead of using `at`, which returns a const pointer, because the purchase writes
  // to this entry.
  CarData* car = record && row && PlayerID >= 0 && static_cast<std::size_t>(PlayerID) < record->carData.size()
                     ? &record->carData[static_cast<std::size_t>(PlayerID)]
                     : nullptr;
  const Cars* entry = at(jsonplayer, PlayerID);
  if (car && entry) {
    // `c` and `funds` are references into the live record, so the changes below are the purchase
    // itself.
    int& c = car->*row->count;
    const int limit = (*record).*row->limit;
    const int* cost = at(entry->*(diamonds ? row->diamondPrices : row->coinPrices), c);
    int& funds = diamonds ? record->Diamonds : record->balance;
    // A missing price blocks the purchase just as the limit does, without a message.
    if (c <= limit && cost) {
      // Having exactly the price is enough.
      if (funds < *cost) {
        frontend::show(NoCashDialouge, true);
      } else {
        const int i = PlayerID;
        const test::Cars* t = at(data1.cars, i);
        auto gun = t ? componentOf<Gun>(t->Gun) : engine::Ref<Gun>{};
        // Reads the value at the count before this purchase, so it must stay above `c += 1`. The
        // first purchase takes entry 0.
        switch (row->kind) {
          case ShopStat::Damage:
            if (const auto* b = at(data1.bullet, i))
              if (auto bullet = componentOf<AS_Bullet>(*b))
                if (auto* v = at(entry->Damageupgrdes, c)) bullet->Damage = *v;
            break;
          case ShopStat::Clip:
            if (gun)
              if (auto* v = at(entry->clipsizeupgrdes, c)) gun->Clip = *v;
            break;
          case ShopStat::Ammo:
            if (gun)
              if (auto* v = at(entry->AmmoPackupgrdes, c)) gun->AmmoPack = *v;
            break;
          // Zoom, stability, range and reload write no template here; their purchase lives in the
          // record's count.
          default:
            break;
        }
        funds -= *cost;
        c += 1;
        if (row->kind == ShopStat::Damage) {
          if (const auto* b = at(data1.bullet, i))
            if (auto bullet = componentOf<AS_Bullet>(*b)) frontend::write(DamageT, std::to_string(bullet->Damage));
        } else if (row->kind == ShopStat::Zoom) {
          // `c` is already raised. With a limit of 3, the fourth purchase makes it 4 and the text
          // stays on entry 3, the same result as in `GetValues`.
          if (auto* z = at(entry->ZoomLengthValues, c > limit ? c - 1 : c)) frontend::write(ZoomSize, std::to_string(*z));
        } else if (row->kind == ShopStat::Stability) {
          if (auto* s = at(entry->Stabilityupgrdes, c)) frontend::write(StabilityT, std::to_string(*s));
        }
        // Saving comes after both the money and the count have changed, so the file never holds
        // one without the other.
        try {
          SaveLoadManager::SaveData(*record);
        } catch (const SaveFileError& e) {
          // The purchase stays in the live record and goes to disk with the next save that works.
          world().log().error(std::string("Shop: purchase not saved yet: ") + e.what());
        }
      }
    }
  }
  // Runs after a refused purchase too, and brings the next price, the bar and the attachments up
  // to date.
  GetValues();
  if (record) {
    balance = record->balance;
    Diamond = record->Diamonds;
    frontend::write(balanceText, "$" + std::to_string(record->balance));
    frontend::write(DiamondText, std::to_string(record->Diamonds));
  }
}

// At the last rifle the index stays put and the same steps simply repeat, leaving the display
// unchanged.
void VehicleSelection::NextPlayer() {
  if (PlayerID < static_cast<int>(Players.size()) - 1) PlayerID += 1;
  if (auto* m = at(Players, PlayerID)) frontend::show(*m, true);
  if (auto* p = at(Prices, PlayerID)) frontend::write(price, "$" + std::to_string(*p));
  if (PlayerID >= 1)
    if (auto* m = at(Players, PlayerID - 1)) frontend::show(*m, false);
  // The specs panel (damage, clip, ammo, zoom, stability bars) follows the rifle shown.
  for (std::size_t k = 0; k < PlayerSpecs.size(); ++k) frontend::show(PlayerSpecs[k], static_cast<int>(k) == PlayerID);
  showOwnership();
  GetValues();
  ChangeGunCamera();
  PlayButtonSound();
}

// At the first rifle only the camera and the sound respond.
void VehicleSelection::PrevsPlayer() {
  if (PlayerID >= 1) {
    // Hidden before the index moves, while `PlayerID` still names the old model.
    if (auto* m = at(Players, PlayerID)) frontend::show(*m, false);
    PlayerID -= 1;
    for (std::size_t k = 0; k < PlayerSpecs.size(); ++k)
      frontend::show(PlayerSpecs[k], static_cast<int>(k) == PlayerID);
    if (auto* p = at(Prices, PlayerID)) frontend::write(price, "$" + std::to_string(*p));
    if (auto* m = at(Players, PlayerID)) frontend::show(*m, true);
    showOwnership();
    GetValues();
  }
  ChangeGunCamera();
  PlayButtonSound();
}

void VehicleSelection::SelectPlayer() {
  PlayButtonSound();
  // One-based number of the rifle shown, set even when it is locked and the method then stops.
  player = PlayerID + 1;
  // A locked rifle cannot leave the shop this way. `PlayerID` is not changed here, so `Selected`
  // later reports the rifle on display.
  if (!owned(PlayerID)) return;
  if (auto* m = at(Players, PlayerID)) frontend::show(*m, false);
  frontend::show(Loading, true);
  world().loadScene("ModeSelection");
}

// Only opens the question; no money moves until `BuyPlayer`. The model is hidden while the
// dialogue is up, and `BUyButtonNOClick` brings it back.
void VehicleSelection::BUyButtonClick() {
  if (auto* m = at(Players, PlayerID)) frontend::show(*m, false);
  frontend::show(BuyDialouge, true);
  PlayButtonSound();
}

void VehicleSelection::BUyButtonNOClick() {
  if (auto* m = at(Players, PlayerID)) frontend::show(*m, true);
  frontend::show(BuyDialouge, false);
  PlayButtonSound();
}

void VehicleSelection::BuyPlayer() {
  auto record = frontend::liveRecord();
  const int* p = at(Prices, PlayerID);
  CarData* car = record && PlayerID >= 0 && static_cast<std::size_t>(PlayerID) < record->carData.size()
                     ? &record->carData[static_cast<std::size_t>(PlayerID)]
                     : nullptr;
  // All refusals share the no-cash dialogue, including an index without a price and a rifle
  // already owned, which therefore cannot be paid for twice.
  if (!record || !p || !car || car->unlocked || *p > record->balance) {
    if (auto* m = at(Players, PlayerID)) frontend::show(*m, false);
    frontend::show(NoCashDialouge, true);
    return;
  }
  car->unlocked = true;
  frontend::show(UPgradebutton, true);
  frontend::show(BuyButton, false);
  frontend::show(LockImage, false);
  record->balance -= *p;
  balance = record->balance;
  // The coin text follows the purchase, as it does after an upgrade.
  frontend::write(balanceText, "$" + std::to_string(balance));
  try {
    // The unlock and the payment are both in the record by now, so they reach the disk together.
    SaveLoadManager::SaveData(*record);
  } catch (const SaveFileError& e) {
    world().log().error(std::string("Shop: purchase not saved yet: ") + e.what());
  }
  if (auto* m = at(Players, PlayerID)) frontend::show(*m, true);
  frontend::show(BuyDialouge, false);
}

// Leaves the model hidden, as the buy question may still be open beneath.
void VehicleSelection::NoCashOkButton() { frontend::show(NoCashDialouge, false); }

void VehicleSelection::back() {
  PlayButtonSound();
  world().loadScene("Mainmenu");
}

void VehicleSelection::openGunUpdatepannel() {
  PlayButtonSound();
  frontend::show(GunSelectionPannel, false);
  frontend::show(GunUpgradePannel, true);
}

// Returns the camera to the overview, undoing any close-up from `GunpartCamera`.
void VehicleSelection::backtogunselection() {
  ChangeGunCamera();
  frontend::show(GunSelectionPannel, true);
  frontend::show(GunUpgradePannel, false);
}

void VehicleSelection::openBulletUpdatepannel() {
  PlayButtonSound();
  frontend::show(BulletUpgradePannel, true);
}

void VehicleSelection::EnableMenu(const engine::Ref<engine::GameObject>& activeMenu) {
  // All groups are hidden before one is shown; the other way round would hide `activeMenu` again
  // when it is one of them.
  for (const ShopStat& row : ShopStats()) frontend::show(this->*row.buttons, false);
  frontend::show(activeMenu, true);
}

void VehicleSelection::GunpartCamera(int number) {
  auto follow = SmoothFollow::instance;
  if (!follow.assigned()) return;
  // An unknown number keeps the current target, yet the camera still moves in to 10.
  if (auto* t = at(gunpartcam, number)) follow->target = *t;
  follow->distance = 10.0f;
}

// The wide view: a distance of 30 against 10 for a single part.
void VehicleSelection::ChangeGunCamera() {
  auto follow = SmoothFollow::instance;
  if (!follow.assigned()) return;
  follow->target = Gunscameras;
  follow->distance = 30.0f;
}

void VehicleSelection::PlayButtonSound() { frontend::click(*this, buttonSound); }
