#pragma once
// The world: every scene object, the frame loop, scenes, clocks, scheduling and services.
//
// One frame, in order: physics steps that are due (physics hooks, simulation, trigger-enter calls),
// the input snapshot, before-first-frame hooks, frame hooks, due deferred calls, step routines,
// system updates (animation, navigation), after-frame hooks, the GUI, then destruction and scene
// switches. The headless world advances by a given frame length; the front end by the real one.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/behaviour.h"
#include "engine/enabled_registry.h"
#include "engine/game_object.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefetch.h"
#include "engine/random.h"
#include "engine/services.h"
#include "engine/time.h"

namespace engine {

class Camera;

// A subsystem that the world steps: physics, navigation, animation. Added once at start-up.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // After the physics hooks of one step; `dt` is the physics step in seconds.
  virtual void simulate(float dt) {}
  // Once per frame after the step routines; `dt` is the scaled frame length.
  virtual void frameUpdate(float dt) {}
  // An object is about to be removed (called once per object, children first).
  virtual void objectRemoved(GameObject& object) {}
};

// Progress of a background scene load. Done on a later frame than the request.
struct SceneLoad {
  std::string scene;
  bool isDone = false;
  float progress = 0.0f;  // [0, 1]
};

using SceneBuilder = std::function<void(World&)>;

// The copy suffix added to the names of template copies (spawners strip it).
inline constexpr std::string_view kCopySuffix = "(Copy)";

struct WorldConfig {
  std::uint32_t seed = 1;
  Paths paths;  // empty: defaultPersistentDataPath() and ./assets
  std::unique_ptr<Prefs> prefs;     // null: FilePrefs in the data folder
  std::unique_ptr<Device> device;   // null: SystemDevice
  bool echoLog = true;
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world created last and still alive. Game code that has no object at hand (static classes)
  // reaches services through it.
  static World* current();

  // Objects ----------------------------------------------------------------------------------
  Ref<GameObject> createObject(std::string name, const Ref<GameObject>& parent = {});
  // A template: kept outside the scenes, never runs hooks; copied by instantiate.
  Ref<GameObject> createTemplate(std::string name, const Ref<GameObject>& parent = {});
  // Deep copy with current field values; references into the original point into the copy.
  Ref<GameObject> instantiate(const Ref<GameObject>& original);
  Ref<GameObject> instantiate(const Ref<GameObject>& original, Vec3 position, Quat rotation,
                              const Ref<GameObject>& parent = {});
  template <class T> Ref<T> instantiate(const Ref<T>& behaviourOfOriginal, Vec3 position, Quat rotation);
  // Marks at once (references test absent from now on); hooks and removal at the end of the frame.
  void destroy(const Ref<GameObject>& object, float delaySeconds = 0.0f);
  void destroy(GameObject& object, float delaySeconds = 0.0f);
  void destroyBehaviour(Behaviour& behaviour);
  void dontDestroyOnLoad(GameObject& object);

