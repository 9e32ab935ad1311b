#pragma once
// Fixtures for tests that draw with the game's renderer directly: a world with a hidden window, and
// the renderer drawing into an off-screen target of it. Derived fixtures call SetUp first and return
// when it skipped or failed (`windowReady()` / `ready()` false).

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

// A world and a hidden window with the game's GL context, current while the test runs.
class HiddenWindowFixture : public WorldFixture {
 protected:
  HiddenWindowFixture(int width, int height) : width_(width), height_(height) {}

  void SetUp() override {
    std::string why;
    if (!ensureDisplay(&why)) SNIPER_SKIP_GROUP("window", why);
    WorldFixture::SetUp();
    app::preferGlCommandThread();  // as the game's window does; read when the context is made
    window_ = openHiddenWindow(width_, height_, &why);
    if (!window_) SNIPER_SKIP_GROUP("window", why);
  }
  void TearDown() override {
    closeHiddenWindow(window_);
    window_ = nullptr;
    WorldFixture::TearDown();
  }

  bool windowReady() const { return window_ && !IsSkipped() && !HasFatalFailure(); }

  const int width_, height_;

 private:
  GLFWwindow* window_ = nullptr;
};

// The game's renderer drawing that world into an off-screen target of the window.
class RendererFixture : public HiddenWindowFixture {
 protected:
  using HiddenWindowFixture::HiddenWindowFixture;

  void SetUp() override {
    HiddenWindowFixture::SetUp();
    if (!windowReady()) return;
    target_ = std::make_unique<app::OffscreenTarget>();
    ASSERT_TRUE(target_->make(width_, height_));
    renderer_ = std::make_unique<app::GlRenderer>();
    std::string error;
    ASSERT_TRUE(renderer_->init(&error)) << error;
  }
  void TearDown() override {
    renderer_.reset();
    target_.reset();
    HiddenWindowFixture::TearDown();
  }

  bool ready() const { return renderer_ && windowReady(); }

  // Draws the world once into the target and waits until GL has done it.
  app::GlRenderer& drawOnce() {
    glBindFramebuffer(GL_FRAMEBUFFER, target_->fbo);
    renderer_->render(w(), width_, height_);
    glFinish();
    return *renderer_;
  }

 private:
  std::unique_ptr<app::OffscreenTarget> target_;
  std::unique_ptr<app::GlRenderer> renderer_;
};

}  // namespace testing_support
