/*
 * Sets up the base world before registering content in it, and clears the process-wide save holder
 * at both ends so that no test inherits another's.
 */
#include "support/content_fixture.h"

#include "content/content.h"
#include "game/progression/singlton_class.h"

namespace testing_support {

void ContentFixture::SetUp() {
  WorldFixture::SetUp();
  registerContent();
}

void ContentFixture::TearDown() {
  SingltonClass::Instance = nullptr;
  WorldFixture::TearDown();
}

void ContentFixture::registerContent() {
  SingltonClass::Instance = nullptr;
  content::registerAll(w());
}

void ContentFixture::open(const char* scene) {
  ASSERT_TRUE(w().loadSceneNow(scene));
  frames(1);
}

}  // namespace testing_support
