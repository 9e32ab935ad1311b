// Renders small scenes through the real window, renderer and screenshot path, then reads the PNG.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <functional>

#include "app/window/window_app.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/ui/ui_builders.h"
#include "support/world_fixture.h"
#include "support/required_group.h"
#include "virtual_display.h"

namespace {

using engine::Color;
using engine::Vec3;

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Color at(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
};

bool near(Color a, Color b, float tolerance = 0.08f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult looksLike(Color got, Color want, float tolerance = 0.08f) {
  if (near(got, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not ("
                                       << want.r << ", " << want.g << ", " << want.b << ")";
}

constexpr Color kSky{0.2f, 0.4f, 0.9f};
constexpr Color kGround{0.1f, 0.6f, 0.1f};
constexpr Color kBox{0.9f, 0.1f, 0.1f};

// Draws one GUI texture each frame.
class GuiPainter : public engine::Behaviour {
 public:
  std::function<void(engine::Gui&)> paint;
  void onGui() override {
    if (paint) paint(world().gui());
  }
};

class RenderScreenshot : public testing_support::WorldFixture {
 protected:
  static constexpr int kWidth = 320, kHeight = 180;

  void SetUp() override {
    std::string why;
    if (!testing_support::ensureDisplay(&why)) SNIPER_SKIP_GROUP("window", why);
    WorldFixture::SetUp();
    // Flat light (full ambient, no sun) so that up-facing surfaces show their own colour.
    auto& s = engine::RenderSettings::of(w());
    s.skyTop = s.skyHorizon = kSky;
    s.ambient = {1, 1, 1};
    s.sunIntensity = 0;
    s.fog = false;

    auto eye = w().createObject("Eye");
    eye->setTag("MainCamera");
    eye->setPosition({0, 2, -10});
    camera = eye->addComponent<engine::Camera>();
    auto ground = w().createObject("Ground");
    ground->setLocalScale({100, 1, 100});
    ground->addComponent<engine::MeshRenderer>(engine::PrimitiveKind::Plane, kGround);
    box = w().createObject("Box");
    box->setPosition({0, 2, 0});
    box->setLocalScale({2, 2, 2});
    box->addComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, kBox);
  }

  Png render(int frames = 2) {
    app::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.frames = frames;
    o.screenshotPath = dataDir() / "shot.png";
    int code = app::runWindow(o, w());
    EXPECT_EQ(code, 0);
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(o.screenshotPath.string().c_str(), &png.width, &png.height, &channels, 4);
    if (!data) {
      ADD_FAILURE() << "no PNG at " << o.screenshotPath;
      return png;
    }
    png.rgba.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 4);
    stbi_image_free(data);
    return png;
  }

  // Pixels of the box's colour along the middle row.
  static int boxWidth(const Png& p) {
    int n = 0;
    for (int x = 0; x < p.width; ++x) n += near(p.at(x, p.height / 2), kBox, 0.25f) ? 1 : 0;
    return n;
  }

  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> box;
};

TEST_F(RenderScreenshot, SkyAboveGroundBelowBoxInTheMiddle) {
  Png p = render();
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  for (int x : {0, kWidth / 4, kWidth - 1}) {
    EXPECT_TRUE(looksLike(p.at(x, 2), kSky)) << "top row, x " << x;
    EXPECT_TRUE(looksLike(p.at(x, kHeight - 3), kGround)) << "bottom row, x " << x;
  }
  // The box's front face looks away from the up-facing light boost, so it is a little darker.
  Color centre = p.at(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 0.6f);
  EXPECT_LT(centre.g, 0.2f);
  EXPECT_LT(centre.b, 0.2f);
}

TEST_F(RenderScreenshot, NarrowerFieldOfViewShowsTheBoxLarger) {
  int wide = boxWidth(render());
  camera->fieldOfView = 20;
  int narrow = boxWidth(render());
  EXPECT_GT(wide, 10);
  // tan(30 deg) / tan(10 deg) is about 3.3.
  EXPECT_GT(narrow, wide * 5 / 2);
  EXPECT_LT(narrow, wide * 4);
}

// A mesh with a coarser stand-in shows the stand-in from afar, and itself through a narrow view
// (as through the scope; coming closer works the same way, by units per pixel). The stand-in is
// blue here, so that the picture tells which one was drawn.
TEST_F(RenderScreenshot, FarMeshesDrawTheirCoarserStandIn) {
  auto fine = std::make_shared<engine::Mesh>(*engine::primitiveMesh(engine::PrimitiveKind::Box));
  fine->colors.assign(fine->positions.size(), kBox);
  auto coarse = std::make_shared<engine::Mesh>(*fine);
  coarse->colors.assign(coarse->positions.size(), Color{0.1f, 0.1f, 0.9f});
  auto look = box->getComponent<engine::MeshRenderer>();
  look->color = Color::white();
  look->customMesh = fine;
  // About 0.05 units per pixel at the box from 10 units away (60 degrees over 180 pixels).
  look->lods = {{0.04f, coarse}};
  auto isBlue = [](Color c) { return c.b > 0.6f && c.r < 0.3f; };
  auto isRed = [](Color c) { return c.r > 0.6f && c.b < 0.3f; };

  EXPECT_TRUE(isBlue(render().at(kWidth / 2, kHeight / 2))) << "from afar";
  camera->fieldOfView = 20;
  EXPECT_TRUE(isRed(render().at(kWidth / 2, kHeight / 2))) << "through a narrow view";

  // An empty stand-in: nothing of the mesh is big enough to see from there, so nothing is drawn.
  look->lods = {{0.04f, std::make_shared<engine::Mesh>()}};
  camera->fieldOfView = 60;
  EXPECT_TRUE(looksLike(render().at(kWidth / 2, kHeight / 2 - 4), kSky)) << "the fine mesh is not drawn in its place";
}

TEST_F(RenderScreenshot, HiddenRendererAndDisabledCameraDrawNothing) {
  box->getComponent<engine::MeshRenderer>()->visible = false;
  Png p = render();
  EXPECT_TRUE(looksLike(p.at(kWidth / 2, kHeight / 2 - 4), kSky));

  camera->setEnabled(false);
  engine::RenderSettings::of(w()).skyHorizon = {1, 1, 0};
  p = render();
  EXPECT_TRUE(looksLike(p.at(kWidth / 2, kHeight - 3), {1, 1, 0})) << "without a camera only the clear colour shows";
}

TEST_F(RenderScreenshot, DenseFogTurnsTheBoxToFogColour) {
  auto& s = engine::RenderSettings::of(w());
  s.fog = true;
  s.fogMode = engine::FogMode::Exponential;
  s.fogDensity = 2.0f;
  s.fogColor = {0.5f, 0.5f, 0.5f};
  Png p = render();
  EXPECT_TRUE(looksLike(p.at(kWidth / 2, kHeight / 2), {0.5f, 0.5f, 0.5f}));
}

TEST_F(RenderScreenshot, GuiTexturesDrawAtTheirRectsWithTint) {
  auto painter = w().createObject("Painter")->addComponent<GuiPainter>();
  painter->paint = [](engine::Gui& gui) {
    gui.drawTexture({10, 10, 30, 30}, "white", {1, 1, 0, 1});
    // The crosshair: opaque lines and centre dot, clear elsewhere.
    gui.drawTexture({kWidth / 2.0f - 32, kHeight / 2.0f - 32, 64, 64}, "crosshair");
  };
  Png p = render();
  EXPECT_TRUE(looksLike(p.at(25, 25), {1, 1, 0}));
  EXPECT_TRUE(looksLike(p.at(45, 25), kSky)) << "outside the rect";
  EXPECT_TRUE(looksLike(p.at(kWidth / 2, kHeight / 2), {0, 0, 0})) << "crosshair centre";
  Color offLine = p.at(kWidth / 2 + 12, kHeight / 2 + 12);
  EXPECT_GT(offLine.r, 0.6f) << "the box shows between the crosshair lines";
}

TEST_F(RenderScreenshot, UiPanelsAndTextDrawOverTheScene) {
  auto canvas = engine::ui::createCanvas(w(), "Canvas", 0, {kWidth, kHeight});
  auto panel = engine::ui::createPanel(w(), "Panel", canvas->gameObject(), {0, 0, 120, 40}, {0, 0, 0, 1});
  engine::ui::createText(w(), "Label", panel->gameObject(), {0, 0, 120, 40}, "<color=#ffff00>HELLO</color>", 24);
  auto bar = engine::ui::createImage(w(), "Bar", canvas->gameObject(), {200, 150, 100, 20}, "", {0, 1, 0, 1});
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->setFillAmount(0.5f);
  Png p = render();

  int yellow = 0, black = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      Color c = p.at(x, y);
      yellow += c.r > 0.7f && c.g > 0.7f && c.b < 0.3f ? 1 : 0;
      black += near(c, {0, 0, 0}) ? 1 : 0;
    }
  EXPECT_GT(black, 120 * 40 / 2) << "the panel is opaque black";
  EXPECT_GT(yellow, 40) << "the label is drawn in its mark-up colour";
  EXPECT_TRUE(looksLike(p.at(220, 160), {0, 1, 0})) << "filled half of the bar";
  EXPECT_FALSE(looksLike(p.at(280, 160), {0, 1, 0})) << "empty half of the bar";
}

TEST_F(RenderScreenshot, SunLightsTheFacesTurnedToIt) {
  auto& s = engine::RenderSettings::of(w());
  s.ambient = {0.2f, 0.2f, 0.2f};
  s.sunIntensity = 1;
  s.sunColor = {1, 1, 1};
  s.sunDirection = {1, 0, 0};  // travelling right: the box's left side is lit
  box->setEulerAngles({0, 45, 0});  // show the left and right faces to the camera
  Png p = render();
  int y = kHeight / 2;
  Color left = p.at(kWidth / 2 - 8, y), right = p.at(kWidth / 2 + 8, y);
  EXPECT_GT(left.r, right.r + 0.3f) << "lit " << left.r << " vs shaded " << right.r;
}

// Lit from the eye's side, every shape shows its near, lit side: a shape whose faces were wound
// against the renderer's front side would show the inside of its far half, turned from the sun.
TEST_F(RenderScreenshot, ShapesShowTheSideTurnedToTheEye) {
  auto& s = engine::RenderSettings::of(w());
  s.ambient = {0.1f, 0.1f, 0.1f};
  s.sunIntensity = 1;
  s.sunColor = {1, 1, 1};
  s.sunDirection = {0, 0, 1};  // travelling away from the eye
  auto look = box->getComponent<engine::MeshRenderer>();
  look->color = Color::white();
  for (auto kind : {engine::PrimitiveKind::Box, engine::PrimitiveKind::Sphere, engine::PrimitiveKind::Cylinder,
                    engine::PrimitiveKind::Capsule, engine::PrimitiveKind::Cone}) {
    look->primitive = kind;
    // The cone stands on its base; its middle at the eye's height.
    box->setPosition({0, kind == engine::PrimitiveKind::Cone ? 1.0f : 2.0f, 0});
    const Color centre = render().at(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 0.5f) << engine::primitiveName(kind);
  }
}

TEST_F(RenderScreenshot, TerrainDrawsItsHeightColours) {
  box->setActive(false);
  w().find("Ground")->setActive(false);
  engine::HeightField f(33, 33, 4.0f);
  for (int r = 0; r < 33; ++r)
    for (int c = 0; c < 33; ++c) f.at(c, r) = r > 20 ? 30.0f : 0.0f;  // a raised shelf far off
  auto terrain = w().createObject("Terrain");
  terrain->setPosition({-64, 0, -20});
  auto t = terrain->addComponent<engine::TerrainRenderer>(f);
  t->lowColor = {0.8f, 0.7f, 0.2f};
  t->highColor = {0.3f, 0.3f, 0.3f};
  t->steepColor = t->highColor;
  t->highHeight = 30;
  Png p = render();
  EXPECT_TRUE(looksLike(p.at(kWidth / 2, kHeight - 3), t->lowColor)) << "low ground near the camera";
  EXPECT_TRUE(looksLike(p.at(kWidth / 2, kHeight / 2 - 10), t->highColor)) << "the shelf ahead rises over the horizon";
  EXPECT_TRUE(looksLike(p.at(kWidth / 2, 2), kSky));
}

}  // namespace
