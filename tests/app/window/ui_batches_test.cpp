// The HUD goes to GL in few draws: plain images (no picture) are drawn from the text's solid texel,
// so panels, bars and their labels share one batch instead of switching textures at each.

#include <gtest/gtest.h>
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <memory>

#include "app/window/gl_renderer.h"
#include "app/window/gl_thread.h"
#include "app/window/offscreen_target.h"
#include "engine/camera.h"
#include "engine/ui/ui_builders.h"
#include "support/required_group.h"
#include "support/world_fixture.h"
#include "hidden_window.h"
#include "virtual_display.h"

namespace {

constexpr int kWidth = 320, kHeight = 180;

class UiBatches : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::ensureDisplay(&why)) SNIPER_SKIP_GROUP("window", why);
    WorldFixture::SetUp();
    app::preferGlCommandThread();
    window_ = testing_support::openHiddenWindow(kWidth, kHeight, &why);
    ASSERT_NE(window_, nullptr) << why;
    target_ = std::make_unique<app::OffscreenTarget>();
    ASSERT_TRUE(target_->make(kWidth, kHeight));
    renderer_ = std::make_unique<app::GlRenderer>();
    std::string error;
    ASSERT_TRUE(renderer_->init(&error)) << error;
    w().createObject("Eye")->addComponent<engine::Camera>();
  }
  void TearDown() override {
    renderer_.reset();
    target_.reset();
    testing_support::closeHiddenWindow(window_);
    WorldFixture::TearDown();
  }

  int drawCalls() {
    glBindFramebuffer(GL_FRAMEBUFFER, target_->fbo);
    renderer_->render(w(), kWidth, kHeight);
    glFinish();
    return renderer_->lastDrawCalls();
  }

  GLFWwindow* window_ = nullptr;
  std::unique_ptr<app::OffscreenTarget> target_;
  std::unique_ptr<app::GlRenderer> renderer_;
};

TEST_F(UiBatches, PlainImagesAndLabelsGoOutInOneDraw) {
  const int scene = drawCalls();
  auto canvas = engine::ui::createCanvas(w(), "Canvas", 0, {kWidth, kHeight});
  for (int i = 0; i < 4; ++i) {
    const float y = 40.0f * static_cast<float>(i);
    engine::ui::createImage(w(), "Back" + std::to_string(i), canvas->gameObject(), {0, y, 100, 30}, "",
                            {0, 0, 0, 0.6f});
    engine::ui::createText(w(), "Label" + std::to_string(i), canvas->gameObject(), {0, y, 100, 30}, "HUD", 20);
    auto bar = engine::ui::createImage(w(), "Bar" + std::to_string(i), canvas->gameObject(), {120, y, 100, 10}, "",
                                       {0, 1, 0, 1});
    bar->fillMethod = i % 2 ? engine::FillMethod::Radial360 : engine::FillMethod::Horizontal;
    bar->setFillAmount(0.5f);
  }
  EXPECT_EQ(drawCalls(), scene + 1);
}

}  // namespace
