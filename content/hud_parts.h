#pragma once
// Small behaviours of the gameplay HUD's own scene objects: a notice that hides itself a moment
// after it was shown, the zoom slider's look (fill, handle and a mark per zoom step), and the help
// text that describes the controls of the device in use.

#include <string>

#include "engine/behaviour.h"
#include "engine/ref.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace content {

// Hides its object `seconds` of scaled time after it was last shown or its text last changed, so a
// score pop-up stays up as long after the latest hit. Paused time holds it.
class HideAfterShown : public engine::Behaviour {
 public:
  float seconds = 1.5f;  // [Limit: > 0]

  void onEnable() override;
  void update() override;

 private:
  double shownAt_ = 0.0;
  std::string lastText_;
};

// Draws the zoom slider from its value every frame: the fill up to the value, the handle at it,
// and a mark with its step number at every whole zoom step. Sits on the slider's object, whose
// children "Fill" and "Handle" it moves; the marks are made once, when the range is known.
class ZoomSliderLook : public engine::Behaviour {
 public:
  void update() override;

 private:
  void makeMarks(const engine::Slider& slider);
  float marksFor_ = -1.0f;  // the maximum the marks were made for
  engine::Ref<engine::GameObject> marks_;
};

// The ring count of a level with gold rings to collect ("Rings  3/12"), mirrored from the ring
// counter's body each frame it changes. Sits on the HUD panel that holds `text`.
class RingCountText : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> counter;  // the body with the ring counter
  engine::Ref<engine::Text> text;
  void update() override;
  static std::string describe(int collected);

 private:
  int shown_ = -1;
};

// The help panel's text: mouse and keyboard in the window, the on-screen controls on a touch
// screen. Written each time the panel is shown.
class ControlsHelpText : public engine::Behaviour {
 public:
  void onEnable() override;
  static std::string describe(bool mouseAndKeyboard);
};

}  // namespace content
