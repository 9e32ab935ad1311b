// Screen-space UI: layout, mark-up, sliders, text lookup, taps on buttons and links.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "engine/ui/ui_builders.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Lays out small canvases, sends them pointer positions and checks which rectangles, values and
// callbacks result. SetUp fixes the screen size and makes one root canvas, and the tests hang
// elements below it with the ui builders. A tap runs through layout to a rectangle, then through
// stacking order to the topmost element, and from there to a button's or link's callback, which
// the tests count or record. The mark-up tests call the parser directly and need no world.
class Ui : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // At this size one canvas unit is one pixel, so the rectangles given to the builders can be
    // read as screen coordinates.
    w().gui().screenSize = {1280, 720};
    canvas = ui::createCanvas(w(), "Canvas")->go().self();
  }
  UiSystem& sys() { return UiSystem::of(w()); }
  Ref<GameObject> canvas;
};

// Layout ----------------------------------------------------------------------------------------

TEST_F(Ui, LayoutFollowsAnchorsPivotAndCanvasScale) {
  struct Case {
    Vec2 screen;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected;
  };
  // Anchors mark a span of the parent, sizeDelta is added to that span, and the pivot is the point
  // of the box that anchoredPosition moves. In the last case the span is 1280 wide, so the width
  // is 1280 - 40 = 1240, and with the pivot halfway the left edge is 640 - 620 = 20. In the corner
  // case the left edge is 1280 - 10 - 100 = 1170. Y grows downwards.
  const Case cases[] = {
      // centred fixed box on the reference screen
      {{1280, 720}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
      // same box on a screen twice as large: everything doubles
      {{2560, 1440}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {1080, 620, 400, 200}},
      // bottom-right corner, pivot on its own bottom-right, moved 10 units in
      {{1280, 720}, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
      // stretched across the top strip with a 20-unit inset
      {{1280, 720}, {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60}, {20, 20, 1240, 60}},
  };
  for (const auto& c : cases) {
    w().gui().screenSize = c.screen;
    auto o = w().createObject("box", canvas);
    auto r = o->addComponent<UiRect>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->anchoredPosition = c.pos;
    r->sizeDelta = c.size;
    Rect got = screenRectOf(*o, c.screen);
    EXPECT_NEAR(got.x, c.expected.x, 0.01f);
    EXPECT_NEAR(got.y, c.expected.y, 0.01f);
    EXPECT_NEAR(got.width, c.expected.width, 0.01f);
    EXPECT_NEAR(got.height, c.expected.height, 0.01f);
  }
}

// A child's rectangle counts from its parent's top left corner: 100 + 10 and 50 + 20 give (110,
// 70), while the size stays its own.
TEST_F(Ui, NestedElementsLayOutInsideTheirParents) {
  auto panel = ui::createPanel(w(), "Panel", canvas, {100, 50, 400, 300});
  auto inner = ui::createButton(w(), "Ok", panel->go().self(), {10, 20, 80, 40}, "OK");
  Rect r = screenRectOf(inner->go(), {1280, 720});
  EXPECT_EQ(r, (Rect{110, 70, 80, 40}));
  // The label has no box of its own beyond filling the button.
  EXPECT_EQ(screenRectOf(*inner->go().findChild("Text"), {1280, 720}), r);
}

// Mark-up ---------------------------------------------------------------------------------------

TEST(Markup, PlainTextDropsWellFormedTagsAndKeepsTheRest) {
  struct Case {
    const char* source;
    const char* plain;
  };
  // A tag with an unknown name or a bad value stays as text, and so does its closing tag, since
  // nothing was opened. A closing tag must match the innermost open one. In the crossed case </b>
  // arrives while <i> is innermost and is kept, then </i> closes normally and the bold runs on to
  // the end.
  const Case cases[] = {
      {"<color=blue>Wave</color>  2", "Wave  2"},
      {"<color=#ff8800>a</color><b>b</b><i>c</i><size=30>d</size>", "abcd"},
      {"<color=\"red\">quoted</color>", "quoted"},
      {"<link=\"privacy\">Privacy policy</link>", "Privacy policy"},
      {"<color=blue><b>nested</b></color> tail", "nested tail"},
      {"open <b>to the end", "open to the end"},
      {"5 < 6 and 7 > 3", "5 < 6 and 7 > 3"},
      {"<color=notacolour>x</color>", "<color=notacolour>x</color>"},
      {"stray </b> close", "stray </b> close"},
      {"<size=big>x</size>", "<size=big>x</size>"},
      {"<unknown>x", "<unknown>x"},
      {"crossed <b><i>x</b></i>", "crossed x</b>"},
  };
  for (const auto& c : cases) EXPECT_EQ(stripMarkup(c.source), c.plain) << c.source;
}

TEST(Markup, RunsCarryStyleAndLinksTheirSpans) {
  // The five runs are "Read ", "our", the space between the tags, "policy" and the full stop.
  // Untagged text takes the colour and size passed in.
  ParsedText p = parseMarkup("Read <color=#00ff00><b>our</b></color> <link=\"pp\">policy</link>.", Color::white(), 20);
  ASSERT_EQ(p.runs.size(), 5u);
  EXPECT_EQ(p.runs[0].text, "Read ");
  EXPECT_EQ(p.runs[0].color, Color::white());
  EXPECT_EQ(p.runs[1].text, "our");
  EXPECT_EQ(p.runs[1].color, (Color{0, 1, 0, 1}));
  EXPECT_TRUE(p.runs[1].bold);
  EXPECT_FALSE(p.runs[2].bold) << "bold ends with its tag";
  // A run's link is an index into links, so 0 means the first link.
  EXPECT_EQ(p.runs[3].link, 0);
  EXPECT_EQ(p.runs[3].size, 20);
  ASSERT_EQ(p.links.size(), 1u);
  EXPECT_EQ(p.links[0].name, "pp");
  // Begin and end are offsets into the plain text, not the source, with end one past the last
  // character. Here they are 9 and 15 in "Read our policy.".
  EXPECT_EQ(p.plain.substr(p.links[0].begin, p.links[0].end - p.links[0].begin), "policy");
}

TEST(Markup, ColourForms) {
  EXPECT_EQ(parseColor("red"), Color::red());
  EXPECT_EQ(parseColor("#0000ff"), Color::blue());
  // Eight digits carry alpha in the last two, and hexadecimal 80 is 128.
  EXPECT_EQ(parseColor("#ff000080")->a, 128.0f / 255.0f);
  // In the three-digit form each digit stands for a doubled one, so f00 means ff0000. Five digits
  // match no form and give no colour.
  EXPECT_EQ(parseColor("#f00"), Color::red());
  EXPECT_FALSE(parseColor("#12345"));
  EXPECT_FALSE(parseColor("#gg0000"));
  EXPECT_FALSE(parseColor("Red")) << "names are lower case, as typed in content";
}

// Slider ----------------------------------------------------------------------------------------

TEST_F(Ui, WholeNumberSliderClampsRoundsAndFiresOnlyOnChange) {
  auto s = ui::createSlider(w(), "Zoom", canvas, {0, 0, 200, 20}, 0, 3, true);
  std::vector<float> fired;
  s->onValueChanged.add([&](float v) { fired.push_back(v); });
  struct Step {
    float set;
    float stored;
  };
  // A value is clamped and rounded first, and the callback fires only if the stored result differs
  // from the one before. So 1.4 after 1.3 is silent, as both store 1, and so is 3 after 9, as both
  // store 3. The seven calls fire four times.
  const Step steps[] = {{1.3f, 1}, {1.4f, 1}, {1.6f, 2}, {9, 3}, {3, 3}, {-2, 0}, {0.49f, 0}};
  for (const auto& st : steps) {
    s->setValue(st.set);
    EXPECT_EQ(s->value(), st.stored) << "set " << st.set;
  }
  EXPECT_EQ(fired, (std::vector<float>{1, 2, 3, 0}));

  s->setValueWithoutNotify(2);
  EXPECT_EQ(s->value(), 2);
  // Still the four calls from the loop, so the silent setter added none.
  EXPECT_EQ(fired.size(), 4u);
  s->setMaxValue(1);  // shrinking the range moves the value and says so
  EXPECT_EQ(s->value(), 1);
  EXPECT_EQ(fired.back(), 1);
}

TEST_F(Ui, DraggingASliderFollowsThePointer) {
  auto s = ui::createSlider(w(), "Volume", canvas, {100, 100, 200, 20}, 0, 10, true);
  std::vector<float> fired;
  s->onValueChanged.add([&](float v) { fired.push_back(v); });
  // The track starts at x 100 and is 200 wide, so x 150 gives (150 - 100) / 200 x 10 = 2.5.
  EXPECT_TRUE(sys().pointerDown(1, {150, 110}));  // a quarter along (on the fill, which passes taps)
  EXPECT_EQ(s->value(), 3) << "2.5 rounds up";
  sys().pointerMove(1, {400, 110});  // past the end: clamped
  EXPECT_EQ(s->value(), 10);
  sys().pointerUp(1, {400, 110});
  // This position would store 0 if the slider were still following the pointer.
  sys().pointerMove(1, {100, 110});  // after release nothing follows
  EXPECT_EQ(s->value(), 10);
  EXPECT_EQ(fired, (std::vector<float>{3, 10}));
  EXPECT_TRUE(UiSystem::setSliderNamed(w(), "Volume", 4.4f));
  EXPECT_EQ(s->value(), 4);
  EXPECT_FALSE(UiSystem::setSliderNamed(w(), "Nope", 1));
}

// Text inside an object -------------------------------------------------------------------------

TEST_F(Ui, WriteTextInsideFindsTheFirstTextEvenOnHiddenObjects) {
  // The caption lies two levels down and the other text one, so a search level by level would pick
  // the wrong one. The first text is also disabled and the whole banner inactive, which must not
  // stop the write.
  auto banner = w().createObject("wavesPanel", canvas);
  auto frame = w().createObject("Frame", banner);
  auto first = w().createObject("Caption", frame)->addComponent<Text>();
  auto second = w().createObject("Other", banner)->addComponent<Text>();
  first->setEnabled(false);
  banner->setActive(false);  // written while hidden, shown afterwards

  auto t = writeTextInside(*banner, "Wave  1");
  ASSERT_TRUE(t);
  EXPECT_EQ(t.get(), first.get()) << "depth first: the frame's caption comes before the later sibling";
  EXPECT_EQ(first->text(), "Wave  1");
  EXPECT_EQ(second->text(), "");

  auto own = banner->addComponent<Text>();
  EXPECT_EQ(textInside(*banner).get(), own.get()) << "the object's own text comes first";
  EXPECT_FALSE(writeTextInside(*w().createObject("empty"), "x"));
}

// Taps ------------------------------------------------------------------------------------------

TEST_F(Ui, TapGoesToTheTopmostVisibleButton) {
  int under = 0, over = 0, label = 0;
  // The first button covers x 100 to 300 and y 100 to 200, the second x 150 to 350 and y 120 to
  // 220. The point (200, 150) is in both, (120, 150) only in the first.
  auto a = ui::createButton(w(), "Under", canvas, {100, 100, 200, 100}, "under");
  auto b = ui::createButton(w(), "Over", canvas, {150, 120, 200, 100}, "over");
  a->onClick.add([&] { ++under; });
  b->onClick.add([&] { ++over; });

  EXPECT_TRUE(sys().tap({200, 150}));  // on both: the later sibling is on top; its label passes it on
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  EXPECT_TRUE(sys().tap({120, 150}));  // only on the lower one
  EXPECT_EQ(under, 1);

  b->go().setActive(false);
  EXPECT_TRUE(sys().tap({200, 150}));
  EXPECT_EQ(under, 2) << "an inactive button neither clicks nor covers";

  b->go().setActive(true);
  b->setEnabled(false);
  // Disabling the button leaves its image and label enabled, and graphics can cover what lies
  // below on their own, so each is told separately to take no taps.
  b->go().getComponent<Image>()->raycastTarget = false;
  b->go().findChild("Text")->getComponent<Text>()->raycastTarget = false;
  EXPECT_TRUE(sys().tap({200, 150}));
  EXPECT_EQ(under, 3) << "a disabled button whose graphics take no taps lets them through";

  // A higher canvas is on top of a lower one whatever the creation order.
  auto modal = ui::createCanvas(w(), "Modal", -1);
  auto c = ui::createButton(w(), "Low", modal->go().self(), {100, 100, 200, 100});
  c->onClick.add([&] { ++label; });
  // The canvas was made with order -1 and is raised only now, so the tap must go by the current
  // order and not the one given at creation.
  modal->sortOrder = 5;
  EXPECT_TRUE(sys().tap({120, 150}));
  EXPECT_EQ(label, 1);
  EXPECT_EQ(under, 3);
  EXPECT_FALSE(sys().tap({1000, 600})) << "nothing there";
}

// Canvases of the same order stack in the order they were made, however often they are turned off
// and on again; one turned off, hidden or destroyed takes no taps at once.
TEST_F(Ui, CanvasesOfEqualOrderStackInCreationOrder) {
  std::string last;
  auto lower = ui::createButton(w(), "Lower", canvas, {100, 100, 200, 100});
  lower->onClick.add([&] { last = "lower"; });
  auto top = ui::createCanvas(w(), "Top");
  auto upper = ui::createButton(w(), "Upper", top->go().self(), {100, 100, 200, 100});
  upper->onClick.add([&] { last = "upper"; });
  // Clearing first makes a tap that reaches no button return an empty string instead of the
  // previous answer.
  const auto tapped = [&] {
    last.clear();
    sys().tap({150, 150});
    return last;
  };
  EXPECT_EQ(tapped(), "upper");
  auto first = canvas->getComponent<Canvas>();
  first->setEnabled(false);
  EXPECT_EQ(tapped(), "upper");
  // If turning a canvas on put it at the end of the stack, the older one would now cover the newer
  // and this would report "lower".
  first->setEnabled(true);
  EXPECT_EQ(tapped(), "upper") << "turned on again later, the older canvas stays below";
  top->setEnabled(false);
  EXPECT_EQ(tapped(), "lower");
  // Enabled again before the object is made inactive, so the next tap tests the object's state
  // alone.
  top->setEnabled(true);
  top->go().setActive(false);
  EXPECT_EQ(tapped(), "lower");
  top->go().setActive(true);
  EXPECT_EQ(tapped(), "upper");
  w().destroy(top->go());
  // No frame runs between destroy and this tap, so the canvas must drop out at once and not at a
  // later clean-up.
  EXPECT_EQ(tapped(), "lower") << "destroyed in this frame";
  // Elements sit below their canvas object, so each one's parents are followed to the root to look
  // for the destroyed canvas.
  for (const auto& e : sys().visibleElements())
    for (const GameObject* o = e.object.get(); o; o = o->parent().get())
      EXPECT_NE(o->name(), "Top") << "a destroyed canvas draws nothing";
}

TEST_F(Ui, PanelOverButtonsSwallowsTapsAndNonInteractableButtonsDoNothing) {
  int clicks = 0;
  auto fire = ui::createButton(w(), "Fire", canvas, {0, 0, 100, 100});
  fire->onClick.add([&] { ++clicks; });
  auto pause = ui::createPanel(w(), "PausePanel", canvas, {0, 0, 1280, 720});
  // A tap also returns false over empty space, so the hit test that follows shows that the panel
  // really took this one.
  EXPECT_FALSE(sys().tap({50, 50}));
  EXPECT_TRUE(sys().hitTest({50, 50}).object == pause->gameObject());
  EXPECT_EQ(clicks, 0);
  pause->go().setActive(false);
  fire->interactable = false;
  // With the panel gone, the button itself refuses. Neither a tap at its position nor one by name
  // gets past interactable being false.
  EXPECT_FALSE(sys().tap({50, 50}));
  EXPECT_FALSE(UiSystem::tapObjectNamed(w(), "Fire"));
  fire->interactable = true;
  EXPECT_TRUE(sys().tap({50, 50}));
  EXPECT_EQ(clicks, 1);
}

// A click needs press and release on the same button, but not at the same point: (50, 50) to (60,
// 60) counts. The release elsewhere also ends the first press, so the same pointer can start
// afresh.
TEST_F(Ui, PressThenReleaseElsewhereDoesNotClick) {
  int clicks = 0;
  auto b = ui::createButton(w(), "Buy", canvas, {0, 0, 100, 100});
  b->onClick.add([&] { ++clicks; });
  EXPECT_TRUE(sys().pointerDown(3, {50, 50}));
  sys().pointerUp(3, {500, 500});
  EXPECT_EQ(clicks, 0);
  sys().pointerDown(3, {50, 50});
  sys().pointerUp(3, {60, 60});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, TapObjectNamedIgnoresHiddenButtons) {
  int clicks = 0;
  auto menu = ui::createGroup(w(), "Menu", canvas);
  auto play = ui::createButton(w(), "Play", menu, {0, 0, 100, 40});
  play->onClick.add([&] { ++clicks; });
  // The button itself stays active and only its parent is hidden, so a tap by name has to take the
  // parents into account. The canvas is then switched off on its own, with the menu shown again,
  // to test that case apart.
  menu->setActive(false);
  EXPECT_FALSE(UiSystem::tapObjectNamed(w(), "Play"));
  menu->setActive(true);
  canvas->getComponent<Canvas>()->setEnabled(false);
  EXPECT_FALSE(UiSystem::tapObjectNamed(w(), "Play"));
  EXPECT_TRUE(sys().visibleElements().empty());
  canvas->getComponent<Canvas>()->setEnabled(true);
  EXPECT_TRUE(UiSystem::tapObjectNamed(w(), "Play"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, TappingALinkPassesItsName) {
  auto t = ui::createText(w(), "Consent", canvas, {0, 0, 600, 100},
                          "By playing you accept\n<link=\"privacy\">our policy</link> and <link=\"terms\">terms</link>", 20);
  std::vector<std::string> clicked;
  t->linkClicked.add([&](const std::string& name) { clicked.push_back(name); });
  // Second line, 24 px high from y 24; each character 10 px wide: "our policy" is x 0..100,
  // " and " 100..150, "terms" 150..200.
  EXPECT_TRUE(sys().tap({50, 36}));
  EXPECT_TRUE(sys().tap({170, 36}));
  EXPECT_FALSE(sys().tap({120, 36})) << "between links: the text takes the tap, no link fires";
  EXPECT_FALSE(sys().tap({50, 12})) << "first line has no link";
  EXPECT_EQ(clicked, (std::vector<std::string>{"privacy", "terms"}));
  // A link can also be fired by name without a position. This adds the third entry, and the
  // unknown name after it adds none.
  EXPECT_TRUE(t->clickLink("terms"));
  EXPECT_FALSE(t->clickLink("missing"));
  EXPECT_EQ(clicked.size(), 3u);
}

TEST_F(Ui, VisibleElementsComeInDrawOrderWithTheirRects) {
  auto hud = ui::createCanvas(w(), "Hud", 1);
  auto bar = ui::createImage(w(), "HealthBar", hud->go().self(), {10, 10, 200, 20}, "bar");
  // The fill is a fraction, so 1.7 is held at 1.
  bar->setFillAmount(1.7f);
  EXPECT_EQ(bar->fillAmount(), 1.0f);
  auto panel = ui::createPanel(w(), "Back", canvas, {0, 0, 100, 100});
  auto title = ui::createText(w(), "Title", panel->go().self(), {0, 0, 100, 20}, "<b>Shop</b>");
  auto els = sys().visibleElements();
  // Just the panel, its title and the bar are listed, as canvases give no entry of their own. A
  // parent comes before its child. The Hud canvas was made after the fixture's but filled first,
  // and its order of 1 still puts its bar last.
  ASSERT_EQ(els.size(), 3u);
  EXPECT_EQ(els[0].image.get(), panel.get());
  EXPECT_EQ(els[1].text.get(), title.get());
  EXPECT_EQ(els[2].image.get(), bar.get()) << "the higher canvas draws last";
  EXPECT_EQ(els[2].rect, (Rect{10, 10, 200, 20}));
  EXPECT_EQ(els[1].text->plainText(), "Shop");
}

}  // namespace
