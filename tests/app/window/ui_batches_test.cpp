// The HUD goes to GL in few draws: its plain shapes (panels, bars, plain images) in one draw with a
// program that reads no texture, its text in another, and where a plain shape covers text drawn
// before it the two keep their order.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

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

TEST_F(UiBatches, PanelsBarsAndLabelsGoOutInTwoDraws) {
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
  EXPECT_EQ(drawCalls(), scene + 2);
}

TEST_F(UiBatches, ShapesKeepTheirOrderWhereTheyOverlap) {
  w().gui().screenSize = {kWidth, kHeight};
  const int scene = drawCalls();
  auto canvas = engine::ui::createCanvas(w(), "Canvas", 0, {kWidth, kHeight});
  const engine::Color white{1, 1, 1, 1};
  // Left: a label, then an opaque red panel over it. Right: a blue panel, then a label over it.
  engine::ui::createText(w(), "Under", canvas->gameObject(), {10, 10, 140, 60}, "WWWW", 40, white);
  engine::ui::createImage(w(), "Cover", canvas->gameObject(), {10, 10, 140, 60}, "", {1, 0, 0, 1});
  engine::ui::createImage(w(), "Back", canvas->gameObject(), {170, 10, 140, 60}, "", {0, 0, 1, 1});
  engine::ui::createText(w(), "Over", canvas->gameObject(), {170, 10, 140, 60}, "WWWW", 40, white);
  const int hud = drawCalls() - scene;
  std::vector<unsigned char> rgba(kWidth * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  auto at = [&](int x, int y) { return &rgba[((kHeight - 1 - y) * kWidth + x) * 4]; };
  int notRed = 0, whiteOver = 0;
  for (int y = 12; y < 68; ++y)
    for (int x = 12; x < 148; ++x) {
      const unsigned char* p = at(x, y);
      if (p[0] != 255 || p[1] != 0 || p[2] != 0) ++notRed;
      const unsigned char* q = at(x + 160, y);
      if (q[0] > 200 && q[1] > 200 && q[2] > 200) ++whiteOver;
    }
  EXPECT_EQ(notRed, 0) << "text shows through the panel laid over it";
  EXPECT_GT(whiteOver, 100) << "the label over the blue panel is hidden";
  // The label under the cover, then the two panels together, then the label over the blue one.
  EXPECT_EQ(hud, 3);
}

}  // namespace
