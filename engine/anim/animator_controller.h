#pragma once
// The shared definition of an animator: parameters, states and transitions, made by content and
// shared by every animator (and every template copy) that uses it. Immutable once handed to an
// Animator.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0.0f;  // bools and triggers: non-zero is set
};

// Fired when the state's normalised time passes `normalizedTime` (once per loop for looping states).
struct AnimationEvent {
  float normalizedTime = 0.0f;  // [0, 1]
  std::string function;         // the operation the event calls, by name
};

struct AnimatorState {
  std::string name;
  float lengthSeconds = 1.0f;  // [Limit: > 0]
  bool loop = false;
  float speed = 1.0f;          // multiplies the animator's speed
  std::vector<AnimationEvent> events{};
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;  // If/IfNot for bools and triggers
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions{};  // all must hold
  // With exit time the transition waits until the source state's normalised time reaches
  // exitTime (each loop, for looping states) as well as for its conditions.
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float durationSeconds = 0.0f;  // cross-fade length; 0 switches at once
  bool canTransitionToSelf = false;  // for any-state transitions
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state

  // Builders for content: each returns *this.
  AnimatorController& addParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
  AnimatorController& addState(std::string name, float lengthSeconds, bool loop = false, float speed = 1.0f);
  AnimatorController& addEvent(std::string_view state, float normalizedTime, std::string function);
  AnimatorController& addTransition(AnimatorTransition transition);

  int stateIndex(std::string_view name) const;      // -1 when absent
  int parameterIndex(std::string_view name) const;  // -1 when absent
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
