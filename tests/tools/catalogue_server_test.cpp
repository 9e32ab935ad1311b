// The shop against the real catalogue server: a good catalogue replaces the scene's table; each
// fault the server can make (and a server that is not there) leaves the table as it was, logs one
// line, and the run ends normally.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/catalogue_server.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json shipped() {
  std::ifstream in(SNIPER_SOURCE_DIR "/assets/data/creature.json");
  return nlohmann::json::parse(in);
}

struct Run {
  int exit = -1;
  nlohmann::json report;
};

// The shop opened headless for a moment with the catalogue at `address`.
Run openShop(const std::string& address, const std::string& extra = {}) {
  auto dir = testing_support::makeTempDir("shop-download");
  const auto report = dir / "r.json";
  const std::string cmd = std::string(SNIPER_APP_PATH) + " --headless --scene VehicleSelection --frames 20 --data-dir " +
                          dir.string() + " --catalogue " + address + " --report " + report.string() + " " + extra +
                          " 2>/dev/null";
  Run r;
  r.exit = WEXITSTATUS(std::system(cmd.c_str()));
  std::ifstream in(report);
  r.report = nlohmann::json::parse(in, nullptr, false);
  fs::remove_all(dir);
  return r;
}

int downloadLines(const nlohmann::json& report) {
  int n = 0;
  for (const auto& l : report["log"]) n += l.get<std::string>().find("catalogue from") != std::string::npos;
  return n;
}

TEST(CatalogueDownload, TheServersCatalogueReplacesTheShopsTable) {
  auto dir = testing_support::makeTempDir("catalogue-file");
  auto doc = shipped();
  doc["Items"][0]["DamageUpgradeprice"] = {111, 222, 333, 444};
  std::ofstream(dir / "creature.json") << doc.dump();
  testing_support::CatalogueServer server({"--file", (dir / "creature.json").string()});
  ASSERT_TRUE(server.ok());
  auto r = openShop(server.address());
  ASSERT_FALSE(r.report.is_discarded());
  EXPECT_EQ(r.exit, 0);
  const auto& shop = r.report["state"]["shop"];
  EXPECT_EQ(shop["catalogueSource"], "download");
  EXPECT_EQ(shop["table"][0]["DamageUpgradeprice"], (std::vector<int>{111, 222, 333, 444}));
  EXPECT_EQ(downloadLines(r.report), 0);
  fs::remove_all(dir);
}

struct Fault {
  const char* name;
  std::vector<std::string> serverOptions;
  std::string shopOptions;
  std::string file;  // "", or what to serve instead of the shipped catalogue
  const char* why;   // part of the logged reason
};

class CatalogueFault : public ::testing::TestWithParam<Fault> {};

TEST_P(CatalogueFault, KeepsTheScenesTable) {
  const Fault& f = GetParam();
  auto dir = testing_support::makeTempDir("catalogue-fault");
  std::vector<std::string> options = f.serverOptions;
  if (!f.file.empty()) {
    std::ofstream(dir / "served.json") << f.file;
    options.insert(options.end(), {"--file", (dir / "served.json").string()});
  }
  std::string address;
  {
    testing_support::CatalogueServer server(options);
    ASSERT_TRUE(server.ok());
    address = server.address();
    if (std::string(f.name) != "refused") {
      auto r = openShop(address, f.shopOptions);
      ASSERT_FALSE(r.report.is_discarded());
      EXPECT_EQ(r.exit, 0);
      const auto& shop = r.report["state"]["shop"];
      EXPECT_EQ(shop["catalogueSource"], "scene");
      EXPECT_EQ(shop["table"][0]["DamageUpgradeprice"], shipped()["Items"][0]["DamageUpgradeprice"]);
      EXPECT_EQ(downloadLines(r.report), 1);
      EXPECT_NE(shop["catalogueError"].get<std::string>().find(f.why), std::string::npos) << shop["catalogueError"];
    }
  }
  if (std::string(f.name) == "refused") {  // the server has gone: nobody listens on its port
    auto r = openShop(address);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.report["state"]["shop"]["catalogueSource"], "scene");
    EXPECT_EQ(downloadLines(r.report), 1);
    // The words carry no timing ("after 0 ms"), so a replay of a run reports what it did.
    const std::string why = r.report["state"]["shop"]["catalogueError"];
    EXPECT_NE(why.find("connect"), std::string::npos) << why;
    EXPECT_EQ(why.find(" ms"), std::string::npos) << why;
  }
  fs::remove_all(dir);
}

std::string tooFewEntries() {
  auto doc = shipped();
  doc["Items"].erase(4);
  return doc.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CatalogueFault,
    ::testing::Values(Fault{"status404", {"--status", "404"}, "", "", "HTTP 404"},
                      Fault{"status500", {"--status", "500"}, "", "", "HTTP 500"},
                      Fault{"garbage", {"--garbage"}, "", "", "not JSON"},
                      Fault{"delay", {"--delay", "3"}, "--catalogue-timeout 0.5", "", "within"},
                      Fault{"tooBig", {}, "", std::string(1100000, ' ') + "{}", "longer than"},
                      Fault{"tooFew", {}, "", tooFewEntries(), "entries for"},
                      Fault{"refused", {}, "", "", ""}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
