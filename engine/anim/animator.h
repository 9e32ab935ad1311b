#pragma once
// Plays a character's or a prop's state machine: parameters set by game code choose the state
// through the controller's transitions; the state's normalised time tells game code how far an
// action has got; animation events call game operations at set points of a state.
//
// Advanced once per frame by the AnimationSystem, after the step routines, by the scaled frame
// length (the real one in UpdateMode::UnscaledTime) times speed. Transitions are chosen after the
// time has moved, so a trigger set in a frame hook takes effect in the same frame.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/behaviour.h"
#include "engine/event.h"

namespace engine {

// What game code reads about the playing state.
struct AnimatorStateInfo {
  std::string name;
  // Grows past 1 for a state that keeps playing; its whole part counts completed loops.
  float normalizedTime = 0.0f;
  float lengthSeconds = 0.0f;
  bool loop = false;
  bool isName(std::string_view n) const { return name == n; }
};

class Animator : public Behaviour {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  Animator() = default;
  explicit Animator(AnimatorControllerPtr controller) { setController(std::move(controller)); }
  // A copy shares the controller and keeps speed and update mode; it starts in the default state
  // with default parameters and no listeners.
  Animator(const Animator& other);

  float speed = 1.0f;  // [Limit: >= 0]
  UpdateMode updateMode = UpdateMode::Normal;

  void setController(AnimatorControllerPtr controller);
  const AnimatorControllerPtr& controller() const { return controller_; }

  // Parameters. Unknown names (and the wrong kind of parameter) are ignored, as content may lack
  // a parameter that code sets; reads of unknown names give 0 / false.
  void setFloat(std::string_view name, float value);
  void setInteger(std::string_view name, int value);
  void setBool(std::string_view name, bool value);
  // A trigger stays set until a transition that tests it is taken, or until reset.
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  float getFloat(std::string_view name) const;
  int getInteger(std::string_view name) const;
  bool getBool(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // Jumps to the state, cancelling any transition. Without a time the state starts from 0 unless
  // it is already the current state, which then plays on. False (and a warning) for an unknown
  // state.
  bool play(std::string_view state, std::optional<float> normalizedTime = std::nullopt);
  // Starts a transition to the state over `durationSeconds`.
  bool crossFade(std::string_view state, float durationSeconds);

  // During a transition the current state is still the source; next is the destination.
  AnimatorStateInfo currentStateInfo() const;
  AnimatorStateInfo nextStateInfo() const;  // empty name outside transitions
  const std::string& currentStateName() const;
  float normalizedTime() const { return time_; }
  bool isInTransition() const { return next_ >= 0; }

  // Moves the animator on by `seconds` of its own time (before speed). The system calls this;
  // tests may too.
  void advance(float seconds);

  // Fired with the event's function name, in time order; bind the operations the events call.
  Event<const std::string&> animationEvent;

  void onEnable() override;

 private:
  void resetRuntime();
  int findParameter(std::string_view name, AnimatorParameterType type) const;
  // The controller's names turned into indices once per controller (it is shared and does not
  // change), so that choosing a transition each frame compares numbers, not strings; every
  // animator of a controller shares one table, which stays in cache for all of them.
  struct Resolved {
    int from;           // canonical index of the source state; -1 any state, -2 no such state
    int to;             // -1 no such state
    int firstCondition;  // into Tables::conditionParams
    int conditionCount;
  };
  struct Tables {
    std::size_t states = 0;       // the controller's counts when the table was made
    std::size_t transitions = 0;
    std::vector<Resolved> resolved;     // one per controller transition
    std::vector<int> conditionParams;   // parameter index of each condition, -1 unknown
    std::vector<int> canonicalState;    // each state's first index with its name
  };
  static std::shared_ptr<const Tables> tablesFor(const AnimatorController& controller);
  void resolve();
  bool conditionsHold(const AnimatorTransition& t, const Resolved& r) const;
  void consumeTriggers(const Resolved& r);
  void fireEvents(int state, float from, float to);
  void startTransition(int to, float durationSeconds);
  float stateRate(int state) const;

  AnimatorControllerPtr controller_;
  std::shared_ptr<const Tables> tables_;  // null without a controller
  std::vector<float> values_;
  int current_ = -1;
  float time_ = 0.0f;  // normalised time of current_
  int next_ = -1;      // destination during a transition
  float nextTime_ = 0.0f;
  float transitionElapsed_ = 0.0f;
  float transitionDuration_ = 0.0f;
};

}  // namespace engine
