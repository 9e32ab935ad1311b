// The shop catalogue as JSON: field-by-name mapping of one entry, the "Items" wrapper, and every
// kind of bad document, each of which leaves the shop's own table in place.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/progression/cars.h"
#include "game/progression/json_helper.h"

namespace {

// If the file can't be opened the result is empty text, which fails to parse, so callers must
// check the parsed items before using them.
std::string shippedCatalogue() {
  std::ifstream in(SNIPER_SOURCE_DIR "/assets/data/creature.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CatalogueJson, MissingKeysKeepDefaultsOtherKeysAreIgnoredOrderDoesNotMatter) {
  // Values unlike a fresh entry's would be lost if the mapping reset missing keys, so 77 and {9,
  // 9} show that it leaves them alone.
  Cars seeded;
  seeded.Range = 77;
  seeded.Reloadtimeupgrdes = {9, 9};
  Cars a = seeded, b = seeded;
  std::string error;
  ASSERT_TRUE(fromJson(nlohmann::json::parse(R"({"clipsize": 12, "n": true, "Damageupgrdes": [1,2,3,4], "colour": "red"})"),
                       a, error))
      << error;
  // The same known keys in another order; the ignored key holds an object this time, so nested
  // values must be skipped too.
  ASSERT_TRUE(fromJson(nlohmann::json::parse(R"({"Damageupgrdes": [1,2,3,4], "unknown": {"x": 1}, "n": true, "clipsize": 12})"),
                       b, error))
      << error;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.clipsize, 12);
  EXPECT_TRUE(a.n);
  EXPECT_EQ(a.Damageupgrdes, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(a.Range, 77);                                 // missing: kept
  EXPECT_EQ(a.Reloadtimeupgrdes, (std::vector<int>{9, 9}));
}

TEST(CatalogueJson, WrongValueTypesNameTheKey) {
  // Numbers are not coerced: 1.5 is refused rather than rounded, and 4294967296 is 2^32, which
  // would wrap to 0 in a 32-bit int. A 1 does not pass for true, and a single bad element spoils
  // its whole list.
  const char* cases[][2] = {
      {R"({"Damage": "ten"})", "\"Damage\""},
      {R"({"Damage": 1.5})", "\"Damage\""},
      {R"({"Damage": 4294967296})", "\"Damage\""},
      {R"({"n": 1})", "\"n\""},
      {R"({"ZoomUpgradeprice": 5})", "\"ZoomUpgradeprice\""},
      {R"({"ZoomUpgradeprice": [1, "2", 3, 4]})", "\"ZoomUpgradeprice\""},
  };
  for (const auto& c : cases) {
    Cars into;
    std::string error;
    EXPECT_FALSE(fromJson(nlohmann::json::parse(c[0]), into, error)) << c[0];
    EXPECT_NE(error.find(c[1]), std::string::npos) << c[0] << " -> " << error;
  }
}

TEST(CatalogueJson, WrapperRoundTripsTheShippedCatalogue) {
  std::string error;
  auto items = JsonHelper::FromJson<Cars>(shippedCatalogue(), error);
  ASSERT_TRUE(items) << error;
  ASSERT_EQ(items->size(), 5u);
  for (const Cars& c : *items) EXPECT_EQ(c.checkIndexRules(), "");
  for (bool pretty : {false, true}) {
    auto again = JsonHelper::FromJson<Cars>(JsonHelper::ToJson(*items, pretty), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *items);
  }
  // Called without the second argument, ToJson must give the compact form, all on one line.
  EXPECT_EQ(JsonHelper::ToJson(*items).find('\n'), std::string::npos);
}

TEST(CatalogueJson, DocumentsThatAreNotACatalogueSayWhy) {
  // The documents fail at successive stages: parsing, the outer object, the wrapper key, then a
  // single element. Key case matters, so "items" counts as absent, and an "Items" that is not an
  // array gets the same message.
  const char* cases[][2] = {
      {"<html>not json", "not JSON"},
      {"[1, 2]", "not a JSON object"},
      {R"({"items": []})", "no \"Items\""},
      {R"({"Items": {}})", "no \"Items\""},
      {R"({"Items": [3]})", "item 0"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(JsonHelper::FromJson<Cars>(c[0], error)) << c[0];
    EXPECT_NE(error.find(c[1]), std::string::npos) << c[0] << " -> " << error;
  }
}

TEST(CatalogueJson, IndexRulesNeedFourPricesAndFiveStabilityFigures) {
  std::string error;
  auto items = JsonHelper::FromJson<Cars>(shippedCatalogue(), error);
  ASSERT_TRUE(items);
  // Each copy starts from a shipped entry that passes the rules, so the one list changed below is
  // the only possible cause of a complaint.
  Cars shortPrices = (*items)[0];
  shortPrices.RangeUpgradeDiamond.pop_back();
  EXPECT_NE(shortPrices.checkIndexRules().find("RangeUpgradeDiamond"), std::string::npos);
  Cars shortStability = (*items)[0];
  shortStability.Stabilityupgrdes.resize(4);
  EXPECT_NE(shortStability.checkIndexRules().find("Stabilityupgrdes"), std::string::npos);
  Cars shortRange = (*items)[0];
  shortRange.Rangeupgrdes.clear();  // shown nowhere
  EXPECT_EQ(shortRange.checkIndexRules(), "");
}

}  // namespace
