// The weapon shop's scene: the five rifles as models under a follow camera, the browsing panel,
// the upgrade panel with the seven stats, and the buy and not-enough-coins dialogues.

#include <fstream>
#include <sstream>

#include "content/front_end_scenes.h"
#include "content/front_end_ui.h"
#include "content/rifles.h"
#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/frontend/smooth_follow.h"
#include "game/frontend/vehicle_selection.h"
#include "game/progression/json_helper.h"
#include "game/progression/singlton_class.h"

namespace content {
namespace {

using namespace content::ui;
using engine::PrimitiveKind;
using engine::Vec3;
using engine::World;

constexpr float kModelScale = 16.0f;  // shop models are the rifle's shape at this scale

// Adds one primitive as a child with a local transform. Under a root scaled by kModelScale the
// numbers stay in rifle units: the barrel's offset of 0.5 becomes 8 units in the shop.
Ref<GameObject> part(World& w, const std::string& name, const Ref<GameObject>& parent, PrimitiveKind kind,
                     Color colour, Vec3 position, Vec3 scale, Vec3 euler = {}) {
  auto o = w.createObject(name, parent);
  o->setLocalPosition(position);
  o->setLocalScale(scale);
  o->setLocalEulerAngles(euler);
  o->addComponent<engine::MeshRenderer>(kind, colour);
  return o;
}

// One rifle's shop model with its attachments (one per upgrade count): scopes, magazines, grips.
Ref<GameObject> rifleModel(World& w, int index, const RifleSpec& spec, Gunparts& parts) {
  // The root alone carries the scale, so the parts below can be edited at the rifle's own size.
  auto root = w.createObject("Rifle" + std::to_string(index));
  root->setLocalScale({kModelScale, kModelScale, kModelScale});
  const Color metal{0.15f, 0.15f, 0.16f, 1.0f};
  part(w, "Stock", root, PrimitiveKind::Box, spec.colour, {0, -0.02f, -0.35f}, {0.05f, 0.09f, 0.3f});
  part(w, "Body", root, PrimitiveKind::Box, spec.colour, {0, 0, 0}, {0.06f, 0.07f, 0.45f});
  part(w, "Barrel", root, PrimitiveKind::Cylinder, metal, {0, 0.01f, 0.5f}, {0.025f, 0.3f, 0.025f}, {90, 0, 0});
  // All five variants of an attachment are built at the same spot, and index k is the upgrade
  // count they stand for. They overlap, so only one of each kind should be visible at a time.
  for (int k = 0; k < 5; ++k) {
    const float f = static_cast<float>(k);
    parts.scope.push_back(part(w, "Scope" + std::to_string(k), root, PrimitiveKind::Cylinder, metal,
                               {0, 0.075f, 0.02f}, {0.028f + 0.004f * f, 0.11f + 0.025f * f, 0.028f + 0.004f * f},
                               {90, 0, 0}));
    // The centre drops by half of what the height gains, which keeps the top edge against the
    // body. For k = 0 it is -0.07 + 0.035 = -0.035, and for k = 4 it is -0.11 + 0.075 = -0.035,
    // the underside of the body.
    parts.maxine.push_back(part(w, "Magazine" + std::to_string(k), root, PrimitiveKind::Box, metal,
                                {0, -0.07f - 0.01f * f, 0.05f}, {0.035f, 0.07f + 0.02f * f, 0.06f}));
    parts.grip.push_back(part(w, "Grip" + std::to_string(k), root, PrimitiveKind::Box,
                              Color{0.2f + 0.05f * f, 0.16f, 0.12f, 1}, {0, -0.08f, -0.14f},
                              {0.04f, 0.08f + 0.012f * f, 0.05f + 0.006f * f}, {-15, 0, 0}));
  }
  // Every model starts hidden, so building five at the same place does not show them all at once.
  root->setActive(false);
  return root;
}

}  // namespace

// Reads the whole file as text and parses it into catalogue entries. A file that cannot be opened
// leaves the text empty, and the parser then decides. On a parse failure the error is logged and
// the list is empty, which the scene's spec panels allow for.
std::vector<Cars> shippedCatalogue(World& w) {
  std::ifstream in(w.paths().streamingAssets / "data" / "creature.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto items = JsonHelper::FromJson<Cars>(ss.str(), error);
  if (!items) {
    w.log().error("VehicleSelection: the shipped catalogue is unusable (" + error + ")");
    return {};
  }
  return *items;
}

// Builds the scene in dependency order: shared state and lighting, the camera, the shop behaviour
// on an inactive object, the models, then the panels that fill in the shop's fields. The shop
// object is activated only at the end.
void buildShopScene(World& w) {
  // Created only when no instance exists, so entering the shop again does not add a second one.
  if (!SingltonClass::Instance) w.createObject("SingltonClass")->addComponent<SingltonClass>();
  auto& sky = engine::RenderSettings::of(w);
  sky.drawSky = false;
  sky.fog = false;
  sky.ambient = {0.75f, 0.75f, 0.78f, 1};
  sky.sunIntensity = 1.2f;
  sky.sunDirection = {-0.3f, -0.7f, 0.6f};

  std::string specError;
  // Supplies the model colours and displayed names. It has kRifleCount entries even when the file
  // is missing, which the indexing by rifle below relies on.
  const auto specs = loadRifleSpecs(w.paths().streamingAssets / "data" / "rifles.json", &specError);

  // The view: the follow camera keeps its side-on heading (no damping) at the whole-rifle distance.
  auto cameraObject = w.createObject("ShopCamera");
  cameraObject->setTag("MainCamera");
  cameraObject->setPosition({-30, 5, 0});
  cameraObject->lookAt(Vec3{0, 0, 0});
  auto camera = cameraObject->addComponent<engine::Camera>();
  camera->fieldOfView = 40;
  camera->background = {0.17f, 0.2f, 0.25f, 1};
  auto follow = cameraObject->addComponent<SmoothFollow>();
  follow->height = 3.0f;

  auto shopObject = w.createObject("VehicleSelection");
  shopObject->addComponent<engine::AudioSource>();
  shopObject->setActive(false);  // fields first; the shop's set-up reads them when it is created
  auto shop = shopObject->addComponent<VehicleSelection>();
  shop->buttonSound = "ui_click";
  // Must be set before the browsing panels are built, because their bars read from it.
  shop->jsonplayer = shippedCatalogue(w);
  // Prices in shop order, the first rifle costing nothing. Prices, bullets, cars, Players, gunpart
  // and PlayerSpecs are parallel lists: the same index has to mean the same rifle in each, so a
  // reorder must touch them all.
  shop->Prices = {0, 2500, 6000, 12000, 20000};
  shop->data1.bullet = bulletTemplates(w);
  for (const auto& rifle : rifleTemplates(w)) shop->data1.cars.push_back({rifle});

  auto whole = w.createObject("Gunscameras");
  // Below the model and off to its side, so that the rifle sits on the left of the screen, above
  // the browsing buttons and clear of the specs and upgrade panels on the right.
  whole->setPosition({0, -1.5f, -5.8f});
  shop->Gunscameras = whole;
  // rifleModel fills `parts` while it builds the model, so the model is pushed first and the
  // attachments are moved in after it. This keeps Players and gunpart in step.
  for (int i = 0; i < kRifleCount; ++i) {
    Gunparts parts;
    shop->Players.push_back(rifleModel(w, i, specs[static_cast<std::size_t>(i)], parts));
    shop->gunpart.push_back(std::move(parts));
  }
  // World positions for the close-up views. Their order is the index that the GunpartCamera
  // buttons pass, so it must match `partNames` here and `viewLabels` further down.
  const Vec3 partViews[] = {{0, 1.3f, 0.3f}, {0, -1.3f, 0.8f}, {0, -1.3f, -2.2f}};  // scope, magazine, grip
  const char* partNames[] = {"ScopeView", "MagazineView", "GripView"};
  for (int k = 0; k < 3; ++k) {
    auto o = w.createObject(partNames[k]);
    o->setPosition(partViews[k]);
    shop->gunpartcam.push_back(o);
  }

  auto s = makeScreen(w, "ShopCanvas", {0, 0, 0, 0});
  // As in the settings panel, listeners are tied to this owner and call through the raw pointer
  // `v`.
  auto owner = shop.shared();
  VehicleSelection* v = shop.get();
  button(w, "back", s.frame, {24, 16, 170, 60}, "Back", owner, [v] { v->back(); });
  label(w, "Title", s.frame, {340, 14, 600, 64}, "Armoury", 46, kGold);
  {
    auto bar = panel(w, "Purse", s.frame, {880, 16, 380, 56}, {0, 0, 0, 0.45f});
    panel(w, "CoinIcon", bar, {12, 14, 28, 28}, kGold);
    shop->balanceText = label(w, "balanceText", bar, {46, 0, 170, 56}, "$0", 28, kGold, engine::TextAlign::MiddleLeft);
    panel(w, "DiamondIcon", bar, {230, 14, 28, 28}, {0.45f, 0.8f, 1.0f, 1.0f});
    shop->DiamondText = label(w, "DiamondText", bar, {266, 0, 110, 56}, "0", 28, {0.6f, 0.88f, 1.0f, 1},
                              engine::TextAlign::MiddleLeft);
  }

  // Browsing ---------------------------------------------------------------------------------
  auto browse = engine::ui::createGroup(w, "GunSelectionPannel", s.frame);
  shop->GunSelectionPannel = browse;
  // The value at which each bar is full, in the order of `rows` below. A damage of 45 fills 45 /
  // 60 = 0.75 of its bar, and anything above 60 is held at 1.
  const float barMax[] = {60, 12, 70, 16, 100};
  for (int i = 0; i < kRifleCount; ++i) {
    // A catalogue shorter than the rifle list gives null here. The rifle then still gets its
    // panel, with empty bars, so PlayerSpecs keeps one entry per rifle.
    const Cars* c = static_cast<std::size_t>(i) < shop->jsonplayer.size() ? &shop->jsonplayer[static_cast<std::size_t>(i)] : nullptr;
    auto spec = panel(w, "PlayerSpecs" + std::to_string(i), browse, {926, 96, 330, 300});
    label(w, "Name", spec, {16, 8, 298, 50}, specs[static_cast<std::size_t>(i)].name, 32, kGold,
          engine::TextAlign::MiddleLeft);
    const std::pair<const char*, float> rows[] = {{"Damage", c ? float(c->Damage) : 0},
                                                  {"Clip", c ? float(c->clipsize) : 0},
                                                  {"Ammo", c ? float(c->AmmoPack) : 0},
                                                  {"Zoom", c ? float(c->zoomLenth) : 0},
                                                  {"Stability", c ? float(c->Stability) : 0}};
    for (int r = 0; r < 5; ++r) {
      const float y = 68.0f + 44.0f * static_cast<float>(r);
      label(w, rows[r].first, spec, {16, y, 130, 36}, rows[r].first, 22, kDim, engine::TextAlign::MiddleLeft);
      panel(w, std::string(rows[r].first) + "Track", spec, {150, y + 10, 160, 16}, {1, 1, 1, 0.15f});
      // Created after the track on the same rectangle, so that the fill covers it from one side.
      auto fill = engine::ui::createPanel(w, std::string(rows[r].first) + "Bar", spec, {150, y + 10, 160, 16}, kAccent);
      fill->fillMethod = engine::FillMethod::Horizontal;
      fill->setFillAmount(std::min(rows[r].second / barMax[r], 1.0f));
    }
    // The panels share one rectangle, so only the first rifle's starts visible.
    spec->setActive(i == 0);
    shop->PlayerSpecs.push_back(spec);
  }
  auto lock = panel(w, "LockImage", browse, {280, 110, 200, 52}, {0.45f, 0.1f, 0.08f, 0.9f});
  label(w, "LockText", lock, {0, 0, 200, 52}, "LOCKED", 28, Color::white());
  shop->LockImage = lock;
  button(w, "PrevsPlayer", browse, {24, 560, 100, 100}, "<", owner, [v] { v->PrevsPlayer(); }, kButton, 56);
  button(w, "NextPlayer", browse, {1156, 560, 100, 100}, ">", owner, [v] { v->NextPlayer(); }, kButton, 56);
  shop->price = label(w, "price", browse, {440, 520, 400, 48}, "$0", 32, kGold);
  shop->BuyButton =
      button(w, "BUyButtonClick", browse, {360, 590, 270, 80}, "Buy", owner, [v] { v->BUyButtonClick(); }, kAccent, 34)
          ->gameObject();
  // Takes the same rectangle as the Buy button, so the two must not be active together. It starts
  // hidden, leaving Buy in view.
  shop->UPgradebutton =
      button(w, "openGunUpdatepannel", browse, {360, 590, 270, 80}, "Upgrade", owner, [v] { v->openGunUpdatepannel(); })
          ->gameObject();
  shop->UPgradebutton->setActive(false);
  button(w, "SelectPlayer", browse, {650, 590, 270, 80}, "Select", owner, [v] { v->SelectPlayer(); }, kAccent, 34);

  // Upgrades ---------------------------------------------------------------------------------
  auto upgrade = engine::ui::createGroup(w, "GunUpgradePannel", s.frame);
  shop->GunUpgradePannel = upgrade;
  auto stats = panel(w, "StatsPanel", upgrade, {720, 88, 540, 612});
  const auto& rows = VehicleSelection::ShopStats();
  // Each row of the table holds pointers to members of VehicleSelection, and the assignments
  // through `.*` put the new controls into the fields that the row names. A new stat therefore
  // needs both a table row and its fields.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ShopStat& row = rows[r];
    // Seven rows end at 12 + 62 * 6 + 54 = 438, just above the purchase buttons at 452. An eighth
    // would run into them.
    const float y = 12.0f + 62.0f * static_cast<float>(r);
    auto group = engine::ui::createGroup(w, std::string(row.coinButton) + "s", stats);
    // Tapping the stat shows its two buy buttons.
    std::string stat = row.label;
    // Object names are built from the label without its spaces; the visible text keeps them.
    std::erase(stat, ' ');
    auto pick = button(w, "EnableMenu" + stat, stats, {12, y, 200, 54}, row.label, owner, {}, kButton, 24);
    Ref<GameObject> groupRef = group;
    // The group is captured by value because the loop's variable is gone by the time of a click.
    pick->onClick.listen(owner, [v, groupRef] { v->EnableMenu(groupRef); });
    panel(w, stat + "Track", stats, {224, y + 20, 200, 16}, {1, 1, 1, 0.15f});
    auto fill = engine::ui::createPanel(w, stat + "Bar", stats, {224, y + 20, 200, 16}, kAccent);
    fill->fillMethod = engine::FillMethod::Horizontal;
    // The bar starts empty, the value blank and the prices as dashes; nothing here takes them from
    // the catalogue.
    fill->setFillAmount(0);
    (*shop).*row.bar = fill;
    (*shop).*row.valueText = label(w, stat + "Value", stats, {436, y, 92, 54}, "", 26, Color::white());
    // Copied into strings that the click handlers capture by value. The same string names the
    // button and is passed to UpdateButton, which learns from it which stat and currency were
    // pressed.
    const std::string coinOp = row.coinButton, diamondOp = row.diamondButton;
    auto coinButton = button(w, coinOp, group, {12, 452, 250, 76}, "", owner, [v, coinOp] { v->UpdateButton(coinOp); },
                             kAccent);
    label(w, "CoinLabel", coinButton->gameObject(), {0, 4, 250, 30}, std::string(row.label) + ": coins", 20, Color::white());
    (*shop).*row.coinText = label(w, "Price", coinButton->gameObject(), {0, 34, 250, 38}, "-", 28, Color::white());
    auto diamondButton = button(w, diamondOp, group, {278, 452, 250, 76}, "", owner,
                                [v, diamondOp] { v->UpdateButton(diamondOp); }, {0.2f, 0.45f, 0.62f, 1});
    label(w, "DiamondLabel", diamondButton->gameObject(), {0, 4, 250, 30}, std::string(row.label) + ": diamonds", 20, Color::white());
    (*shop).*row.diamondText =
        label(w, "Price", diamondButton->gameObject(), {0, 34, 250, 38}, "-", 28, Color::white());
    // The purchase buttons of all stats lie on the same two rectangles, so only the first stat's
    // group starts visible.
    group->setActive(r == 0);
    (*shop).*row.buttons = group;
  }
  button(w, "backtogunselection", stats, {12, 540, 250, 60}, "Done", owner, [v] { v->backtogunselection(); });
  button(w, "openBulletUpdatepannel", stats, {278, 540, 250, 60}, "Rounds", owner, [v] { v->openBulletUpdatepannel(); });
  // Views of the attachments.
  const char* viewLabels[] = {"Scope", "Magazine", "Grip"};
  // The buttons sit at 24, 194 and 364, and "Whole rifle" takes the next step of 170 at 534. A
  // fourth view would need that button moved.
  for (int k = 0; k < 3; ++k)
    button(w, std::string("GunpartCamera") + std::to_string(k), upgrade, {24 + 170.0f * k, 620, 160, 64}, viewLabels[k],
           owner, [v, k] { v->GunpartCamera(k); });
  button(w, "ChangeGunCamera", upgrade, {534, 620, 170, 64}, "Whole rifle", owner, [v] { v->ChangeGunCamera(); });
  // The browsing group is left active, so the shop opens on it.
  upgrade->setActive(false);

  auto bullets = modal(w, "BulletUpgradePannel", s.canvas, 620, 300);
  label(w, "BulletTitle", bullets.card, {0, 20, 620, 60}, "Rounds", 38, kGold);
  label(w, "BulletText", bullets.card, {40, 90, 540, 100},
        "Damage upgrades make every round of this rifle hit harder.\nBuy them under Damage.", 24, Color::white());
  // The handler keeps its own reference to the panel and hides it directly, without going through
  // the shop.
  Ref<GameObject> bulletRoot = bullets.root;
  button(w, "CloseBulletPanel", bullets.card, {210, 210, 200, 64}, "OK", owner, [bulletRoot] {
    if (bulletRoot) bulletRoot->setActive(false);
  });
  shop->BulletUpgradePannel = bullets.root;

  // Dialogues -------------------------------------------------------------------------------
  auto buy = modal(w, "BuyDialouge", s.canvas, 620, 300);
  label(w, "BuyQuestion", buy.card, {20, 30, 580, 110}, "Buy this rifle?", 34, Color::white());
  button(w, "BuyPlayer", buy.card, {60, 180, 230, 76}, "Buy", owner, [v] { v->BuyPlayer(); }, kAccent, 32);
  button(w, "BUyButtonNOClick", buy.card, {330, 180, 230, 76}, "Not now", owner, [v] { v->BUyButtonNOClick(); });
  shop->BuyDialouge = buy.root;
  auto broke = modal(w, "NoCashDialouge", s.canvas, 560, 280);
  label(w, "NoCashText", broke.card, {20, 30, 520, 110}, "Not enough coins or diamonds.\nWin missions to earn more.", 28,
        Color::white());
  button(w, "NoCashOkButton", broke.card, {180, 170, 200, 76}, "OK", owner, [v] { v->NoCashOkButton(); }, kAccent);
  shop->NoCashDialouge = broke.root;
  shop->Loading = loadingPanel(w, s.canvas);

  // Keep this last: a field assigned after it would come too late for the shop's set-up.
  shopObject->setActive(true);
}

}  // namespace content