  // Finds among live, active scene objects. `find` takes a name or a path "Root/Child".
  Ref<GameObject> find(std::string_view nameOrPath) const;
  Ref<GameObject> findWithTag(std::string_view tag) const;
  std::vector<Ref<GameObject>> findGameObjectsWithTag(std::string_view tag) const;
  // The same objects, each passed to `f(GameObject&)` in creation order, without making a list:
  // for searches that run every frame.
  template <class F> void forEachWithTag(std::string_view tag, F&& f) const {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      GameObject& o = *objects_[i];
      if (!o.destroyed_ && o.activeInHierarchy_ && o.tag_ == tag) f(o);
    }
  }
  // Changes whenever a scene object is made, removed or given another tag: a list of tagged
  // objects kept across frames is good while this stays the same (activity can still change).
  // Unique across worlds, so a list made in a world gone since is never taken for current.
  std::uint64_t tagRevision() const { return tagRevision_; }
  template <class T> Ref<T> findObjectOfType(bool includeInactive = false) const;
  template <class T> std::vector<Ref<T>> findObjectsOfType(bool includeInactive = false) const;
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  Ref<Camera> mainCamera() const;  // the first enabled camera tagged "MainCamera", else any enabled one

  // Scenes -----------------------------------------------------------------------------------
  // Names compare without regard to case, so "Mainmenu" and "MainMenu" are one scene.
  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  std::vector<std::string> sceneNames() const;
  // Switches at the end of this frame. Returns false (and logs) for an unknown scene.
  bool loadScene(std::string_view name);
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
  // Builds the scene now, outside the frame loop (start-up and tests).
  bool loadSceneNow(std::string_view name);
  const std::string& activeScene() const { return activeScene_; }
  int sceneLoadCount() const { return sceneLoads_; }

  // Frames -----------------------------------------------------------------------------------
  // One frame of `realSeconds` (capped by maximumDeltaTime, scaled by timeScale).
  void frame(float realSeconds);
  void advanceFrames(int frames, float frameSeconds = 1.0f / 60.0f);
  void advanceSeconds(double realSeconds, float frameSeconds = 1.0f / 60.0f);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Input& input() { return input_; }
  Gui& gui() { return gui_; }
  Prefs& prefs() { return *prefs_; }
  Device& device() { return *device_; }
  const Paths& paths() const { return paths_; }

  // The enabled behaviours of kind T, for kinds that list themselves there (cameras, renderers).
  template <class T> EnabledRegistry<T>& enabled() {
    auto& slot = registries_[typeid(T)];
    if (!slot) slot = std::make_unique<EnabledRegistry<T>>();
    return static_cast<EnabledRegistry<T>&>(*slot);
  }

  template <class S> S* system() const {
    auto it = systemsByType_.find(typeid(S));
    return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
  }
  template <class S> S& addSystem(std::unique_ptr<S> s) {
    S& ref = *s;
    systemsByType_[typeid(S)] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }


  // Poses of watched objects, for systems that mirror them (physics). An object is watched while
  // more watches than unwatches were made; it is reported once on the first change of its world
  // pose (its own, an ancestor's, or a new parent) after each take, and once right after its first
  // watch. `f(GameObject&)` runs for each; watching costs nothing for objects that keep still.
  void watchMoves(GameObject& object);
  void unwatchMoves(GameObject& object);
  template <class F> void takeMovedObjects(F&& f);
  // Objects waiting in the queue for the next take, removed ones included until the next take or
  // scene load.
  std::size_t queuedMoves() const { return moved_.size(); }

  // Engine internals used by Behaviour and GameObject. -----------------------------------------
  void objectMoved(GameObject& object);
  void behaviourAttached(const std::shared_ptr<Behaviour>& b);
  void behaviourEnabledChanged(Behaviour& b);
  void objectActivationChanged(GameObject& root);
  void scheduleInvoke(Behaviour& b, InvokeKey key, std::function<void()> fn, float delay, float rate);
  void cancelInvoke(const Behaviour& b, const InvokeKey* key);
  bool isInvoking(const Behaviour& b, InvokeKey key) const;
  RoutineId startRoutine(Behaviour& b, Routine routine);
  void stopRoutine(const Behaviour& b, RoutineId id);
  void stopRoutines(const Behaviour& b);

 private:
  friend class GameObject;  // retagging moves the tag revision

  struct Invocation {
    std::weak_ptr<Behaviour> owner;
    const Behaviour* ownerPtr;
    InvokeKey key;
    std::function<void()> fn;
    double due;
    float rate;  // < 0: once
    std::uint64_t seq;
    bool cancelled = false;
  };
  struct RoutineEntry {
    std::weak_ptr<Behaviour> owner;
    const Behaviour* ownerPtr;
    Routine::Handle handle;
    RoutineId id;
    double deadline = 0.0;
    std::int64_t suspendedFrame = 0;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    std::weak_ptr<GameObject> object;
    double due;
  };

  std::shared_ptr<GameObject> makeObject(std::string name, bool isTemplate, const Ref<GameObject>& parent);
  std::shared_ptr<GameObject> copyTree(const GameObject& original, RemapTable& table,
                                       std::vector<std::shared_ptr<GameObject>>& made);
  template <class Hook> static void runHooks(const std::vector<Behaviour*>& list, Hook hook);
  void runStarts();
  void runInvokes();
  void runRoutines();
  bool resumeRoutine(RoutineEntry& e);
  void armWait(RoutineEntry& e);
  void markDestroyed(GameObject& o);
  void processDestruction();
  void removeObject(const std::shared_ptr<GameObject>& o);
  void processSceneSwitch();
  void switchScene(const std::string& name);
  void beginDeferredAwake() { ++deferAwake_; }
  void endDeferredAwake();
  void awakeAndEnable(Behaviour& b);
  void disableHooks(Behaviour& b);
  const SceneBuilder* findScene(std::string_view name, std::string* canonical) const;

  Time time_;
  Random random_;
  Log log_;
  Input input_;
  Gui gui_;
  Paths paths_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Device> device_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::map<std::type_index, WorldSystem*> systemsByType_;
  std::map<std::type_index, std::unique_ptr<EnabledRegistryBase>> registries_;

  std::vector<std::shared_ptr<GameObject>> objects_;      // every live scene object, creation order
  std::uint64_t tagRevision_ = 0;
  void tagsChanged();
  std::vector<std::shared_ptr<Behaviour>> behaviours_;    // every scene behaviour, creation order
  // Behaviours whose class overrides each per-frame hook, creation order. Owned by behaviours_;
  // destroyed entries are skipped by canRun_ and removed at the end of the frame.
  std::vector<Behaviour*> updateList_, fixedList_, lateList_, guiList_;
  std::vector<std::shared_ptr<Behaviour>> pendingStart_;  // awaiting start()
  std::vector<std::shared_ptr<Behaviour>> pendingAwake_;  // created while awakening is deferred
  std::vector<std::shared_ptr<GameObject>> doomed_;       // marked, removed at the end of the frame
  std::vector<std::shared_ptr<Behaviour>> doomedBehaviours_;
  std::vector<DelayedDestroy> delayedDestroys_;
  // A queued object and its handle: the pointer is used while the handle has not expired (a plain
  // read; locking it is two atomic count changes per moved object per step).
  struct MovedEntry {
    GameObject* object;
    std::weak_ptr<Object> handle;
  };
  std::vector<MovedEntry> moved_, movedTaken_;  // the second keeps its capacity
  std::size_t watchedObjects_ = 0;                             // objects with move watchers
  std::vector<Invocation> invocations_;
  std::vector<RoutineEntry> routines_;
  // Scratch of removals, activations and due invocations, kept with their capacity (see Borrowed
  // in world.cpp).
  std::vector<std::shared_ptr<GameObject>> markScratch_, subtreeScratch_, rootsScratch_, dueDestroyScratch_,
      activationTreeScratch_;
  std::vector<std::shared_ptr<Behaviour>> loneScratch_, activationScratch_;
  std::vector<std::pair<double, std::uint64_t>> dueInvokeScratch_;
  std::uint64_t invokeSeq_ = 0;
  RoutineId nextRoutineId_ = 1;
  const RoutineEntry* runningRoutine_ = nullptr;
  int deferAwake_ = 0;
  double fixedAccumulator_ = 0.0;

  std::map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::shared_ptr<SceneLoad> pendingLoad_;
  std::int64_t pendingLoadFrame_ = 0;
  int currentSceneId_ = 1;
  int sceneLoads_ = 0;
  bool inFrame_ = false;
};

