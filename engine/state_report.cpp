/*
 * Keeps one process-wide list of named writers and builds a JSON object by running them in
 * registration order, so a later writer can overwrite an earlier one's key.
 */
#include "engine/state_report.h"

namespace engine {

std::vector<StateReport::Entry>& StateReport::entries() {
  // Constructed on the first call, so registering during static initialisation is possible.
  static std::vector<Entry> list;
  return list;
}

void StateReport::add(std::string name, Writer writer) {
  for (auto& e : entries())
    if (e.name == name) {
      e.writer = std::move(writer);
      return;
    }
  entries().push_back({std::move(name), std::move(writer)});
}

nlohmann::json StateReport::collect(World& world) {
  nlohmann::json state = nlohmann::json::object();
  for (auto& e : entries()) e.writer(world, state);
  return state;
}

}  // namespace engine
