/*
 * Runs a world of objects and behaviours: creation and copying, awake, enable and start hooks,
 * timed calls, coroutines, frames, destruction and scene changes. frame() drives it all in a fixed
 * order, and removal and most scene changes wait for its end, so hooks can destroy and create
 * freely while lists are being run. Destroying therefore has two steps: flags are set at once, and
 * processDestruction() later runs the last hooks and drops the objects. objects_ and behaviours_
 * hold shared ownership, while the per-hook lists hold plain pointers that must leave before their
 * owners do.
 */
#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>

#include "engine/camera.h"

namespace engine {

namespace {
// The world constructed last. An older world that is destroyed later leaves it alone.
World* gCurrent = nullptr;

std::string lowerCase(std::string_view s) {
  std::string r(s);
  // The cast matters because std::tolower is undefined for negative char values, which bytes above
  // 127 can be.
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::shared_ptr<Behaviour> sharedOf(Behaviour& b) {
  return std::static_pointer_cast<Behaviour>(b.shared_from_this());
}

// Parents come before their children. Removal depends on this when it walks the list backwards to
// reach children first.
void collectSubtree(const std::shared_ptr<GameObject>& o, std::vector<std::shared_ptr<GameObject>>& out) {
  out.push_back(o);
  for (const auto& c : o->children()) collectSubtree(c, out);
}

// A scratch list lent out for one use and given back empty with its capacity, so that removals,
// activations and due invocations after the first of their size allocate nothing. A nested use
// (a hook that removes or activates more while the list is out) gets a fresh one; the larger of the
// two is kept.
template <class T>
class Borrowed {
 public:
  // Moving the list out leaves the home empty, and that is why a nested use starts with a fresh
  // list. home_ must be declared before list_, as members are initialised in that order.
  explicit Borrowed(std::vector<T>& home) : home_(home), list_(std::move(home)) { list_.clear(); }
  ~Borrowed() {
    list_.clear();
    if (list_.capacity() >= home_.capacity()) home_ = std::move(list_);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  std::vector<T>& home_;
  std::vector<T> list_;
};
}  // namespace

World::World(WorldConfig config) : random_(config.seed) {
  log_.setEcho(config.echoLog);
  // Empty paths and absent services are filled with defaults. The prefs default is built from
  // persistentData, so the path has to be settled before it.
  paths_ = config.paths;
  if (paths_.persistentData.empty()) paths_.persistentData = defaultPersistentDataPath();
  if (paths_.streamingAssets.empty()) paths_.streamingAssets = std::filesystem::current_path() / "assets";
  prefs_ = config.prefs ? std::move(config.prefs) : std::make_unique<FilePrefs>(paths_.persistentData / "prefs.json");
  device_ = config.device ? std::move(config.device) : std::make_unique<SystemDevice>();
  gCurrent = this;
}

World::~World() {
  // Tear down as a scene unload would, so that onDisable/onDestroy run and no cycles survive.
  for (auto& o : objects_)
    if (!o->parent_.lock()) markDestroyed(*o);
  processDestruction();
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
  // Coroutine frames are not freed by clearing the list, so each remaining handle is destroyed
  // just before.
  routines_.clear();
  invocations_.clear();
  // Something outside may still share ownership of a behaviour, so it must not keep a pointer to a
  // dead world. Systems go after the hooks have run, since removal calls into them.
  for (auto& b : behaviours_) b->world_ = nullptr;
  systems_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

World* World::current() { return gCurrent; }

// Objects ----------------------------------------------------------------------------------------

void World::tagsChanged() {
  // One counter serves all worlds in the process, so a number is not handed out twice and
  // something cached by revision in one world does not match another.
  static std::atomic<std::uint64_t> source{0};
  tagRevision_ = ++source;
}

std::shared_ptr<GameObject> World::makeObject(std::string name, bool isTemplate, const Ref<GameObject>& parent) {
  auto o = std::make_shared<GameObject>(GameObject::Token{}, this, std::move(name), isTemplate);
  o->sceneId_ = currentSceneId_;
  if (parent) {
    assert(parent->isTemplate() == isTemplate && "templates and scene objects do not mix in one tree");
    o->parent_ = parent.shared();
    parent->children_.push_back(o);
  }
  // Templates stay out of objects_, so searches, tags and scene changes do not see them.
  if (!isTemplate) {
    objects_.push_back(o);
    tagsChanged();
    o->activeInHierarchy_ = parent ? parent->activeInHierarchy() : true;
  }
  return o;
}

Ref<GameObject> World::createObject(std::string name, const Ref<GameObject>& parent) {
  return Ref<GameObject>(makeObject(std::move(name), false, parent));
}

Ref<GameObject> World::createTemplate(std::string name, const Ref<GameObject>& parent) {
  return Ref<GameObject>(makeObject(std::move(name), true, parent));
}

std::shared_ptr<GameObject> World::copyTree(const GameObject& original, RemapTable& table,
                                            std::vector<std::shared_ptr<GameObject>>& made) {
  // Copies are made without a parent and linked by the caller, so each one counts as an active
  // root until instantiate() works out the real active flags. The table gathers original and copy
  // for objects and behaviours alike, and `made` lists the copies for the later pass over their
  // references.
  auto o = makeObject(original.name(), false, {});
  made.push_back(o);
  o->tag_ = original.tag_;
  o->layer_ = original.layer_;
  o->activeSelf_ = original.activeSelf_;
  o->localPosition_ = original.localPosition_;
  o->localRotation_ = original.localRotation_;
  o->localScale_ = original.localScale_;
  table[&original] = o;
  for (const auto& b : original.behaviours_) {
    if (b->destroyed()) continue;
    assert(b->cloneFn_ && "behaviour cannot be copied");
    std::shared_ptr<Behaviour> copy;
    {
      BehaviourConstruction construction;
      copy = b->cloneFn_(*b);
    }
    if (!copy) continue;
    table[b.get()] = copy;
    o->attachBehaviour(copy);
  }
  for (const auto& c : original.children_) {
    if (c->destroyed()) continue;
    auto cc = copyTree(*c, table, made);
    cc->parent_ = o;
    o->children_.push_back(cc);
  }
  return o;
}

Ref<GameObject> World::instantiate(const Ref<GameObject>& original) {
  if (!original.assigned()) return {};
  return instantiate(original, original->position(), original->rotation());
}

Ref<GameObject> World::instantiate(const Ref<GameObject>& original, Vec3 position, Quat rotation,
                                   const Ref<GameObject>& parent) {
  if (!original.assigned()) return {};
  // Hooks wait until the copy is complete: parent, position, active flags and references are all
  // set before the first awake() runs.
  beginDeferredAwake();
  RemapTable table;
  std::vector<std::shared_ptr<GameObject>> made;
  auto root = copyTree(*original, table, made);
  root->name_ += kCopySuffix;
  if (parent) {
    root->parent_ = parent.shared();
    parent->children_.push_back(root);
  }
  // Done after the parent is linked, so that position and rotation are worked out against the
  // final parent.
  root->setPosition(position);
  root->setRotation(rotation);
  root->updateActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
  // Until here the copied references still name the originals. The table leads them to the copies,
  // which needs the whole tree to exist because a behaviour may refer to an object copied after
  // it.
  for (auto& o : made)
    for (auto& b : o->behaviours_) b->refs_.remapAll(table);
  endDeferredAwake();
  return Ref<GameObject>(root);
}

void World::destroy(const Ref<GameObject>& object, float delaySeconds) {
  if (!object) return;
  destroy(*object, delaySeconds);
}

void World::destroy(GameObject& object, float delaySeconds) {
  if (object.destroyed()) return;
  // The delay runs on scaled game time, so it stands still while timeScale is 0. Zero or less
  // marks the object at once.
  if (delaySeconds > 0.0f) {
    delayedDestroys_.push_back({std::static_pointer_cast<GameObject>(object.shared_from_this()),
                                time_.time + delaySeconds});
    return;
  }
  markDestroyed(object);
}

void World::markDestroyed(GameObject& o) {
  if (o.destroyed_) return;
  // The subtree is flagged right away, so searches skip it and the loops of the current frame stop
  // calling its hooks. onDisable and onDestroy come later, in processDestruction().
  Borrowed tree(markScratch_);
  collectSubtree(std::static_pointer_cast<GameObject>(o.shared_from_this()), *tree);
  for (auto& t : *tree) {
    t->destroyed_ = true;
    for (auto& b : t->behaviours_) {
      b->destroyed_ = true;
      b->canRun_ = false;
    }
  }
  // Only the top is queued. A child destroyed earlier has its own entry further up the queue and
  // is unlinked from its parent before this one is handled.
  doomed_.push_back(tree->front());
}

void World::destroyBehaviour(Behaviour& b) {
  if (b.destroyed_) return;
  b.destroyed_ = true;
  b.canRun_ = false;
  // Here onDisable runs at once, unlike for a destroyed object. The flag is cleared first so that
  // the hook cannot be run a second time from within itself.
  if (b.enabledHookDone_) {
    b.enabledHookDone_ = false;
    b.onDisable();
  }
  // Removal of a lone behaviour waits for the end of the frame like an object's.
  auto o = b.owner_.lock();
  if (o && !o->destroyed_) {
    auto self = sharedOf(b);
    doomedBehaviours_.push_back(self);
  }
}

void World::dontDestroyOnLoad(GameObject& object) {
  // The flag goes on the root because switchScene() looks only at roots. The whole tree around the
  // object is kept, not just the object.
  auto r = object.root();
  r->survivesLoads_ = true;
}

Ref<GameObject> World::find(std::string_view path) const {
  // A name without a slash matches at any depth. "A/B" needs A to be a root, and when that A has
  // no active B the search goes on to the next root of the same name.
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (o->destroyed_ || !o->activeInHierarchy_ || o->name_ != first) continue;
    if (slash == std::string_view::npos) return Ref<GameObject>(o);
    if (o->parent_.lock()) continue;  // a path starts at a root
    auto r = o->findChild(path.substr(slash + 1));
    if (r && r->activeInHierarchy()) return r;
  }
  return {};
}

Ref<GameObject> World::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return Ref<GameObject>(o);
  return {};
}

std::vector<Ref<GameObject>> World::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<Ref<GameObject>> out;
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.emplace_back(o);
  return out;
}

Ref<Camera> World::mainCamera() const {
  Ref<Camera> any;
  for (const auto& b : behaviours_) {
    if (b->destroyed_ || !b->enabled_) continue;
    auto c = std::dynamic_pointer_cast<Camera>(b);
    if (!c) continue;
    auto o = b->owner_.lock();
    if (!o || !o->activeInHierarchy_) continue;
    // An active camera with the tag wins wherever it stands in the list. Without one, the first
    // active and enabled camera is used, or an empty Ref when there is none.
    if (o->tag_ == "MainCamera") return Ref<Camera>(c);
    if (!any) any = Ref<Camera>(c);
  }
  return any;
}

void World::watchMoves(GameObject& o) {
  // Counts watchers for each object, so several may watch the same one and the world's total rises
  // only for the first.
  if (o.moveWatchers_++ == 0) ++watchedObjects_;
  // Each watched object is queued at most once between takes: room for all of them now, while
  // they join (at load), so that queueing in play never allocates.
  if (moved_.capacity() < watchedObjects_) moved_.reserve(2 * watchedObjects_);
  // Queued once without having moved, so that whoever takes the queue learns the starting
  // position.
  if (!o.moveQueued_) objectMoved(o);
}

void World::unwatchMoves(GameObject& o) {
  assert(o.moveWatchers_ > 0);
  if (--o.moveWatchers_ == 0) --watchedObjects_;
}

void World::objectMoved(GameObject& o) {
  // The flag keeps an object from being queued twice. Callers test it first, as watchMoves() does,
  // since nothing is checked here.
  o.moveQueued_ = true;
  moved_.push_back(std::static_pointer_cast<GameObject>(o.shared_from_this()));
}

// Hooks and activation ---------------------------------------------------------------------------

void World::behaviourAttached(const std::shared_ptr<Behaviour>& b) {
  behaviours_.push_back(b);
  const std::uint8_t m = b->hookMask_;
  // Sorting by hook at this point lets the frame loops visit only behaviours that have the hook,
  // in the order they were attached.
  if (m & Behaviour::kHookUpdate) updateList_.push_back(b.get());
  if (m & Behaviour::kHookFixed) fixedList_.push_back(b.get());
  if (m & Behaviour::kHookLate) lateList_.push_back(b.get());
  if (m & Behaviour::kHookGui) guiList_.push_back(b.get());
  if (deferAwake_ > 0) pendingAwake_.push_back(b);
  else awakeAndEnable(*b);
}

// May be called again at any time: the flags let awake() run once, onEnable() once per enabling,
// and the start queue take a behaviour once. An inactive object is left for the activation that
// comes later.
void World::awakeAndEnable(Behaviour& b) {
  auto o = b.owner_.lock();
  if (!o || b.destroyed_ || !o->activeInHierarchy_) return;
  if (!b.awakened_) {
    b.awakened_ = true;
    b.awake();
    // awake() may have destroyed the behaviour or switched its object off, and onEnable() must not
    // follow then.
    if (b.destroyed_ || !o->activeInHierarchy_) return;
  }
  if (b.enabled_ && !b.enabledHookDone_) {
    b.enabledHookDone_ = true;
    b.onEnable();
  }
  // Tested again after onEnable(), which may have disabled or destroyed the behaviour. start()
  // itself waits for runStarts().
  if (b.enabled_ && !b.started_ && !b.pendingStart_ && !b.destroyed_) {
    b.pendingStart_ = true;
    pendingStart_.push_back(sharedOf(b));
  }
  b.refreshCanRun();
}

void World::disableHooks(Behaviour& b) {
  // onDisable() runs only after a matching onEnable(), so a behaviour that was never enabled gets
  // neither.
  if (b.enabledHookDone_) {
    b.enabledHookDone_ = false;
    b.onDisable();
  }
  b.refreshCanRun();
}

void World::endDeferredAwake() {
  // Deferrals nest: when a scene builder calls instantiate(), the count goes from 2 to 1 and the
  // hooks still wait for the builder to finish.
  if (--deferAwake_ > 0) return;
  while (!pendingAwake_.empty()) {
    // The queue is swapped out because an awake() can create objects and fill it again. The loop
    // repeats until nothing is left.
    std::vector<std::shared_ptr<Behaviour>> batch;
    batch.swap(pendingAwake_);
    for (auto& b : batch) awakeAndEnable(*b);
  }
}

void World::objectActivationChanged(GameObject& root) {
  auto parent = root.parent_.lock();
  root.updateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  // Hooks may add, remove or reparent objects, so the behaviours are gathered in full before the
  // first hook runs. The shared pointers also keep them alive through the loop.
  Borrowed list(activationScratch_);
  {
    Borrowed tree(activationTreeScratch_);
    collectSubtree(std::static_pointer_cast<GameObject>(root.shared_from_this()), *tree);
    for (auto& o : *tree)
      for (auto& b : o->behaviours_) list->push_back(b);
  }
  for (auto& b : *list) {
    if (b->destroyed_) continue;
    auto o = b->owner_.lock();
    // Read again for each behaviour, as an earlier hook may have switched part of the tree back.
    if (o && o->activeInHierarchy_) {
      if (deferAwake_ > 0) pendingAwake_.push_back(b);
      else awakeAndEnable(*b);
    } else {
      disableHooks(*b);
      // Switching the object off ends its routines for good, and switching it on again does not
      // resume them. Disabling only the behaviour leaves them running.
      stopRoutines(*b);
    }
  }
}

void World::behaviourEnabledChanged(Behaviour& b) {
  auto o = b.owner_.lock();
  // With the object inactive there is no hook to run now. The new setting takes effect when the
  // object becomes active.
  if (!o || o->isTemplate_ || !o->activeInHierarchy_) {
    b.refreshCanRun();
    return;
  }
  if (b.enabled_) {
    if (deferAwake_ > 0) pendingAwake_.push_back(sharedOf(b));
    else awakeAndEnable(b);
  } else {
    disableHooks(b);
  }
}

void World::runStarts() {
  if (pendingStart_.empty()) return;
  // Compacted in place: behaviours that wait on an inactive object stay, in order, and a start()
  // that adds more (they land at the end) has them started in this same pass.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    // Copied out of the list, because start() may add entries and move the storage.
    std::shared_ptr<Behaviour> b = pendingStart_[i];
    if (b->destroyed_) {
      b->pendingStart_ = false;
      continue;
    }
    if (!b->awakened_ || !b->isActiveAndEnabled()) {
      pendingStart_[kept++] = std::move(b);
      continue;
    }
    b->pendingStart_ = false;
    b->started_ = true;
    b->start();
    b->refreshCanRun();
  }
  pendingStart_.resize(kept);
}

