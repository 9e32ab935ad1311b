/*
 * Turns the enabled canvases of a world into a flat list of elements in draw order and answers
 * pointer input from it. collect() sorts the root canvases and walks each tree, visibleElements()
 * hands the drawable part to the renderer, and hitTest() reads the same list backwards. A pointer
 * down stores a Press under its id, which later moves and the release look up, so these must come
 * with the same id. The list is rebuilt on each call, so it follows changes in the hierarchy at
 * once.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/presentation.h"

namespace engine {

namespace {

struct Node {
  Ref<GameObject> object;
  Ref<Image> image;
  Ref<Text> text;
  Rect rect;  // pixels
  float scale = 1.0f;
};

// Takes the first enabled component of the type, so a disabled one ahead of it on the same object
// does not hide it.
template <class T>
Ref<T> enabledComponent(const GameObject& o) {
  for (const auto& b : o.behaviours())
    if (!b->destroyed() && b->enabled())
      if (auto t = std::dynamic_pointer_cast<T>(b)) return Ref<T>(std::move(t));
  return {};
}

bool hasCanvasAbove(const GameObject& o) {
  for (auto p = o.parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}

// Rectangles go down the tree in canvas units and become pixels only in the stored node. An
// inactive object cuts off its whole subtree, while an active one with nothing to draw or tap
// still passes its rectangle to its children.
void walk(const std::shared_ptr<GameObject>& o, Rect parent, float scale, std::vector<Node>& out) {
  if (o->destroyed() || !o->activeInHierarchy()) return;
  Rect r = parent;
  if (auto layout = o->getComponent<UiRect>()) r = layout->layout(parent);
  Node n;
  n.image = enabledComponent<Image>(*o);
  n.text = enabledComponent<Text>(*o);
  const bool interactive = enabledComponent<Button>(*o) || enabledComponent<Slider>(*o);
  if (n.image || n.text || interactive) {
    n.object = Ref<GameObject>(o);
    n.rect = {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    n.scale = scale;
    out.push_back(std::move(n));
  }
  for (const auto& c : o->children()) walk(c, r, scale, out);
}

// Every element of every visible canvas, in draw order.
std::vector<Node> collect(World& world, Vec2 screen) {
  // Only outermost canvases start a walk. A nested one is reached from its ancestor and would
  // otherwise be listed twice.
  std::vector<Canvas*> roots;
  // A canvas whose object is destroyed this frame stays listed until the frame ends.
  for (Canvas* c : world.enabled<Canvas>().items())
    if (!c->destroyed() && !hasCanvasAbove(c->go())) roots.push_back(c);
  // std::sort may reorder equal items, so creation order settles equal sortOrder values and the
  // drawing stays the same from frame to frame.
  std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->creationOrder() < b->creationOrder();
  });
  std::vector<Node> out;
  for (Canvas* c : roots) {
    const float s = c->scaleFactor(screen);
    walk(c->go().self().shared(), Rect{0, 0, screen.x / s, screen.y / s}, s, out);
  }
  return out;
}

bool takesTaps(const Node& n) {
  if (n.image && n.image->raycastTarget) return true;
  if (n.text && n.text->raycastTarget) return true;
  return enabledComponent<Button>(*n.object) || enabledComponent<Slider>(*n.object);
}

bool underVisibleCanvas(const GameObject& o) {
  Ref<Canvas> root;
  for (const GameObject* p = &o; p; p = p->parent().get())
    if (auto c = p->getComponent<Canvas>()) root = c;
  return !root || root->isActiveAndEnabled();
}

}  // namespace

// Relies on installPresentationSystems() adding a UiSystem, as the second lookup is used without a
// check.
UiSystem& UiSystem::of(World& world) {
  if (auto* s = world.system<UiSystem>()) return *s;
  installPresentationSystems(world);
  return *world.system<UiSystem>();
}

std::vector<UiElement> UiSystem::visibleElements() const {
  std::vector<UiElement> out;
  // A bare button or slider is in the list for taps but has nothing to draw.
  for (auto& n : collect(*world_, screenSize()))
    if (n.image || n.text) out.push_back({n.object, n.image, n.text, n.rect, n.scale});
  return out;
}

UiHit UiSystem::hitTest(Vec2 point) const {
  UiHit hit;
  auto nodes = collect(*world_, screenSize());
  // Later nodes are drawn on top, so the search runs from the end.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const Node& n = *it;
    if (!n.rect.contains(point) || !takesTaps(n)) continue;
    hit.object = n.object;
    if (n.text && n.text->raycastTarget && !n.text->parsed().links.empty()) {
      for (const auto& box : n.text->linkBoxes(n.rect, n.scale))
        if (box.rect.contains(point)) {
          hit.text = n.text;
          hit.link = n.text->parsed().links[static_cast<std::size_t>(box.link)].name;
          break;
        }
    }
    // A disabled button or slider passes the tap on to one further up.
    for (const GameObject* o = n.object.get(); o; o = o->parent().get()) {
      // On one object an enabled Button is taken before a Slider.
      if (auto b = enabledComponent<Button>(*o)) { hit.button = b; break; }
      if (auto s = enabledComponent<Slider>(*o)) { hit.slider = s; break; }
    }
    // The first element that takes taps ends the search, even with no button or slider above it.
    // This is how a plain panel keeps taps from what lies below.
    return hit;
  }
  return hit;
}

bool UiSystem::pointerDown(int id, Vec2 point) {
  UiHit hit = hitTest(point);
  if (!hit.any()) return false;
  Press press;
  if (hit.text && !hit.link.empty()) press.clicked = hit.text->clickLink(hit.link);
  if (hit.slider && hit.slider->interactable) {
    press.slider = hit.slider;
    // Uses the slider's own rectangle, as the element that was hit may be its handle. The value
    // jumps to the pointer on the press.
    hit.slider->setValue(hit.slider->valueAt(point, screenRectOf(hit.slider->go(), screenSize())));
    press.clicked = true;
  } else if (hit.button) {
    press.button = hit.button;
  }
  // Stored even when there is nothing to click, so that the moves and the release of this pointer
  // are also reported as taken by the UI.
  presses_[id] = press;
  return true;
}

bool UiSystem::pointerMove(int id, Vec2 point) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return false;
  // The slider may have been disabled or switched off since the press. The pointer still belongs
  // to the UI then, but the value stays.
  if (auto& s = it->second.slider; s && s->isActiveAndEnabled() && s->interactable)
    s->setValue(s->valueAt(point, screenRectOf(s->go(), screenSize())));
  return true;
}

bool UiSystem::pointerUp(int id, Vec2 point) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return false;
  Press press = it->second;
  // Removed before the click, because listeners run inside it and may cause further pointer or
  // object changes. The local copy carries on.
  presses_.erase(it);
  if (press.button) {
    UiHit hit = hitTest(point);
    // click() stands first in the condition, since a link already clicked on the press would
    // otherwise skip the button.
    if (hit.button == press.button) press.clicked = press.button->click() || press.clicked;
  }
  lastTapClicked_ = press.clicked;
  return true;
}

bool UiSystem::tap(Vec2 point) {
  // A finger id no real pointer uses, so a tap never ends a drag in progress.
  constexpr int kTapPointer = -1000;
  // pointerUp() reports only that it took the pointer, so the click result comes back through this
  // member.
  lastTapClicked_ = false;
  if (!pointerDown(kTapPointer, point)) return false;
  pointerUp(kTapPointer, point);
  return lastTapClicked_;
}

// Goes by name without a hit test, so a button covered by a panel or lying off screen can still be
// clicked.
bool UiSystem::tapObjectNamed(World& world, std::string_view name) {
  for (auto& b : world.findObjectsOfType<Button>()) {
    if (b->go().name() != name || !b->isActiveAndEnabled() || !b->interactable) continue;
    if (!underVisibleCanvas(b->go())) continue;
    return b->click();
  }
  return false;
}

bool UiSystem::setSliderNamed(World& world, std::string_view name, float value) {
  for (auto& s : world.findObjectsOfType<Slider>()) {
    if (s->go().name() != name || !s->isActiveAndEnabled() || !s->interactable) continue;
    if (!underVisibleCanvas(s->go())) continue;
    s->setValue(value);
    // True means that a slider was found, even if its value was already the same and no event
    // fired.
    return true;
  }
  return false;
}

void UiSystem::objectRemoved(GameObject& object) {
  // Drops the presses held on the removed object, so that a later move or release with that id is
  // no longer taken by the UI.
  std::erase_if(presses_, [&](const auto& entry) {
    const Press& p = entry.second;
    return (p.button.assigned() && p.button->gameObject().get() == &object) ||
           (p.slider.assigned() && p.slider->gameObject().get() == &object);
  });
}

Ref<Text> textInside(const GameObject& object) { return object.getComponentInChildren<Text>(true); }

Ref<Text> writeTextInside(const GameObject& object, std::string text) {
  auto t = textInside(object);
  if (t) t->setText(std::move(text));
  return t;
}

}  // namespace engine
