// Hook order, once-only hooks, activation rules and destroyed references.
#include <gtest/gtest.h>

#include "support/world_fixture.h"

using namespace engine;

namespace {

// Set by the fixture to its own log. While it is null the hooks record nothing.
std::vector<std::string>* gRecord = nullptr;

// Writes one entry for each hook as "object:hook", for example "a:awake". The name comes from the
// game object, not from tag.
class Recorder : public Behaviour {
 public:
  std::string tag;
  int plain = 7;
  void awake() override { rec("awake"); }
  void start() override { rec("start"); }
  void update() override { rec("update"); }
  void fixedUpdate() override { rec("fixed"); }
  void lateUpdate() override { rec("late"); }
  void onGui() override { rec("gui"); }
  void onEnable() override { rec("enable"); }
  void onDisable() override { rec("disable"); }
  void onDestroy() override { rec("destroy"); }

 private:
  void rec(const char* what) {
    if (gRecord) gRecord->push_back(go().name() + ":" + what);
  }
};

class Lifecycle : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    gRecord = &log;
  }
  void TearDown() override {
    // Cleared before the base class takes the world down, so hooks that run during teardown leave
    // no entries.
    gRecord = nullptr;
    WorldFixture::TearDown();
  }
  Ref<Recorder> make(const std::string& name, Ref<GameObject> parent = {}) {
    auto o = w().createObject(name, parent);
    auto r = o->addComponent<Recorder>();
    r->tag = name;
    return r;
  }
  // Hands over the entries so far and leaves the log empty, so each check sees only what happened
  // since the last one.
  std::vector<std::string> take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

TEST_F(Lifecycle, HooksRunInContractOrderAndCreationOrder) {
  auto a = make("a");
  auto b = make("b");
  // Awake and enable run inside addComponent, before any frame; start waits for the first frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
  // The expected list needs exactly one fixed step in this frame, so the step length is set here
  // and not left to the default.
  w().time().fixedDeltaTime = 1.0f / 60.0f;
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:fixed", "b:fixed", "a:update", "b:update",
                                              "a:late", "b:late", "a:gui", "b:gui"}));
  frames(1);
  auto second = take();
  EXPECT_EQ(std::count(second.begin(), second.end(), "a:start"), 0) << "start runs once";
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
  auto o = w().createObject("o");
  // The object is switched off before the component is added. On an active object awake would have
  // run inside addComponent.
  o->setActive(false);
  auto r = o->addComponent<Recorder>();
  r->tag = "r";
  r->setEnabled(false);
  frames(1);
  EXPECT_TRUE(take().empty()) << "nothing runs on an inactive object";
  o->setActive(true);
  // Activating the object wakes even a disabled behaviour, but enable and start are held back
  // until the behaviour itself is enabled.
  EXPECT_EQ(take(), (std::vector<std::string>{"o:awake"}));
  frames(1);
  EXPECT_TRUE(take().empty());
  r->setEnabled(true);
  frames(1);
  auto got = take();
  // Must be an ASSERT, since the entries are indexed below.
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], "o:enable");
  EXPECT_EQ(got[1], "o:start");
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeOnce) {
  auto p = make("p");
  auto c = make("c", p->gameObject());
  // Drops the awake and enable entries of the creation.
  take();
  p->go().setActive(false);
  // The parent's hook comes before the child's.
  EXPECT_EQ(take(), (std::vector<std::string>{"p:disable", "c:disable"}));
  EXPECT_FALSE(c->go().activeInHierarchy());
  EXPECT_TRUE(c->go().activeSelf());
  // The child is already off through its parent, so this records no second disable. It only clears
  // the child's own flag, which keeps it off when the parent returns.
  c->go().setActive(false);
  p->go().setActive(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"p:enable"})) << "an inactive child stays off";
  frames(1);
  auto got = take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "c:update"), 0);
}

