#pragma once
// Named fields that layers above the engine add to the headless runner's report ("state" object).
// Each writer is registered once at start-up and adds its own keys.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class World;

class StateReport {
 public:
  using Writer = std::function<void(World&, nlohmann::json& state)>;
  // Registers a writer under a name; a second registration under the same name replaces the first.
  static void add(std::string name, Writer writer);
  static nlohmann::json collect(World& world);

 private:
  struct Entry {
    std::string name;
    Writer writer;
  };
  static std::vector<Entry>& entries();
};

}  // namespace engine
