#pragma once
// A UI slider: a value in [minValue, maxValue], optionally whole numbers, dragged along its rect.
// onValueChanged fires with the new value whenever a change (not a same-value set) happens.

#include "engine/behaviour.h"
#include "engine/event.h"
#include "engine/math.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Behaviour {
 public:
  Slider() = default;
  // A copy keeps range and value; listeners belong to the original.
  Slider(const Slider& other);

  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamps to the range and, with wholeNumbers, rounds to the nearest whole number; fires
  // onValueChanged only when the stored value changes.
  void setValue(float value);
  void setValueWithoutNotify(float value);
  // [0, 1] position of the value in the range.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Changing the range or rounding re-clamps the value (firing onValueChanged if that moves it).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool whole);

  // The value a pointer at `point` (pixels) selects on a slider laid out in `rect` (pixels).
  float valueAt(Vec2 point, Rect rect) const;

 private:
  float constrain(float v) const;
  void set(float v, bool notify);

  float value_ = 0.0f;
  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
};

}  // namespace engine