// A Ref to a destroyed object tests false while assigned() stays true. The object's memory lasts
// as long as a reference holds it, so reading plain fields remains valid.
TEST_F(Lifecycle, DestroyedReferenceIsAbsentButReadableAndFreedAtFrameEnd) {
  auto r = make("r");
  frames(1);
  take();
  Ref<Recorder> keep = r;
  w().destroy(r->gameObject());
  EXPECT_FALSE(keep) << "absent at once";
  EXPECT_TRUE(keep.assigned());
  EXPECT_EQ(keep->plain, 7) << "plain fields stay readable";
  // destroy only marks the object. Its disable and destroy hooks run in the next frame, so a
  // caller is not interrupted by them.
  EXPECT_TRUE(take().empty()) << "no hook runs under the caller";
  frames(1);
  auto got = take();
  EXPECT_EQ(got, (std::vector<std::string>{"r:disable", "r:destroy"}));
  EXPECT_FALSE(w().find("r"));
  EXPECT_EQ(keep->plain, 7);
}

class Destroyer : public Behaviour {
 public:
  Ref<GameObject> victim;
  void update() override { world().destroy(victim); }
};

// The killer is created first, so its update runs before the victim's in the same frame. The
// victim then misses update and late, yet still gets its destroy hook at the end.
TEST_F(Lifecycle, DestroyDuringAHookSkipsTheVictimsLaterHooksThisFrame) {
  auto killer = w().createObject("killer")->addComponent<Destroyer>();
  auto victim = make("victim");
  killer->victim = victim->gameObject();
  frames(1);
  auto got = take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "victim:update"), 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), "victim:late"), 0);
  EXPECT_EQ(got.back(), "victim:destroy");
}

class Holder : public Behaviour {
 public:
  Ref<GameObject> other;
  Ref<Holder> peer;
  RefList<GameObject> list;
};

// Two behaviours refer to each other, which counted references alone would never free. The system
// breaks the cycle by releasing the references a destroyed behaviour holds.
TEST_F(Lifecycle, CyclesBetweenDestroyedObjectsAreReleased) {
  std::weak_ptr<Holder> wa, wb;
  Ref<Holder> survivor;
  {
    auto a = w().createObject("a")->addComponent<Holder>();
    auto b = w().createObject("b")->addComponent<Holder>();
    a->peer = b;
    b->peer = a;
    a->other = b->gameObject();
    b->list.push_back(a->gameObject());
    // Weak pointers watch the two without keeping them alive.
    wa = a.shared();
    wb = b.shared();
    survivor = a;  // like a static `instance`
    w().destroy(a->gameObject());
    w().destroy(b->gameObject());
    // The references are released in this frame, and the end of the block drops the local ones,
    // leaving survivor as the only holder of a.
    frames(1);
  }
  EXPECT_TRUE(survivor.assigned());
  EXPECT_FALSE(survivor);
  EXPECT_FALSE(survivor->peer.assigned()) << "references held by a destroyed behaviour are released";
  EXPECT_TRUE(wb.expired()) << "b is not kept alive through a";
  // Dropping the last reference must free a as well.
  survivor = nullptr;
  EXPECT_TRUE(wa.expired());
}

TEST_F(Lifecycle, ObjectsThatSurviveLoadsKeepRunning) {
  w().registerScene("One", [](World& wd) { wd.createObject("in-one")->addComponent<Recorder>(); });
  w().registerScene("Two", [](World& wd) { wd.createObject("in-two"); });
  ASSERT_TRUE(w().loadSceneNow("One"));
  auto keeper = make("keeper");
  // Moves the keeper out of the active scene's fate; in-one has no such mark and goes with the
  // load.
  w().dontDestroyOnLoad(keeper->go());
  frames(1);
  take();
  // Outside a frame the load takes effect before the call returns, as the next check relies on.
  w().loadScene("two");  // names compare without case
  EXPECT_EQ(w().activeScene(), "Two");
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(w().find("in-one"));
  EXPECT_TRUE(w().find("in-two"));
  auto got = take();
  EXPECT_NE(std::find(got.begin(), got.end(), "in-one:destroy"), got.end());
}

