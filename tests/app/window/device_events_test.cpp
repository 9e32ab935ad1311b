// The mouse and keyboard of a window run, as a recording keeps them: the events the devices and
// the pointer router write are enough for a fresh world to do what the window's world did.

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/headless/runner.h"
#include "app/window/device_input.h"
#include "app/window/pointer_router.h"
#include "content/content.h"
#include "engine/ui/ui_rect.h"
#include "game/progression/singlton_class.h"
#include "platform/http/http_get.h"
#include "support/world_fixture.h"

namespace {

class DeviceEvents : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // As in a recording window run: the shop's catalogue download lands on the frame after it is
    // first polled, so both worlds see it on the same frame however loaded the machine is.
    waited_ = platform::HttpGet::waitWhenPolled.exchange(true);
    fresh();
  }
  void TearDown() override {
    SingltonClass::Instance = nullptr;
    WorldFixture::TearDown();
    platform::HttpGet::waitWhenPolled = waited_;
  }
  bool waited_ = false;
  void fresh() {
    SingltonClass::Instance = nullptr;
    restartWorld();
    content::registerAll(w());
    ASSERT_TRUE(w().loadSceneNow("MainMenu"));
    frames(1);
  }
  engine::Vec2 centreOf(const char* name) {
    auto o = w().find(name);
    EXPECT_TRUE(o) << name;
    if (!o) return {};
    const engine::Rect r = engine::screenRectOf(*o, w().gui().screenSize);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST_F(DeviceEvents, AFreshWorldFollowsTheRecordedMouseAndKeys) {
  app::DeviceInput devices;
  app::PointerRouter router;
  std::vector<std::vector<app::ScriptAction>> perFrame;
  // One window frame: the devices' callbacks, then what the window does with them.
  auto frame = [&](auto&& callbacks) {
    callbacks();
    perFrame.emplace_back();
    app::DeviceEventLog log{&perFrame.back(), w().time().unscaledTime};
    router.route(w(), devices, log);
    devices.apply(w().input(), log);
    frames(1);
  };
  // The quit dialogue opened and closed by mouse, a key tapped, then Play clicked: the next screen.
  const engine::Vec2 quit = centreOf("QuitPanel");
  frame([&] { devices.onCursor(quit.x, quit.y); devices.onButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS); });
  frame([&] { devices.onButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE); });
  ASSERT_TRUE(w().find("quitPanel")) << "the click opened the quit dialogue";
  const engine::Vec2 no = centreOf("NoQuit");
  frame([&] { devices.onCursor(no.x, no.y); devices.onButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS); });
  frame([&] { devices.onButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE); devices.onKey(GLFW_KEY_R, GLFW_PRESS); });
  EXPECT_FALSE(w().find("quitPanel"));
  const engine::Vec2 play = centreOf("Play");
  frame([&] { devices.onCursor(play.x, play.y); devices.onButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS); });
  frame([&] { devices.onButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE); });
  frames(2);
  ASSERT_EQ(w().activeScene(), "VehicleSelection");
  const std::uint64_t windowHash = app::stateHash(w());

  int pointers = 0, pulses = 0;
  for (const auto& events : perFrame)
    for (const auto& e : events) {
      pointers += e.verb.rfind("ui-", 0) == 0;
      pulses += e.verb == "pulse" && e.name == "R";
    }
  EXPECT_EQ(pointers, 6) << "three presses and three releases on the UI";
  EXPECT_EQ(pulses, 1);
  EXPECT_FALSE(w().input().getButton("Fire1")) << "presses on buttons do not fire";

  // The same frames in a fresh world from the events alone: the same screens, the same state.
  fresh();
  for (const auto& events : perFrame) {
    bool quitRequested = false;
    for (const auto& e : events) ASSERT_EQ(app::ScriptPlayer::applyAction(w(), e, quitRequested), "") << e.verb;
    frames(1);
  }
  frames(2);
  EXPECT_EQ(w().activeScene(), "VehicleSelection");
  EXPECT_EQ(app::stateHash(w()), windowHash);
}

}  // namespace