// Scheduling -------------------------------------------------------------------------------------

void World::scheduleInvoke(Behaviour& b, InvokeKey key, std::function<void()> fn, float delay, float rate) {
  // A negative delay counts as none. The sequence number orders calls that are due at the same
  // time and later identifies this entry while the list changes.
  Invocation inv{sharedOf(b), &b, key, std::move(fn), time_.time + std::max(0.0f, delay), rate, invokeSeq_++};
  invocations_.push_back(std::move(inv));
}

// Only marks the entries, since this may be called from inside an invoked function while
// runInvokes() is working on the list. A null key cancels everything of the behaviour.
void World::cancelInvoke(const Behaviour& b, const InvokeKey* key) {
  for (auto& i : invocations_)
    if (i.ownerPtr == &b && (!key || i.key == *key)) i.cancelled = true;
}

bool World::isInvoking(const Behaviour& b, InvokeKey key) const {
  for (const auto& i : invocations_)
    if (i.ownerPtr == &b && i.key == key && !i.cancelled) return true;
  return false;
}

void World::runInvokes() {
  if (invocations_.empty()) return;
  const double now = time_.time;
  Borrowed due(dueInvokeScratch_);
  // The small margin lets a call run on the frame it falls on when summed frame times end a hair
  // below the due time.
  for (const auto& i : invocations_)
    if (!i.cancelled && i.due <= now + 1e-9) due->emplace_back(i.due, i.seq);
  if (due->empty()) return;
  // Pairs sort by due time and then by sequence, so calls due together run in the order they were
  // scheduled. Calls scheduled from here on are not in this list and wait for the next pass.
  std::sort(due->begin(), due->end());
  for (auto [when, seq] : *due) {
    // Positions may shift while calls run, so each entry is found by its number. One cancelled by
    // an earlier call in this pass is skipped.
    std::size_t idx = invocations_.size();
    for (std::size_t k = 0; k < invocations_.size(); ++k)
      if (invocations_[k].seq == seq) { idx = k; break; }
    if (idx == invocations_.size() || invocations_[idx].cancelled) continue;
    auto owner = invocations_[idx].owner.lock();
    if (!owner || owner->destroyed_) {
      invocations_[idx].cancelled = true;
      continue;
    }
    // Moved out for the call, which may schedule more (and grow the list); a repeating one goes
    // back afterwards (a copy could allocate).
    std::function<void()> fn = std::move(invocations_[idx].fn);
    const bool repeats = invocations_[idx].rate > 0.0f;
    // Counted from the old due time, so late frames do not make the rhythm drift. A call due at
    // 1.0 with rate 0.5, reached at 2.2, runs once and is next due at 1.5, so it catches up by one
    // call per frame.
    if (repeats) invocations_[idx].due += invocations_[idx].rate;
    else invocations_[idx].cancelled = true;
    fn();
    if (!repeats) continue;
    // The called function may have grown the list, so the earlier index cannot be relied on.
    for (auto& i : invocations_)
      if (i.seq == seq) { i.fn = std::move(fn); break; }
  }
  std::erase_if(invocations_, [](const Invocation& i) { return i.cancelled; });
}