template <class T>
Ref<T> World::findObjectOfType(bool includeInactive) const {
  for (const auto& b : behaviours_) {
    if (b->destroyed()) continue;
    auto t = std::dynamic_pointer_cast<T>(b);
    if (!t) continue;
    auto o = b->owner_.lock();
    if (!o) continue;
    if (includeInactive || o->activeInHierarchy()) return Ref<T>(std::move(t));
  }
  return {};
}

template <class T>
std::vector<Ref<T>> World::findObjectsOfType(bool includeInactive) const {
  std::vector<Ref<T>> out;
  for (const auto& b : behaviours_) {
    if (b->destroyed()) continue;
    auto t = std::dynamic_pointer_cast<T>(b);
    if (!t) continue;
    auto o = b->owner_.lock();
    if (o && (includeInactive || o->activeInHierarchy())) out.emplace_back(std::move(t));
  }
  return out;
}

// Objects are freed only when the frame removes them or a scene is switched, never while the
// queue is taken, so one whose handle has not expired stays alive for its call. The object a few
// places ahead is asked for early.
template <class F>
void World::takeMovedObjects(F&& f) {
  movedTaken_.swap(moved_);
  const std::size_t n = movedTaken_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n && !movedTaken_[i + kPrefetchAhead].handle.expired())
      movedTaken_[i + kPrefetchAhead].object->prefetchFrameFields();
    const MovedEntry& e = movedTaken_[i];
    if (e.handle.expired()) continue;
    GameObject& o = *e.object;
    o.moveQueued_ = false;
    (void)o.position();  // clean again, so the next change queues it
    if (o.moveWatchers_ > 0) f(o);
  }
  movedTaken_.clear();
  // The two trade places every step: both need the room made for all watched objects.
  if (movedTaken_.capacity() < moved_.capacity()) movedTaken_.reserve(moved_.capacity());
}

template <class T>
Ref<T> World::instantiate(const Ref<T>& behaviourOfOriginal, Vec3 position, Quat rotation) {
  auto copy = instantiate(behaviourOfOriginal->gameObject(), position, rotation);
  // The copy of the behaviour is the one at the same index on the copied object.
  const auto& src = behaviourOfOriginal->go().behaviours();
  for (std::size_t i = 0; i < src.size(); ++i)
    if (src[i].get() == behaviourOfOriginal.get())
      return Ref<T>(std::static_pointer_cast<T>(copy->behaviours()[i]));
  return {};
}

}  // namespace engine
