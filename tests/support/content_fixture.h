#pragma once
// A headless world with the game's scenes and behaviours registered, and no save holder left over
// from another test (the holder is a process-wide instance).

#include "support/world_fixture.h"

namespace testing_support {

class ContentFixture : public WorldFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Forgets the save holder and registers the content again: after restartWorld().
  void registerContent();
  // Loads a scene at once and runs its first frame.
  void open(const char* scene);
};

}  // namespace testing_support