RoutineId World::startRoutine(Behaviour& b, Routine routine) {
  auto o = b.owner_.lock();
  // An id of 0 means that nothing was started.
  if (!o || !o->activeInHierarchy_ || b.destroyed_) return 0;  // routines need an active object
  auto h = routine.release();
  if (!h) return 0;
  RoutineId id = nextRoutineId_++;
  routines_.push_back({sharedOf(b), &b, h, id});
  std::size_t idx = routines_.size() - 1;
  // Runs at once, up to the first wait, before the caller gets the id. A routine that never waits
  // has finished by the time this returns.
  resumeRoutine(routines_[idx]);
  return id;
}

bool World::resumeRoutine(RoutineEntry& entry) {
  // Copied first, because the routine may start others and move the storage that `entry` refers
  // to.
  Routine::Handle h = entry.handle;
  RoutineId id = entry.id;
  // Saved and restored because a routine can start another one inside itself. While it is set,
  // processDestruction() frees no coroutine frames, as one of them is on the call stack.
  const RoutineEntry* saved = runningRoutine_;
  runningRoutine_ = &entry;
  h.resume();
  runningRoutine_ = saved;
  // The vector may have grown while the routine ran: look the entry up again.
  for (auto& e : routines_) {
    if (e.id != id) continue;
    if (h.done()) e.cancelled = true;
    else armWait(e);
    return true;
  }
  return false;
}

