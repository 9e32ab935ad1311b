// The headless script: parsing, errors that name their line, and playing actions by real time.
#include <gtest/gtest.h>

#include "app/headless/runner.h"
#include "content/content.h"
#include "game/core/game_play.h"
#include "support/world_fixture.h"

namespace {

// The lines are out of order on purpose. Sorted, they run hold, axis, slider, release, quit; axis
// and slider share time 1 and keep the order they have in the text. The # comments and the blank
// line yield no action.
TEST(Script, ParsesActionsSortedByTimeWithCommentsAndSpacedNames) {
  auto p = app::parseScript(
      "# confirm and shoot\n"
      "at 2 release Fire1\n"
      "at 0.5 hold Fire1   # keep it held\n"
      "\n"
      "at 1 axis Mouse X -0.25\n"
      "at 1 slider ZoomSlider 1.3\n"
      "at 3 quit\n");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.actions.size(), 5u);
  EXPECT_EQ(p.actions[0].verb, "hold");
  // The name contains a space, so the parser has to take the last word as the value and what
  // stands before it as the name.
  EXPECT_EQ(p.actions[1].name, "Mouse X");
  EXPECT_FLOAT_EQ(p.actions[1].value, -0.25f);
  EXPECT_EQ(p.actions[2].name, "ZoomSlider");
  EXPECT_EQ(p.actions[4].verb, "quit");
}

TEST(Script, ErrorsNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"at 1 hold Fire1\nat 2 jump\n", "script line 2: unknown action 'jump'"},
      {"at x hold Fire1\n", "script line 1: 'x' is not a finite time"},
      {"\n\nat 1 hold Fire9\n", "script line 3: unknown button or key 'Fire9'"},
      {"at 1 axis Wobble 1\n", "script line 1: unknown axis 'Wobble'"},
      {"hold Fire1\n", "script line 1: expected 'at SECONDS ACTION ARGS'"},
      {"at 1 slider Zoom high\n", "script line 1: 'high' is not a finite number"},
      // Non-finite times would block every later action; non-finite values would spoil the view.
      {"at 0 quit\nat nan hold Fire1\n", "script line 2: 'nan' is not a finite time"},
      {"at inf hold Fire1\n", "script line 1: 'inf' is not a finite time"},
      {"at 1e400 hold Fire1\n", "script line 1: '1e400' is not a finite time"},
      {"at 1 axis Mouse X nan\n", "script line 1: 'nan' is not a finite number"},
      {"at 1 axis Mouse Y -inf\n", "script line 1: '-inf' is not a finite number"},
      {"at 1 axis Mouse X 1e300\n", "script line 1: '1e300' is not a finite number"},
      {"at 1 slider Zoom nan\n", "script line 1: 'nan' is not a finite number"},
  };
  for (auto [text, want] : cases) {
    auto p = app::parseScript(text);
    // rfind with position 0 matches only at the start, so the message may go on after the wanted
    // text.
    EXPECT_EQ(p.error.rfind(want, 0), 0u) << "got: " << p.error;
    // One bad line discards the whole script, even when valid lines came before it, so no
    // half-read script can be played.
    EXPECT_TRUE(p.actions.empty());
  }
}

// -1e30 fits in a float and is clamped to -100, unlike the 1e300 refused in the test above. Values
// already within range, such as 0.5, pass unchanged.
TEST(Script, AxisValuesAreClampedAndLongLinesAreCutInErrors) {
  auto p = app::parseScript("at 1 axis Mouse X 5000\nat 1 axis Horizontal -1e30\nat 1 axis Vertical 0.5\n");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.actions.size(), 3u);
  EXPECT_EQ(p.actions[0].value, 100.0f);
  EXPECT_EQ(p.actions[1].value, -100.0f);
  EXPECT_EQ(p.actions[2].value, 0.5f);

  auto bad = app::parseScript("at 1 hold " + std::string(1 << 20, 'x') + "\n");
  EXPECT_EQ(bad.error.rfind("script line 1: unknown button or key", 0), 0u);
  EXPECT_LT(bad.error.size(), 1000u) << "a megabyte line is not echoed whole";
}

using ScriptPlay = testing_support::WorldFixture;

TEST_F(ScriptPlay, PressHoldsForExactlyOneFrameAndHoldUntilReleased) {
  auto p = app::parseScript("at 0 press R\nat 0 hold Fire1\nat 0.05 release Fire1\n");
  ASSERT_EQ(p.error, "");
  app::ScriptPlayer player(p.actions);
  std::vector<int> r, fire;
  for (int i = 0; i < 6; ++i) {
    // Actions are applied before the frame they should affect; input is read after that frame has
    // run.
    ASSERT_EQ(player.apply(w(), w().time().unscaledTime), "");
    frames(1);
    r.push_back(w().input().getKey("R"));
    fire.push_back(w().input().getButton("Fire1"));
  }
  // R is down for the first frame only, although nothing in the script releases it.
  EXPECT_EQ(r, (std::vector<int>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(fire, (std::vector<int>{1, 1, 1, 0, 0, 0}));  // released before the frame that starts at 0.05 s
}

// With the time scale at 0, game time stands still, so the script can only advance on unscaled
// time.
TEST_F(ScriptPlay, RealTimeRunsWhilePausedAndMissingTargetsAreErrors) {
  w().time().timeScale = 0;
  auto p = app::parseScript("at 0.5 hold Jump\nat 1 tap NoSuchButton\n");
  app::ScriptPlayer player(p.actions);
  std::string err;
  // 120 frames is a cap, so a missing error fails the test instead of hanging it. The loop ends at
  // the first error, expected at 1 s.
  for (int i = 0; i < 120 && err.empty(); ++i) {
    err = player.apply(w(), w().time().unscaledTime);
    frames(1);
  }
  // Jump was pressed at 0.5 s and is still held when the later action fails.
  EXPECT_TRUE(w().input().getButton("Jump"));
  // The script parses, because only a running world can tell whether a button exists; the error
  // still names the script line.
  EXPECT_EQ(err.rfind("script line 2: tap NoSuchButton", 0), 0u) << err;
}

// `press Escape` in a script pauses a running mission and a second one resumes it, as the key does.
TEST_F(ScriptPlay, PressEscapePausesAndResumesAMission) {
  content::registerAll(w());
  ASSERT_EQ(content::applyLaunchOptions(w(), {"campaign", 1, -1}), "");
  ASSERT_TRUE(w().loadSceneNow("GameplayScene"));
  auto p = app::parseScript("at 0.1 tap ok\nat 0.5 press Escape\nat 1 press Escape\n");
  ASSERT_EQ(p.error, "");
  app::ScriptPlayer player(p.actions);
  // The ASSERT inside leaves only this lambda, not the test. The loop waits on unscaled time,
  // which goes on during the pause; scaled time would never reach the target.
  auto runUntil = [&](double t) {
    while (w().time().unscaledTime < t) {
      ASSERT_EQ(player.apply(w(), w().time().unscaledTime), "");
      frames(1);
    }
  };
  runUntil(0.4);
  // Checked before the first Escape at 0.5 s, so the pause seen later must come from that key.
  ASSERT_FALSE(GamePlay::instance->IsPause);
  runUntil(0.9);
  EXPECT_TRUE(GamePlay::instance->IsPause);
  EXPECT_EQ(w().time().timeScale, 0.0f);
  // 1.3 s lies past the second Escape at 1 s, so both the flag and the time scale must be back.
  runUntil(1.3);
  EXPECT_FALSE(GamePlay::instance->IsPause);
  EXPECT_EQ(w().time().timeScale, 1.0f);
}

}  // namespace
