/*
 * Turns pointer events into writes to the world's Input. pointerDown binds a pointer id to one
 * button or stick by index; later events find that entry by id, and release lets go of the control
 * before the entry is erased. The indices stay valid because the layout only shrinks in
 * clearLayout, which empties the pointer list first. Once per frame, frameUpdate zeroes the pads'
 * movement and drops pointers whose control is no longer usable.
 */
#include "engine/input/touch_controls.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui/presentation.h"

namespace engine {

TouchControls& TouchControls::of(World& world) {
  if (auto* s = world.system<TouchControls>()) return *s;
  installPresentationSystems(world);
  return *world.system<TouchControls>();
}

void TouchControls::addStick(TouchStick stick) {
  sticks_.push_back(std::move(stick));
  // motion_ runs parallel to sticks_, as one index is used for both.
  motion_.emplace_back();
}

void TouchControls::addButton(TouchButton button) { buttons_.push_back(std::move(button)); }

// Reaches only the controls added so far; later ones keep the gate they come with.
void TouchControls::showWith(const Ref<GameObject>& buttons, const Ref<GameObject>& sticks) {
  releaseAll();
  for (auto& b : buttons_) b.shownWith = buttons.shared();
  for (auto& s : sticks_) s.shownWith = sticks.shared();
}

void TouchControls::clearLayout() {
  // Must come before the vectors are emptied, since release looks up names and modes in them by
  // index.
  releaseAll();
  sticks_.clear();
  buttons_.clear();
  motion_.clear();
}

void TouchControls::useDefaultLayout() {
  clearLayout();
  TouchStick pad;
  pad.name = "LookPad";
  pad.area = {0.35f, 0.0f, 0.65f, 1.0f};
  addStick(pad);
  auto button = [this](const char* name, Rect area, const char* label) {
    TouchButton b;
    b.name = name;
    b.area = area;
    b.label = label;
    addButton(b);
  };
  button("Fire1", {0.84f, 0.62f, 0.13f, 0.22f}, "Fire");
  button("Fire2", {0.84f, 0.36f, 0.13f, 0.2f}, "Scope");
  button("Jump", {0.70f, 0.78f, 0.11f, 0.18f}, "Jump");
  button("LeftShift", {0.70f, 0.56f, 0.11f, 0.18f}, "Breath");
  // Left column above the bottom help bar; the aim-offset keys along the top middle, clear of the
  // target strip (top left) and the help and pause buttons (top right).
  button("R", {0.03f, 0.59f, 0.10f, 0.13f}, "Reload");
  button("Q", {0.03f, 0.74f, 0.10f, 0.13f}, "Rifle");
  const char* offsets[] = {"Z", "X", "C", "V"};
  // The keys start at x 0.38, 0.44, 0.50 and 0.56 and are 0.05 wide, so a press in the 0.01 gaps
  // falls through to the look pad.
  for (int i = 0; i < 4; ++i) button(offsets[i], {0.38f + 0.06f * static_cast<float>(i), 0.03f, 0.05f, 0.09f}, offsets[i]);
}

void TouchControls::setEnabled(bool enabled) {
  if (!enabled) releaseAll();
  enabled_ = enabled;
}

// On a 1280 x 720 screen the "Fire1" area becomes x 1075.2, y 446.4, width 166.4, height 158.4.
Rect TouchControls::pixelRect(Rect a) const {
  const Vec2 s = world_->gui().screenSize;
  return {a.x * s.x, a.y * s.y, a.width * s.x, a.height * s.y};
}

bool TouchControls::usable(const std::weak_ptr<GameObject>& shownWith) const {
  // Ownership order tells a gate that was never set from one whose object is gone: both would fail
  // lock(), but only the first equals an empty weak_ptr here.
  if (!shownWith.owner_before(std::weak_ptr<GameObject>{}) && !std::weak_ptr<GameObject>{}.owner_before(shownWith))
    return true;  // never set
  auto o = shownWith.lock();
  return o && !o->destroyed() && o->activeInHierarchy();
}

TouchControls::Pointer* TouchControls::find(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool TouchControls::isHeld(std::string_view name) const {
  return std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) {
    return p.button >= 0 && buttons_[static_cast<std::size_t>(p.button)].name == name;
  });
}