void World::armWait(RoutineEntry& e) {
  const RoutineWait& w = e.handle.promise().wait;
  // The deadline is fixed when the routine suspends: a wait of 0.5 begun at time 2.0 ends on the
  // first frame at 2.5 or later. Real waits use unscaled time and so go on while the game is
  // paused.
  if (w.kind == WaitKind::Scaled) e.deadline = time_.time + w.seconds;
  else if (w.kind == WaitKind::Real) e.deadline = time_.unscaledTime + w.seconds;
  e.suspendedFrame = time_.frameCount;
}

void World::stopRoutine(const Behaviour& b, RoutineId id) {
  // Only marks the entry, since a routine may stop itself and its frame cannot be freed while it
  // runs.
  for (auto& e : routines_)
    if (e.ownerPtr == &b && e.id == id) e.cancelled = true;
}

void World::stopRoutines(const Behaviour& b) {
  for (auto& e : routines_)
    if (e.ownerPtr == &b) e.cancelled = true;
}

void World::runRoutines() {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    // A routine that suspended in this frame waits at least until the next one. This also skips
    // routines started during the loop, which the growing list brings within reach.
    if (routines_[i].cancelled || routines_[i].suspendedFrame >= time_.frameCount) continue;
    auto owner = routines_[i].owner.lock();
    auto o = owner ? owner->owner_.lock() : nullptr;
    if (!owner || owner->destroyed_ || !o || !o->activeInHierarchy_) {
      routines_[i].cancelled = true;
      continue;
    }
    const RoutineWait& w = routines_[i].handle.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case WaitKind::None:
      case WaitKind::Frame: ready = true; break;
      case WaitKind::Scaled: ready = time_.time + 1e-9 >= routines_[i].deadline; break;
      case WaitKind::Real: ready = time_.unscaledTime + 1e-9 >= routines_[i].deadline; break;
      // An empty condition counts as met, so the routine goes on instead of waiting for ever.
      case WaitKind::Until: ready = !w.until || w.until(); break;
    }
    if (ready) resumeRoutine(routines_[i]);
  }
  // All resumes are over at this point, so the frames of ended and stopped routines can be freed.
  // Destroying the handle must go with erasing the entry, as the entry is what owns it.
  std::erase_if(routines_, [](RoutineEntry& e) {
    if (!e.cancelled) return false;
    if (e.handle) e.handle.destroy();
    return true;
  });
}

