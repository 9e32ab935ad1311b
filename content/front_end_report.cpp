// The front end's part of the headless report: the scenes loaded, the shop and the ads.

#include <nlohmann/json.hpp>

#include "content/front_end_scenes.h"
#include "engine/state_report.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/game_settings.h"
#include "game/frontend/vehicle_selection.h"
#include "game/progression/singlton_class.h"

namespace content {
namespace {

// Fills the report from live objects. The shop and ads sections are left out when their instance
// was never assigned, while the scene history and settings are written every time.
void writeFrontEnd(engine::World& world, nlohmann::json& state) {
  state["sceneHistory"] = sceneHistory();

  // assigned() and the bool test are separate questions: a shop that is assigned but tests false
  // is still written, with "alive" as false.
  if (auto shop = VehicleSelection::instance; shop.assigned()) {
    auto& s = state["shop"];
    s["alive"] = static_cast<bool>(shop);
    s["catalogueSource"] = shop->catalogueSource;
    s["catalogueError"] = shop->catalogueError;
    s["path"] = shop->path;
    s["currentRifle"] = shop->PlayerID;
    auto& table = s["table"] = nlohmann::json::array();
    for (const Cars& c : shop->jsonplayer) {
      nlohmann::json j;
      toJson(j, c);
      table.push_back(std::move(j));
    }
    // The save record's balance wins when a holder has one; otherwise the shop's own figures are
    // used.
    if (auto holder = SingltonClass::Instance; holder.assigned() && holder->data) {
      s["balance"] = holder->data->balance;
      s["Diamonds"] = holder->data->Diamonds;
    } else {
      s["balance"] = shop->balance;
      s["Diamonds"] = shop->Diamond;
    }
  }

  if (auto ads = AdsManager::instance; ads.assigned()) {
    auto& a = state["ads"];
    a["appId"] = ads->appId;
    a["roundrobin"] = ads->roundrobin;
    // Keeps the records in the order they are stored.
    auto list = [](const std::vector<AdsManager::Record>& records) {
      auto out = nlohmann::json::array();
      for (const auto& r : records) out.push_back({{"kind", r.kind}, {"unitId", r.unitId}, {"where", r.where}});
      return out;
    };
    a["requests"] = list(ads->requests);
    a["shown"] = list(ads->shown);
  }

  // Loaded afresh from the preferences, so the report shows what is saved. The device's quality
  // level stands beside the saved quality so the two can be compared.
  const GameSettings settings = GameSettings::load(world.prefs());
  state["settings"] = {{"sound", world.prefs().getInt("sound")},
                       {"lookSensitivity", settings.sensitivityPercent},
                       {"invertLook", settings.invertLook},
                       {"volume", settings.volumePercent},
                       {"quality", settings.quality},
                       {"qualityLevel", world.device().qualityLevel()},
                       {"tapSkipsKillCamera", settings.tapSkipsKillCamera}};
}

}  // namespace

// Only registers the writer under its section name; nothing is written at this point.
void registerFrontEndReport() { engine::StateReport::add("frontEnd", writeFrontEnd); }

}  // namespace content
