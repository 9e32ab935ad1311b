// Audio sources and the world's record of what plays.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Holds one source with settings that differ from one another, so a record can be checked field by
// field. The tests read what the audio system recorded and need no sound output.
class Audio : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    auto o = w().createObject("Rifle");
    o->setPosition({1, 2, 3});
    src = o->addComponent<AudioSource>();
    src->volume = 0.8f;
    src->pitch = 2.0f;
    src->minDistance = 150.0f;
    frames(1);
  }
  AudioSystem& sys() { return AudioSystem::of(w()); }
  Ref<AudioSource> src;
};

// The recorded volume is source volume times play scale times master volume: 0.8 x 0.5 x 0.5 =
// 0.2. The product is not capped at 1, as the 1.5 scale giving 1.2 shows.
TEST_F(Audio, PlaysAreRecordedWithSourceVolumeScaleAndMasterVolume) {
  struct Case {
    float master, scale, expected;
  };
  const Case cases[] = {{1.0f, 1.0f, 0.8f}, {0.5f, 0.5f, 0.2f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.5f, 1.2f}};
  for (const auto& c : cases) {
    // Emptying the record makes index 0 this row's play.
    sys().clear();
    sys().setMasterVolume(c.master);
    src->playOneShot("shot", c.scale);
    ASSERT_EQ(sys().plays().size(), 1u);
    const AudioPlay& p = sys().plays()[0];
    EXPECT_NEAR(p.volume, c.expected, 1e-5f) << c.master << " " << c.scale;
    EXPECT_EQ(p.clip, "shot");
    EXPECT_EQ(p.source, "Rifle");
    EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(p.pitch, 2.0f);
    EXPECT_EQ(p.minDistance, 150.0f);
    EXPECT_TRUE(p.oneShot);
    EXPECT_EQ(p.frame, w().time().frameCount);
  }
  // The master volume, unlike the product, is limited to 1.
  sys().setMasterVolume(3.0f);
  EXPECT_EQ(sys().masterVolume(), 1.0f);
}

TEST_F(Audio, PlayingLastsTheClipOverPitchAndStopIsRecorded) {
  // The system must be told the clip's length, as the time a sound lasts is reckoned from it: 1 s
  // at pitch 2 is 0.5 s, so it plays at 0.4 s and is over at 0.6 s.
  sys().setClipLength("bolt", 1.0f);
  src->clip = "bolt";
  src->play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(sys().plays().back().oneShot);
  w().time().timeScale = 0.0f;  // sound runs on real time, paused or not
  seconds(0.4);
  EXPECT_TRUE(src->isPlaying());
  seconds(0.2);
  EXPECT_FALSE(src->isPlaying()) << "one second at double pitch is half a second";

  src->loop = true;
  src->play();
  seconds(5);
  EXPECT_TRUE(src->isPlaying());
  // The id ties a stop to the play it ended. The first play ran out by itself and left no stop, so
  // the list holds this id alone.
  const auto id = sys().plays().back().id;
  src->stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(sys().stops(), (std::vector<std::uint64_t>{id}));
  EXPECT_EQ(sys().count("bolt"), 2);
}

TEST_F(Audio, InactiveOrDisabledSourcesStaySilent) {
  src->setEnabled(false);
  src->playOneShot("shot");
  src->clip = "alarm";
  src->play();
  // Enabling the source again leaves the inactive object as the only reason for the next play to
  // be silent.
  src->setEnabled(true);
  src->go().setActive(false);
  src->playOneShot("shot");
  EXPECT_TRUE(sys().plays().empty());
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(Audio, ClipAtPointIsAPositionedOneShot) {
  sys().setMasterVolume(0.5f);
  // This needs no source: the volume is 0.6 times the master's 0.5, and the play is fully spatial
  // at the given point.
  AudioSystem::playClipAtPoint(w(), "Animal Hit", {10, 0, 5}, 0.6f);
  ASSERT_EQ(sys().plays().size(), 1u);
  EXPECT_EQ(sys().plays()[0].position, (Vec3{10, 0, 5}));
  EXPECT_NEAR(sys().plays()[0].volume, 0.3f, 1e-6f);
  EXPECT_EQ(sys().plays()[0].spatialBlend, 1.0f);
  sys().clear();
  EXPECT_TRUE(sys().plays().empty());
}

// A run that never drains the record (headless, hours long) keeps a bounded tail of it: the
// newest plays in order, with the whole run still counted.
TEST_F(Audio, TheRecordKeepsTheNewestPlaysAndCountsTheRest) {
  src->clip = "alarm";
  src->loop = true;
  // Each pass below records two plays, so the run goes well past the limit and the record is
  // trimmed several times.
  const int n = static_cast<int>(AudioSystem::kKeptPlays) * 3 + 7;
  std::uint64_t lastId = 0;
  for (int i = 0; i < n; ++i) {
    src->playOneShot(i % 2 ? "shot" : "bolt");
    src->play();  // a restart also records the stop of the voice before it
    lastId = sys().plays().back().id;
  }
  const auto& kept = sys().plays();
  ASSERT_LE(kept.size(), AudioSystem::kKeptPlays);
  EXPECT_GE(kept.size(), AudioSystem::kKeptPlays * 3 / 4);
  EXPECT_EQ(kept.back().id, lastId);
  // Ids without a gap show that only the oldest entries were dropped, none from the middle.
  for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_EQ(kept[i].id, kept[i - 1].id + 1) << "a gap at " << i;
  EXPECT_EQ(sys().droppedPlays() + static_cast<std::int64_t>(kept.size()), 2 * n);
  EXPECT_LE(sys().stops().size(), AudioSystem::kKeptPlays);
  // The first play had no earlier voice to stop, so n passes make n - 1 stops.
  EXPECT_EQ(sys().droppedStops() + static_cast<std::int64_t>(sys().stops().size()), n - 1);
  // Counts by clip include dropped plays. Even passes play bolt, and n is odd or even as the limit
  // decides, hence the rounding up.
  EXPECT_EQ(sys().count("bolt"), (n + 1) / 2);
  EXPECT_EQ(sys().count("shot"), n / 2);
  EXPECT_EQ(sys().count("alarm"), n);
  // clear also resets the counts and the dropped totals, not just the kept plays.
  sys().clear();
  EXPECT_EQ(sys().count("alarm"), 0);
  EXPECT_EQ(sys().droppedPlays(), 0);
  src->playOneShot("shot");
  EXPECT_EQ(sys().count("shot"), 1);
}

}  // namespace

namespace {

TEST_F(Audio, CopyOfAPlayingSourceStartsSilent) {
  src->clip = "alarm";
  src->loop = true;
  src->play();
  auto copy = w().instantiate(src->gameObject())->getComponent<AudioSource>();
  EXPECT_EQ(copy->clip, "alarm");
  EXPECT_FALSE(copy->isPlaying());
  // A copy that had taken over the original's play id would end the original's sound here.
  copy->stop();
  EXPECT_TRUE(sys().stops().empty()) << "stopping the copy leaves the original's sound alone";
  EXPECT_TRUE(src->isPlaying());
}

}  // namespace