// Frames -----------------------------------------------------------------------------------------

void World::frame(float realSeconds) {
  // While this is set, loadScene() only notes its request, and the switch happens at the end of
  // the frame.
  inFrame_ = true;
  ++time_.frameCount;
  float real = std::max(0.0f, realSeconds);
  time_.unscaledDeltaTime = real;
  time_.unscaledTime += real;
  // Limits the step after a long stall. With a maximum of 0.1 and a scale of 2, a frame of 0.5
  // seconds moves game time by 0.2 and unscaled time by 0.5.
  time_.deltaTime = std::min(real, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;

  runStarts();
  fixedAccumulator_ += time_.deltaTime;
  if (time_.fixedDeltaTime > 0.0f) {
    // The remainder is carried over: 0.05 seconds with a step of 0.02 gives two steps and leaves
    // 0.01 for the next frame. The margin keeps rounding from putting off a step that is due.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
      fixedAccumulator_ -= time_.fixedDeltaTime;
      time_.inFixedStep = true;
      time_.fixedTime += time_.fixedDeltaTime;
      // The count is taken before the loop, so a behaviour attached during it joins from the next
      // step. canRun_ is read just before the call, which leaves out one disabled or destroyed by
      // an earlier hook.
      const std::size_t n = fixedList_.size();
      for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = fixedList_[i];
        if (b->canRun_) b->fixedUpdate();
      }
      // Systems advance after the behaviours, so they work with what fixedUpdate() has just set.
      for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->simulate(time_.fixedDeltaTime);
      time_.inFixedStep = false;
    }
  }

  // Taken after the fixed steps and before update(), which therefore sees the fresh input.
  input_.snapshot();
  // A second pass for behaviours created in the fixed steps, so that they are started before their
  // first update().
  runStarts();
  {
    const std::size_t n = updateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = updateList_[i];
      if (b->canRun_) b->update();
    }
  }
  runInvokes();
  runRoutines();
  // By index: a system may be added while systems run (it joins this loop at its end).
  for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->frameUpdate(time_.deltaTime);
  {
    const std::size_t n = lateList_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = lateList_[i];
      if (b->canRun_) b->lateUpdate();
    }
  }
  // Emptied right before the onGui() hooks, so what the last frame drew stays readable until here.
  gui_.clear();
  {
    const std::size_t n = guiList_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = guiList_[i];
      if (b->canRun_) b->onGui();
    }
  }
  // Removal comes after the last hook of the frame, so the lists above do not shrink through it
  // while they are being run. The scene switch follows once the old objects are gone.
  processDestruction();
  processSceneSwitch();
  inFrame_ = false;
}