TEST_F(Lifecycle, BackgroundLoadFinishesOnALaterFrame) {
  w().registerScene("MainMenu", [](World& wd) { wd.createObject("menu"); });
  w().registerScene("Other", [](World& wd) { wd.createObject("other"); });
  w().loadSceneNow("Other");
  // The name again differs in case. The load is done in the second frame after the request, so a
  // caller has to poll isDone.
  auto load = w().loadSceneAsync("Mainmenu");
  EXPECT_FALSE(load->isDone);
  frames(1);
  EXPECT_FALSE(load->isDone) << "never in the requesting frame";
  frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(w().activeScene(), "MainMenu");
  EXPECT_TRUE(w().find("menu"));
}

class Seeker : public Behaviour {
 public:
  bool sawOther = false;
  // Looks for an object that the scene builder makes after this one.
  void awake() override { sawOther = static_cast<bool>(world().find("later")); }
};

TEST_F(Lifecycle, SceneObjectsAwakeAfterTheWholeSceneIsBuilt) {
  Ref<Seeker> s;
  w().registerScene("S", [&](World& wd) {
    // If awake ran at once here, as it does outside a scene load, the search would find nothing,
    // because "later" does not exist yet.
    s = wd.createObject("first")->addComponent<Seeker>();
    wd.createObject("later");
  });
  w().loadSceneNow("S");
  EXPECT_TRUE(s->sawOther);
}

TEST_F(Lifecycle, TagRevisionMovesOnlyWhenTheTaggedSetCanChange) {
  auto o = w().createObject("Guard");
  std::uint64_t r = w().tagRevision();
  // Compares the revision with the last one seen and then moves r forward, so each call judges
  // only the steps since the call before. The order of the calls matters.
  auto changes = [&](const char* what, bool expected) {
    const bool moved = w().tagRevision() != r;
    EXPECT_EQ(moved, expected) << what;
    r = w().tagRevision();
  };
  o->setTag("Enemy");
  changes("retagged", true);
  o->setTag("Enemy");
  changes("same tag again", false);
  o->setPosition({1, 2, 3});
  o->setActive(false);
  o->setActive(true);
  changes("moved and switched off and on", false);
  w().createObject("Other");
  changes("made", true);
  w().destroy(*o);
  // Removal takes effect in the frame, so the revision is read after it.
  frames(1);
  changes("removed", true);
  restartWorld();  // a list kept from the old world must not pass for the new one's
  EXPECT_NE(w().tagRevision(), r);
  // The first object in the new world raises its revision, and that value must not meet the old
  // one either.
  w().createObject("Any");
  EXPECT_NE(w().tagRevision(), r);
}

}  // namespace

// Loads with no physics step between them (a paused briefing, menus) must not pile up the move
// queue: each entry of a removed object would keep its memory allocated.
TEST_F(Lifecycle, RepeatedLoadsWithoutAStepKeepOnlyTheLiveSceneQueued) {
  // Each load queues five objects. Twenty loads would leave 100 entries if those of removed scenes
  // stayed.
  w().registerScene("Yard", [](World& wd) {
    for (int i = 0; i < 5; ++i) wd.watchMoves(*wd.createObject("post").get());
  });
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(w().loadSceneNow("Yard"));
  EXPECT_EQ(w().queuedMoves(), 5u);
  int reported = 0;
  w().takeMovedObjects([&](GameObject& o) {
    EXPECT_EQ(o.name(), "post");
    ++reported;
  });
  EXPECT_EQ(reported, 5) << "the live scene's objects are still reported once";
  // Taking the moved objects also empties the queue.
  EXPECT_EQ(w().queuedMoves(), 0u);
}
