#pragma once
// A world drawn by the game's renderer into an off-screen target of a hidden window, for tests that
// count what one frame sends to GL. Derived fixtures call SetUp first and return when it skipped or
// failed (`ready()` false).

#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "app/window/gl_renderer.h"
#include "app/window/gl_thread.h"
#include "app/window/offscreen_target.h"
#include "hidden_window.h"
#include "support/required_group.h"
#include "support/world_fixture.h"
#include "virtual_display.h"

namespace testing_support {

class RendererFixture : public WorldFixture {
 protected:
  RendererFixture(int width, int height) : width_(width), height_(height) {}

  void SetUp() override {
    std::string why;
    if (!ensureDisplay(&why)) SNIPER_SKIP_GROUP("window", why);
    WorldFixture::SetUp();
    app::preferGlCommandThread();
    window_ = openHiddenWindow(width_, height_, &why);
    ASSERT_NE(window_, nullptr) << why;
    target_ = std::make_unique<app::OffscreenTarget>();
    ASSERT_TRUE(target_->make(width_, height_));
    renderer_ = std::make_unique<app::GlRenderer>();
    std::string error;
    ASSERT_TRUE(renderer_->init(&error)) << error;
  }
  void TearDown() override {
    renderer_.reset();
    target_.reset();
    closeHiddenWindow(window_);
    window_ = nullptr;
    WorldFixture::TearDown();
  }

  bool ready() const { return renderer_ && !IsSkipped() && !HasFatalFailure(); }

  // Draws the world once into the target and waits until GL has done it.
  app::GlRenderer& drawOnce() {
    glBindFramebuffer(GL_FRAMEBUFFER, target_->fbo);
    renderer_->render(w(), width_, height_);
    glFinish();
    return *renderer_;
  }

 private:
  int width_, height_;
  GLFWwindow* window_ = nullptr;
  std::unique_ptr<app::OffscreenTarget> target_;
  std::unique_ptr<app::GlRenderer> renderer_;
};

}  // namespace testing_support