void World::advanceFrames(int frames, float frameSeconds) {
  for (int i = 0; i < frames; ++i) frame(frameSeconds);
}

void World::advanceSeconds(double realSeconds, float frameSeconds) {
  // Rounds up to cover the whole time: 1.0 second in frames of 0.3 takes 4. The margin saves an
  // extra frame when the quotient comes out a hair above a whole number.
  int frames = static_cast<int>(std::ceil(realSeconds / frameSeconds - 1e-9));
  advanceFrames(frames, frameSeconds);
}

// Destruction ------------------------------------------------------------------------------------

void World::processDestruction() {
  if (!delayedDestroys_.empty()) {
    Borrowed due(dueDestroyScratch_);
    // Entries whose object is already gone or marked are simply dropped. The ones that are due are
    // collected first and marked after the list has been tidied.
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      auto o = d.object.lock();
      if (!o || o->destroyed_) return true;
      if (d.due <= time_.time + 1e-9) { due->push_back(o); return true; }
      return false;
    });
    for (auto& o : *due) markDestroyed(*o);
  }
  bool removedAny = false;
  // Repeats because onDisable() and onDestroy() may destroy more. What they add is handled before
  // this returns.
  while (!doomed_.empty() || !doomedBehaviours_.empty()) {
    Borrowed lone(loneScratch_);
    // Swapped out so that the hooks can add to the queue while this batch is worked through.
    lone->swap(doomedBehaviours_);
    for (auto& b : *lone) {
      // A behaviour that never woke gets no onDestroy().
      if (b->awakened_) b->onDestroy();
      stopRoutines(*b);
      cancelInvoke(*b, nullptr);
      if (auto o = b->owner_.lock()) {
        std::erase(o->behaviours_, b);
        o->refreshPhysicsSlots();
      }
      // References can form circles of shared ownership, and releasing them here lets the memory
      // go.
      b->refs_.releaseAll();
      removedAny = true;
    }
    Borrowed roots(rootsScratch_);
    roots->swap(doomed_);
    for (auto& r : *roots) {
      Borrowed treeList(subtreeScratch_);
      std::vector<std::shared_ptr<GameObject>>& tree = *treeList;
      collectSubtree(r, tree);
      // The whole tree is disabled before the first onDestroy(), so during onDisable() the other
      // objects of the tree are still linked and not yet torn down.
      for (auto& o : tree)
        for (auto& b : o->behaviours_)
          if (b->enabledHookDone_) {
            b->enabledHookDone_ = false;
            b->onDisable();
          }
      for (auto& o : tree)
        for (auto& b : o->behaviours_) {
          if (b->awakened_) b->onDestroy();
          stopRoutines(*b);
          cancelInvoke(*b, nullptr);
        }
      // Backwards through a list with parents first, so systems hear of children before their
      // parents. The components are still attached here, which lets a system look at them.
      for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->objectRemoved(**it);
      if (auto p = r->parent_.lock()) std::erase(p->children_, r);
      for (auto& o : tree) {
        for (auto& b : o->behaviours_) b->refs_.releaseAll();
        // Cuts the downward links, so that an outside reference to one removed object does not
        // keep all its descendants alive.
        o->children_.clear();
      }
      removedAny = true;
    }
  }
  if (removedAny) {
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; });
    tagsChanged();
    auto dead = [](const Behaviour* b) { return b->destroyed_; };
    // These lists hold plain pointers and the test reads through them, so they are cleaned before
    // behaviours_ gives up its ownership.
    std::erase_if(updateList_, dead);
    std::erase_if(fixedList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(guiList_, dead);
    std::erase_if(behaviours_, [](const std::shared_ptr<Behaviour>& b) { return b->destroyed_; });
    std::erase_if(pendingStart_, [](const std::shared_ptr<Behaviour>& b) { return b->destroyed_; });
    // Loading a scene from within a routine can lead here while that routine's frame is still
    // running. The sweep is then left to runRoutines().
    if (!runningRoutine_)
    std::erase_if(routines_, [](RoutineEntry& e) {
      if (!e.cancelled) return false;
      if (e.handle) e.handle.destroy();
      return true;
    });
  }
}

