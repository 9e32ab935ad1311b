/*
 * Keeps an object's place in the hierarchy, its local pose, and the caches derived from them:
 * world pose, world matrix and physics slot masks. Setters store local values and mark the object
 * and its descendants dirty; the next read recomputes through the parents. World-space setters
 * first convert their value into the parent's space. Activation and tag changes of objects that
 * are not templates are passed on to the world.
 */
#include "engine/game_object.h"

#include <cassert>

#include "engine/world.h"

namespace engine {

GameObject::GameObject(Token, World* world, std::string name, bool isTemplate)
    : isTemplate_(isTemplate), world_(world), name_(std::move(name)) {}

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

// Only the flags change here; no hooks run. Each child's activeSelf_ is left alone, so children
// come back as they were when the parent is active again.
void GameObject::updateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_ && !isTemplate_;
  for (auto& c : children_) c->updateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::attachBehaviour(const std::shared_ptr<Behaviour>& b) {
  b->owner_ = std::static_pointer_cast<GameObject>(shared_from_this());
  b->ownerObject_ = this;
  b->world_ = world_;
  behaviours_.push_back(b);
  noteSlot(behaviours_.size() - 1);
  // Told last, so that whatever the world does with the behaviour finds its object, its world and
  // the slot masks already set.
  if (!isTemplate_) world_->behaviourAttached(b);
}

void GameObject::noteSlot(std::size_t i) {
  if (i >= 64) return;  // past the masks: always looked at
  Behaviour& b = *behaviours_[i];
  if (b.asCollider() || b.asRigidbody()) physicsSlots_ |= std::uint64_t{1} << i;
  if (b.asRigidbody()) bodySlots_ |= std::uint64_t{1} << i;
}

// noteSlot only sets bits, so when behaviours change places the masks have to be rebuilt from
// zero. A body in slot 2 has bit value 4; once slot 0 is erased it sits in slot 1 and needs value
// 2.
void GameObject::refreshPhysicsSlots() {
  physicsSlots_ = bodySlots_ = 0;
  for (std::size_t i = 0; i < behaviours_.size(); ++i) noteSlot(i);
}

// Transform ------------------------------------------------------------------------------------

namespace {
// Column-major translation * rotation * scale.
std::array<float, 16> trsMatrix(Vec3 t, Quat q, Vec3 s) {
  Vec3 ax = q * Vec3{1, 0, 0} * s.x, ay = q * Vec3{0, 1, 0} * s.y, az = q * Vec3{0, 0, 1} * s.z;
  return {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, t.x, t.y, t.z, 1};
}
// a * b for affine matrices (last rows 0 0 0 1).
std::array<float, 16> affineProduct(const std::array<float, 16>& a, const std::array<float, 16>& b) {
  std::array<float, 16> r{};
  // The last row of b is 0 0 0 1, so a's translation enters in column 3 only.
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 3; ++row)
      r[c * 4 + row] = a[row] * b[c * 4] + a[4 + row] * b[c * 4 + 1] + a[8 + row] * b[c * 4 + 2] +
                       (c == 3 ? a[12 + row] : 0.0f);
    r[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
  }
  return r;
}
}  // namespace

void GameObject::refreshWorldPose() const {
  auto p = parent_.lock();
  if (!p) {
    worldPose_.position = localPosition_;
    worldPose_.rotation = localRotation_;
    worldPose_.scale = localScale_;
  } else {
    const WorldPose& up = p->worldPose();
    // The parent's scale applies first, then its rotation, then its position: under an unrotated
    // parent at (10, 0, 0) with scale 2, local (1, 0, 0) lands at (12, 0, 0).
    worldPose_.position = up.position + up.rotation * engine::scale(up.scale, localPosition_);
    worldPose_.rotation = (up.rotation * localRotation_).normalized();
    worldPose_.scale = engine::scale(up.scale, localScale_);
  }
  worldDirty_ = false;
  matrixDirty_ = true;
}

