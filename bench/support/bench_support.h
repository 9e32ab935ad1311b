#pragma once
// Shared by the benchmark programs: a heap-allocation counter (every program links the counting
// operator new) and a world that touches neither the real device nor the user's files.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/world.h"
#include "tests/support/counting/allocation_counter.h"

namespace bench_support {

// The middle value (the upper one of an even count), 0 for none: what the in-turn benches report.
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Heap allocations made through operator new since the program started.
inline long allocations() { return allocation_counter::count(); }

inline engine::WorldConfig quietConfig() {
  engine::WorldConfig c;
  c.prefs = std::make_unique<engine::MemoryPrefs>();
  c.device = std::make_unique<engine::FakeDevice>();
  c.paths = {std::filesystem::temp_directory_path(), std::filesystem::temp_directory_path()};
  c.echoLog = false;
  return c;
}

}  // namespace bench_support