// Scenes -----------------------------------------------------------------------------------------

void World::registerScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

const SceneBuilder* World::findScene(std::string_view name, std::string* canonical) const {
  // The exact name comes first, so two scenes that differ only in case can both be reached.
  // `canonical` receives the registered spelling.
  auto it = scenes_.find(std::string(name));
  if (it == scenes_.end()) {
    std::string want = lowerCase(name);
    for (auto i = scenes_.begin(); i != scenes_.end(); ++i)
      if (lowerCase(i->first) == want) { it = i; break; }
  }
  if (it == scenes_.end()) return nullptr;
  if (canonical) *canonical = it->first;
  return &it->second;
}

bool World::hasScene(std::string_view name) const { return findScene(name, nullptr) != nullptr; }

std::vector<std::string> World::sceneNames() const {
  std::vector<std::string> out;
  for (auto& [k, _] : scenes_) out.push_back(k);
  return out;
}

bool World::loadScene(std::string_view name) {
  std::string canonical;
  if (!findScene(name, &canonical)) {
    log_.error("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  // A second request in the same frame replaces the first. Between frames the switch happens
  // before this returns.
  pendingScene_ = canonical;
  if (!inFrame_) processSceneSwitch();
  return true;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->scene = std::string(name);
  std::string canonical;
  if (!findScene(name, &canonical)) {
    log_.error("Scene '" + std::string(name) + "' is not registered");
    return load;  // never completes, as a missing scene never loads
  }
  load->scene = canonical;
  pendingLoad_ = load;
  pendingLoadFrame_ = time_.frameCount;
  return load;
}

bool World::loadSceneNow(std::string_view name) {
  std::string canonical;
  if (!findScene(name, &canonical)) {
    log_.error("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  // Switches at once, even in the middle of a frame, where loadScene() would wait for its end.
  switchScene(canonical);
  return true;
}

void World::processSceneSwitch() {
  if (!pendingScene_.empty()) {
    std::string name;
    // The request is taken out before the switch, because the scene builder may ask for another
    // scene.
    name.swap(pendingScene_);
    pendingLoad_.reset();  // a direct load supersedes a background one
    switchScene(name);
    return;
  }
  if (pendingLoad_) {
    // A load asked for during frame 10 reports half progress at the end of frames 10 and 11 and
    // switches at the end of frame 12.
    if (time_.frameCount < pendingLoadFrame_ + 2) {  // one whole frame passes with the load pending
      pendingLoad_->progress = 0.5f;
      return;
    }
    auto load = pendingLoad_;
    pendingLoad_.reset();
    switchScene(load->scene);
    load->progress = 1.0f;
    load->isDone = true;
  }
}

void World::switchScene(const std::string& name) {
  const SceneBuilder* builder = findScene(name, nullptr);
  if (!builder) return;
  SceneBuilder build = *builder;  // the builder may register scenes
  std::vector<std::shared_ptr<GameObject>> roots;
  // Only roots are picked, as their children go with them. Roots marked by dontDestroyOnLoad()
  // stay, with everything below them.
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->parent_.lock() && !o->survivesLoads_) roots.push_back(o);
  for (auto& r : roots) markDestroyed(*r);
  // Done right away, so that the old objects have had their last hooks and left the lists before
  // the builder makes new ones.
  processDestruction();
  // These pointers would keep the removed objects alive, and their queue entries would not count
  // as expired in the next step.
  roots.clear();
  // Without a physics step between loads (a paused briefing, a menu) nothing takes the queue, and
  // each entry for a removed object keeps that object's block allocated: drop them with the scene.
  std::erase_if(moved_, [](const std::weak_ptr<GameObject>& w) { return w.expired(); });
  activeScene_ = name;
  // Raised before the build, since makeObject() stamps each new object with the current id.
  ++currentSceneId_;
  ++sceneLoads_;
  // Hooks wait until the builder is done, so an awake() can find objects that are created later in
  // the same scene.
  beginDeferredAwake();
  build(*this);
  endDeferredAwake();
}

}  // namespace engine