// Multiplies whole matrices up the chain instead of using worldPose_, because a rotated child of
// an unevenly scaled parent is sheared, which a position, rotation and scale cannot express.
// worldPose() has to be read first, as localToWorldMatrix does, since refreshing the pose is what
// sets matrixDirty_.
void GameObject::refreshMatrix() const {
  const std::array<float, 16> local = trsMatrix(localPosition_, localRotation_, localScale_);
  auto p = parent_.lock();
  worldMatrix_ = p ? affineProduct(p->localToWorldMatrix(), local) : local;
  matrixDirty_ = false;
}

void GameObject::markWorldDirty() {
  // Before the early return: a watched object that is dirty is always queued already, except
  // right after it was taken from the queue.
  if (moveWatchers_ > 0 && !moveQueued_) world_->objectMoved(*this);
  // Refreshing a pose refreshes its ancestors first, so nothing below a dirty object is clean and
  // the walk can stop here.
  if (worldDirty_) return;
  worldDirty_ = true;
  for (auto& c : children_) c->markWorldDirty();
}

Vec3 GameObject::transformPoint(Vec3 local) const {
  return position() + rotation() * engine::scale(lossyScale(), local);
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 l = rotation().inverse() * (world - position());
  // An axis scaled to almost nothing cannot be undone, so its coordinate becomes 0 instead of
  // infinity.
  auto safe = [](float v, float d) { return std::abs(d) < 1e-8f ? 0.0f : v / d; };
  return {safe(l.x, s.x), safe(l.y, s.y), safe(l.z, s.z)};
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  if (!isTemplate_) world_->tagsChanged();
}

void GameObject::setPosition(Vec3 p) {
  auto par = parent_.lock();
  const Vec3 local = par ? par->inverseTransformPoint(p) : p;
  // Stopping here keeps the cached poses of the whole subtree and queues no move for watchers.
  if (local == localPosition_) return;
  localPosition_ = local;
  markWorldDirty();
}

void GameObject::setRotation(Quat q) {
  auto par = parent_.lock();
  const Quat local = par ? (par->rotation().inverse() * q).normalized() : q.normalized();
  if (local == localRotation_) return;
  localRotation_ = local;
  markWorldDirty();
}

void GameObject::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  // A target closer than a millionth of a unit gives no usable direction, so the rotation stays.
  if (d.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, worldUp));
}

void GameObject::translate(Vec3 delta, Space space) {
  if (space == Space::Self) delta = rotation() * delta;
  setPosition(position() + delta);
}

void GameObject::rotate(Vec3 eulerDeg, Space space) {
  Quat e = Quat::euler(eulerDeg);
  // A turn multiplied on the right goes about the object's own axes, one on the left about the
  // world's.
  if (space == Space::Self) setLocalRotation(localRotation_ * e);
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
  // Read before relinking, while these still resolve through the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  // Holds a strong reference while the object is taken out of its old parent's list.
  auto me = std::static_pointer_cast<GameObject>(shared_from_this());
  if (old) std::erase(old->children_, me);
  parent_ = newParent.shared();
  if (newParent) newParent->children_.push_back(me);
  // Needed even if the setters below find the local values unchanged and return early: the cached
  // world pose still belongs to the old parent.
  markWorldDirty();
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
    auto safe = [](float v, float d) { return std::abs(d) < 1e-8f ? v : v / d; };
    // World scale 6 under a parent of scale 2 becomes local 3. On an axis where the parent's scale
    // is almost zero, the world value is kept as the local one.
    localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    markWorldDirty();
  }
  // The new parent may differ in activity from the old one, which changes whether this subtree is
  // active.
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

// Each step follows the first living child of that name and never backtracks: if two children are
// called "Body", "Body/Head" searches only the first. An empty path gives an empty Ref, and a
// trailing slash is ignored.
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

// A match deep under the first child wins over a later direct child. A destroyed child is skipped
// with everything below it.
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

// Starts at the parent, so an object is not a child of itself.
bool GameObject::isChildOf(const GameObject& ancestor) const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (p.get() == &ancestor) return true;
  return false;
}

}  // namespace engine
