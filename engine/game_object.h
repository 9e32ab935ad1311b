#pragma once
// A scene object: name, tag, layer, active flags, transform hierarchy and behaviours.
// Created only by the World (createObject, createTemplate, instantiate); reached through Ref.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/prefetch.h"

namespace engine {

enum class Space { Self, World };

class GameObject final : public Object {
 public:
  struct Token {};  // only the World makes objects
  GameObject(Token, World* world, std::string name, bool isTemplate);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // [0, 31]

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool isTemplate() const { return isTemplate_; }
  // How many watches (World::watchMoves) are held on this object: an upper bound on what a
  // watching system mirrors of it, so a search for those parts can stop once it found that many.
  int moveWatchers() const { return moveWatchers_; }
  World& world() const { return *world_; }
  Ref<GameObject> self() const;

  // Transform ---------------------------------------------------------------------------------
  // World values are cached and recomputed on the first read after this object or one of its
  // ancestors moved, so reading them costs nothing while the object keeps still.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    if (p == localPosition_) return;  // unchanged: nothing below needs its pose again
    localPosition_ = p;
    markWorldDirty();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    q = q.normalized();
    if (q == localRotation_) return;
    localRotation_ = q;
    markWorldDirty();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    markWorldDirty();
  }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) {
    const Quat q = Quat::euler(deg);
    if (q == localRotation_) return;
    localRotation_ = q;
    markWorldDirty();
  }

  Vec3 position() const { return worldPose().position; }
  void setPosition(Vec3 p);
  Quat rotation() const { return worldPose().rotation; }
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  Vec3 lossyScale() const { return worldPose().scale; }
  // Local to world through every parent, column-major (m[column * 4 + row]), for drawing.
  // Made on the first read after a move (only drawing reads it).
  const std::array<float, 16>& localToWorldMatrix() const {
    (void)worldPose();
    if (matrixDirty_ || destroyed_) refreshMatrix();
    return worldMatrix_;
  }
  void setPositionAndRotation(Vec3 p, Quat q) { setPosition(p); setRotation(q); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  void setForward(Vec3 f) { setRotation(Quat::lookRotation(f, Vec3::up())); }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());
  void lookAt(const GameObject& target, Vec3 worldUp = Vec3::up()) { lookAt(target.position(), worldUp); }
  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 eulerDeg, Space space = Space::Self);
  void rotateAround(Vec3 point, Vec3 axis, float deg);

  // Hierarchy ---------------------------------------------------------------------------------
  Ref<GameObject> parent() const;
  // Keeps the world pose when worldPositionStays, else keeps the local values.
  void setParent(const Ref<GameObject>& parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Ref<GameObject> child(int index) const;
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  int siblingIndex() const;
  // A direct child by name, or a path of names through children ("Body/Head").
  Ref<GameObject> findChild(std::string_view path) const;
  // The first object of this name among all descendants, depth first.
  Ref<GameObject> findDescendant(std::string_view name) const;
  Ref<GameObject> root() const;
  bool isChildOf(const GameObject& ancestor) const;

  // Behaviours --------------------------------------------------------------------------------
  template <class T, class... Args> Ref<T> addComponent(Args&&... args);
  template <class T> Ref<T> getComponent() const;
  template <class T> std::vector<Ref<T>> getComponents() const;
  template <class T> Ref<T> getComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<Ref<T>> getComponentsInChildren(bool includeInactive = false) const;
  template <class T> Ref<T> getComponentInParent() const;
  // Calls `f(T&)` for each behaviour of kind T here and below, depth first, without making a list.
  template <class T, class F> void forEachComponentInChildren(F&& f, bool includeInactive = false) const;
  const std::vector<std::shared_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  // Whether behaviours()[i] may be a collider or a rigid body: the physics sync of a moved object
  // looks only at those, without reading the other behaviours (a cache miss each in a crowd).
  bool mayBePhysics(std::size_t i) const { return i >= 64 || ((physicsSlots_ >> i) & 1u) != 0; }
  // Whether behaviours()[i] may be a rigid body (the sync visits those first).
  bool mayBeBody(std::size_t i) const { return i >= 64 || ((bodySlots_ >> i) & 1u) != 0; }

  // Asks for the memory the frame's passes read of this object (its count block, flags, pose and
  // lists), for loops that reach it through a behaviour a few places ahead.
  void prefetchFrameFields() const {
    const char* from = reinterpret_cast<const char*>(this) - 16;  // make_shared's count block
    prefetchBytes(from, static_cast<std::size_t>(reinterpret_cast<const char*>(&worldMatrix_) - from));
  }

  // Survives scene loads (applies to its root).
  bool survivesLoads() const { return survivesLoads_; }
  int sceneId() const { return sceneId_; }

 private:
  friend class World;
  friend class Behaviour;
  void attachBehaviour(const std::shared_ptr<Behaviour>& b);
  void updateActiveInHierarchy(bool parentActive);

  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
  };
  // A destroyed object may have left its parent's child list, so it no longer hears of the
  // parent's moves: it recomputes on every read (rare, and never on the frame's path).
  const WorldPose& worldPose() const {
    if (worldDirty_ || destroyed_) refreshWorldPose();
    return worldPose_;
  }
  void refreshWorldPose() const;
  void refreshMatrix() const;
  // This object and everything below it; a dirty object's descendants are always dirty too.
  void markWorldDirty();

  // Read or written every frame first: the flags sit in the base's padding after its own fields,
  // so that the hook passes, a move and the physics sync touch the object's first few cache lines
  // only (see prefetchFrameFields). The matrix (drawing), names and tag (events) follow.
  bool activeInHierarchy_ = false;
  mutable bool worldDirty_ = true;
  mutable bool matrixDirty_ = true;  // worldMatrix_ is older than worldPose_
  bool moveQueued_ = false;
  bool activeSelf_ = true;
  bool isTemplate_;
  bool survivesLoads_ = false;
  // Systems that mirror world poses watch objects (World::watchMoves); a watched object queues
  // itself once on the first change after each World::takeMovedObjects.
  int moveWatchers_ = 0;
  // The world pose before the local one: a read of another object's position (a route point, a
  // target) then needs the first of its lines only, or the first two.
  mutable WorldPose worldPose_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  World* world_;
  std::weak_ptr<GameObject> parent_;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Behaviour>> behaviours_;
  std::uint64_t physicsSlots_ = 0;  // bit i: behaviours_[i] is a collider or body (the first 64)
  std::uint64_t bodySlots_ = 0;     // bit i: behaviours_[i] is a body (the first 64)
  mutable std::array<float, 16> worldMatrix_{};  // of worldPose_, made when read (matrixDirty_)
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int sceneId_ = 0;
  void noteSlot(std::size_t i);  // sets behaviours_[i]'s bits in the masks
  void refreshPhysicsSlots();
};

