/*
 * Reads a JSON text file whole into jsonstring, parses it with exceptions turned off and logs one
 * number from it. A missing file, text that is not JSON or a refused entry ends start quietly.
 */
#include "game/progression/jason_demo.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/world.h"
#include "game/progression/cars.h"

void JasonDemo::start() {
  path = (world().paths().streamingAssets / "creature.json").string();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // no local file: nothing to show
  std::stringstream ss;
  ss << in.rdbuf();
  jsonstring = ss.str();
  const auto doc = nlohmann::json::parse(jsonstring, nullptr, false);
  Cars entry;
  std::string error;
  if (doc.is_discarded() || !fromJson(doc, entry, error)) return;
  world().log().debug(std::to_string(entry.clipsize));
}
