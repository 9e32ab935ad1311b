#include "engine/game_object.h"

#include <cassert>

#include "engine/world.h"

namespace engine {

GameObject::GameObject(Token, World* world, std::string name, bool isTemplate)
    : world_(world), name_(std::move(name)), isTemplate_(isTemplate) {}

GameObject::~GameObject() = default;

Ref<GameObject> GameObject::self() const {
  return Ref<GameObject>(std::static_pointer_cast<GameObject>(const_cast<GameObject*>(this)->shared_from_this()));
}

void GameObject::setLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  layer_ = layer;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (isTemplate_ || destroyed_) return;
  world_->objectActivationChanged(*this);
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_ && !isTemplate_;
  for (auto& c : children_) c->updateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::attachBehaviour(const std::shared_ptr<Behaviour>& b) {
  b->owner_ = std::static_pointer_cast<GameObject>(shared_from_this());
  b->world_ = world_;
  behaviours_.push_back(b);
  if (!isTemplate_) world_->behaviourAttached(b);
}

// Transform ------------------------------------------------------------------------------------

Vec3 GameObject::position() const {
  auto p = parent_.lock();
  if (!p) return localPosition_;
  return p->transformPoint(localPosition_);
}

Quat GameObject::rotation() const {
  auto p = parent_.lock();
  return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

Vec3 GameObject::lossyScale() const {
  auto p = parent_.lock();
  return p ? engine::scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 GameObject::transformPoint(Vec3 local) const {
  return position() + rotation() * engine::scale(lossyScale(), local);
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 l = rotation().inverse() * (world - position());
  auto safe = [](float v, float d) { return std::abs(d) < 1e-8f ? 0.0f : v / d; };
  return {safe(l.x, s.x), safe(l.y, s.y), safe(l.z, s.z)};
}

void GameObject::setPosition(Vec3 p) {
  auto par = parent_.lock();
  localPosition_ = par ? par->inverseTransformPoint(p) : p;
}

void GameObject::setRotation(Quat q) {
  auto par = parent_.lock();
  localRotation_ = par ? (par->rotation().inverse() * q).normalized() : q.normalized();
}

void GameObject::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  if (d.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, worldUp));
}

void GameObject::translate(Vec3 delta, Space space) {
  if (space == Space::Self) delta = rotation() * delta;
  setPosition(position() + delta);
}

void GameObject::rotate(Vec3 eulerDeg, Space space) {
  Quat e = Quat::euler(eulerDeg);
  if (space == Space::Self) localRotation_ = (localRotation_ * e).normalized();
  else setRotation(e * rotation());
}

void GameObject::rotateAround(Vec3 point, Vec3 axis, float deg) {
  Quat q = Quat::angleAxis(deg, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

// Hierarchy ------------------------------------------------------------------------------------

Ref<GameObject> GameObject::parent() const { return Ref<GameObject>(parent_.lock()); }

void GameObject::setParent(const Ref<GameObject>& newParent, bool worldPositionStays) {
  auto old = parent_.lock();
  if (old.get() == newParent.get()) return;
  for (const GameObject* a = newParent.get(); a; a = a->parent_.lock().get())
    assert(a != this && "an object cannot become its own descendant");
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  auto me = std::static_pointer_cast<GameObject>(shared_from_this());
  if (old) std::erase(old->children_, me);
  parent_ = newParent.shared();
  if (newParent) newParent->children_.push_back(me);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
    auto safe = [](float v, float d) { return std::abs(d) < 1e-8f ? v : v / d; };
    localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
  }
  if (!isTemplate_ && !destroyed_) world_->objectActivationChanged(*this);
}

Ref<GameObject> GameObject::child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return {};
  return Ref<GameObject>(children_[static_cast<std::size_t>(index)]);
}

int GameObject::siblingIndex() const {
  auto p = parent_.lock();
  if (!p) return 0;
  for (std::size_t i = 0; i < p->children_.size(); ++i)
    if (p->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

Ref<GameObject> GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  std::shared_ptr<GameObject> found;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    found.reset();
    for (const auto& c : cur->children_)
      if (!c->destroyed() && c->name_ == part) { found = c; break; }
    if (!found) return {};
    cur = found.get();
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return Ref<GameObject>(found);
}

Ref<GameObject> GameObject::findDescendant(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->destroyed()) continue;
    if (c->name_ == name) return Ref<GameObject>(c);
    if (auto r = c->findDescendant(name)) return r;
  }
  return {};
}

Ref<GameObject> GameObject::root() const {
  auto me = std::static_pointer_cast<GameObject>(const_cast<GameObject*>(this)->shared_from_this());
  while (auto p = me->parent_.lock()) me = p;
  return Ref<GameObject>(me);
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (p.get() == &ancestor) return true;
  return false;
}

}  // namespace engine
