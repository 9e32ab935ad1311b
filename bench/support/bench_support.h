#pragma once
// Shared by the benchmark programs: a heap-allocation counter (every program links the counting
// operator new) and a world that touches neither the real device nor the user's files.

#include <filesystem>
#include <memory>

#include "engine/world.h"
#include "tests/support/counting/allocation_counter.h"

namespace bench_support {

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
