// The HUD goes to GL in few draws: plain images (no picture) are drawn from the text's solid texel,
// so panels, bars and their labels share one batch instead of switching textures at each.

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera.h"
#include "engine/ui/ui_builders.h"
#include "renderer_fixture.h"

namespace {

constexpr int kWidth = 320, kHeight = 180;

class UiBatches : public testing_support::RendererFixture {
 protected:
  UiBatches() : RendererFixture(kWidth, kHeight) {}

  void SetUp() override {
    RendererFixture::SetUp();
    if (!ready()) return;
    w().createObject("Eye")->addComponent<engine::Camera>();
  }

  int drawCalls() { return drawOnce().lastDrawCalls(); }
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