// Template definitions shared by GameObject and Behaviour. -------------------------------------

namespace detail {
template <class T>
std::shared_ptr<Behaviour> cloneBehaviour(const Behaviour& b) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_shared<T>(static_cast<const T&>(b));
  } else {
    return nullptr;
  }
}
// A hook counts as overridden when its member pointer's class is not Behaviour itself.
template <class T>
constexpr std::uint8_t hookMaskOf() {
  using Base = void (Behaviour::*)();
  std::uint8_t m = 0;
  if (!std::is_same_v<decltype(&T::update), Base>) m |= Behaviour::kHookUpdate;
  if (!std::is_same_v<decltype(&T::fixedUpdate), Base>) m |= Behaviour::kHookFixed;
  if (!std::is_same_v<decltype(&T::lateUpdate), Base>) m |= Behaviour::kHookLate;
  if (!std::is_same_v<decltype(&T::onGui), Base>) m |= Behaviour::kHookGui;
  return m;
}
}  // namespace detail

template <class T, class... Args>
Ref<T> GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Behaviour, T>);
  std::shared_ptr<T> b;
  {
    BehaviourConstruction construction;
    b = std::make_shared<T>(std::forward<Args>(args)...);
  }
  b->cloneFn_ = &detail::cloneBehaviour<T>;
  b->hookMask_ = detail::hookMaskOf<T>();
  attachBehaviour(b);
  return Ref<T>(b);
}

template <class T>
Ref<T> GameObject::getComponent() const {
  for (const auto& b : behaviours_)
    if (!b->destroyed())
      if (auto t = std::dynamic_pointer_cast<T>(b)) return Ref<T>(std::move(t));
  return {};
}

template <class T>
std::vector<Ref<T>> GameObject::getComponents() const {
  std::vector<Ref<T>> out;
  for (const auto& b : behaviours_)
    if (!b->destroyed())
      if (auto t = std::dynamic_pointer_cast<T>(b)) out.emplace_back(std::move(t));
  return out;
}

template <class T>
Ref<T> GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return {};
  if (auto r = getComponent<T>()) return r;
  for (const auto& c : children_) {
    if (c->destroyed()) continue;
    if (auto r = c->getComponentInChildren<T>(includeInactive)) return r;
  }
  return {};
}

template <class T>
std::vector<Ref<T>> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<Ref<T>> out;
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return out;
  for (auto& r : getComponents<T>()) out.push_back(r);
  for (const auto& c : children_) {
    if (c->destroyed()) continue;
    for (auto& r : c->getComponentsInChildren<T>(includeInactive)) out.push_back(r);
  }
  return out;
}

template <class T, class F>
void GameObject::forEachComponentInChildren(F&& f, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
  for (const auto& b : behaviours_)
    if (!b->destroyed())
      if (auto* t = dynamic_cast<T*>(b.get())) f(*t);
  for (const auto& c : children_)
    if (!c->destroyed()) c->forEachComponentInChildren<T>(f, includeInactive);
}

template <class T>
Ref<T> GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_.lock().get()) {
    if (auto r = o->getComponent<T>()) return r;
  }
  return {};
}

template <class T> Ref<T> Behaviour::getComponent() const { return go().getComponent<T>(); }
template <class T> Ref<T> Behaviour::getComponentInChildren(bool inc) const { return go().getComponentInChildren<T>(inc); }
template <class T> Ref<T> Behaviour::getComponentInParent() const { return go().getComponentInParent<T>(); }

template <class T>
void Behaviour::invoke(void (T::*op)(), float delaySeconds) {
  T* self = static_cast<T*>(this);
  scheduleInvoke(keyOf(op), [self, op] { (self->*op)(); }, delaySeconds, -1.0f);
}
template <class T>
void Behaviour::invokeRepeating(void (T::*op)(), float delaySeconds, float rateSeconds) {
  T* self = static_cast<T*>(this);
  scheduleInvoke(keyOf(op), [self, op] { (self->*op)(); }, delaySeconds, rateSeconds);
}
template <class T> void Behaviour::cancelInvoke(void (T::*op)()) { cancelInvokeKey(keyOf(op)); }
template <class T> bool Behaviour::isInvoking(void (T::*op)()) const { return isInvokingKey(keyOf(op)); }

}  // namespace engine