bool TouchControls::pointerDown(int id, Vec2 point) {
  if (!enabled_ || find(id)) return false;
  Pointer p;
  p.id = id;
  p.origin = p.last = point;
  for (std::size_t i = buttons_.size(); i-- > 0;) {
    const auto& b = buttons_[i];
    // An unusable button does not block the press, which goes on to whatever lies beneath it.
    if (!pixelRect(b.area).contains(point) || !usable(b.shownWith)) continue;
    p.button = static_cast<int>(i);
    pointers_.push_back(p);
    world_->input().setButton(b.name, true);
    world_->input().pulseButton(b.name);  // a tap between two frames still shows for one frame
    return true;
  }
  // Reached only when no usable button is under the point. A stick that already has a finger ends
  // the search rather than passing the press to a stick below.
  for (std::size_t i = sticks_.size(); i-- > 0;) {
    const auto& s = sticks_[i];
    if (!pixelRect(s.area).contains(point) || !usable(s.shownWith)) continue;
    // One finger per stick; a second finger on it is not taken.
    if (std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& q) { return q.stick == static_cast<int>(i); }))
      return false;
    p.stick = static_cast<int>(i);
    pointers_.push_back(p);
    return true;
  }
  return false;
}

void TouchControls::writeStick(int i) {
  const TouchStick& s = sticks_[static_cast<std::size_t>(i)];
  PadMotion& m = motion_[static_cast<std::size_t>(i)];
  world_->input().setAxis(s.axisX, m.x);
  world_->input().setAxis(s.axisY, m.y);
  m.written = true;
}

bool TouchControls::pointerMove(int id, Vec2 point) {
  Pointer* p = find(id);
  if (!p) return false;
  if (p->stick >= 0) {
    const TouchStick& s = sticks_[static_cast<std::size_t>(p->stick)];
    PadMotion& m = motion_[static_cast<std::size_t>(p->stick)];
    // Pad movement adds up, because several moves can arrive in one frame: at sensitivity 0.1,
    // moves of 10 and then 20 pixels to the right give 1, then 3.
    if (s.mode == TouchStick::Mode::Pad) {
      // Screen y grows downwards; the look axis grows upwards.
      m.x += (point.x - p->last.x) * s.sensitivity;
      m.y -= (point.y - p->last.y) * s.sensitivity;
    } else {
      // Measured from the press point, not the last one. With radius 80, 40 pixels to the right
      // give 0.5 and 120 give 1.5, which is cut to length 1 with its direction kept. The lower
      // bound on the radius avoids dividing by zero.
      Vec2 d = (point - p->origin) * (1.0f / std::max(s.radius, 1e-3f));
      const float len = d.length();
      if (len > 1.0f) d = d * (1.0f / len);
      m.x = d.x;
      m.y = -d.y;
    }
    writeStick(p->stick);
  }
  p->last = point;
  return true;
}

// p must be the element inside pointers_, not a copy: its address is what keeps it from counting
// itself as another holder of the same name.
void TouchControls::release(const Pointer& p) {
  if (p.button >= 0) {
    const std::string& name = buttons_[static_cast<std::size_t>(p.button)].name;
    const bool stillHeld = std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& q) {
      return &q != &p && q.button >= 0 && buttons_[static_cast<std::size_t>(q.button)].name == name;
    });
    if (!stillHeld) world_->input().setButton(name, false);
  }
  // A stick returns to centre at once. A pad keeps its last movement for the next snapshot, and
  // frameUpdate zeroes it.
  if (p.stick >= 0 && sticks_[static_cast<std::size_t>(p.stick)].mode == TouchStick::Mode::Stick) {
    motion_[static_cast<std::size_t>(p.stick)] = {};
    writeStick(p.stick);
  }
}

bool TouchControls::pointerUp(int id, Vec2 point) {
  Pointer* p = find(id);
  if (!p) return false;
  // Movement between the last move event and the lift still counts for a pad.
  pointerMove(id, point);
  p = find(id);
  release(*p);
  std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
  return true;
}

void TouchControls::releaseAll() {
  for (const auto& p : pointers_) release(p);
  pointers_.clear();
}

void TouchControls::frameUpdate(float) {
  for (std::size_t i = 0; i < sticks_.size(); ++i) {
    if (sticks_[i].mode != TouchStick::Mode::Pad) continue;
    PadMotion& m = motion_[i];
    if (!m.written) continue;  // leave axes alone that scripts or devices write
    m = {};
    writeStick(static_cast<int>(i));
    // writeStick has just set the flag again; left set, it would make the pad write 0 every frame
    // over other sources of the axis.
    m.written = false;
  }
  // A disabled gate releases what it holds, as hiding the HUD lifts every finger off it.
  for (std::size_t i = 0; i < pointers_.size();) {
    const Pointer& p = pointers_[i];
    // pointerDown stores only pointers bound to a control, so without a button the stick index is
    // valid.
    const bool ok = p.button >= 0 ? usable(buttons_[static_cast<std::size_t>(p.button)].shownWith)
                                  : usable(sticks_[static_cast<std::size_t>(p.stick)].shownWith);
    if (ok) {
      ++i;
      continue;
    }
    release(p);
    // i stays put, as the next pointer has moved into this slot.
    pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace engine
