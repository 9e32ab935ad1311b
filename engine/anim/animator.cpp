/*
 * Defines animation state machines and plays them. An AnimatorController holds the shared
 * description, and each Animator keeps its own parameter values, current state and optional
 * cross-fade target. Names used by transitions are resolved once into index tables that animators
 * of one controller share. Each advance moves the state's time, fires the events passed, and then
 * either continues the running fade or looks for a transition to start. Times are normalised, so 1
 * is one full pass, and they keep growing beyond 1.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "engine/anim/animation_system.h"
#include "engine/anim/event_crossings.h"
#include "engine/world.h"

namespace engine {

// Controller ------------------------------------------------------------------------------------

AnimatorController& AnimatorController::addParameter(std::string n, AnimatorParameterType type, float def) {
  parameters.push_back({std::move(n), type, def});
  return *this;
}

AnimatorController& AnimatorController::addState(std::string n, float lengthSeconds, bool loop, float speed) {
  states.push_back({std::move(n), lengthSeconds, loop, speed, {}});
  return *this;
}

// The state must already have been added: an event for an unknown name is dropped without a
// message.
AnimatorController& AnimatorController::addEvent(std::string_view state, float normalizedTime, std::string function) {
  const int i = stateIndex(state);
  if (i >= 0) states[static_cast<std::size_t>(i)].events.push_back({normalizedTime, std::move(function)});
  return *this;
}

AnimatorController& AnimatorController::addTransition(AnimatorTransition t) {
  transitions.push_back(std::move(t));
  return *this;
}

// With duplicate names the first state wins, which is why the tables keep a canonical index per
// state.
int AnimatorController::stateIndex(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::parameterIndex(std::string_view n) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

// Collects the events in the interval after `from` up to and including `to`, so an event on a
// step's end is not repeated by the next step. Time 0 is the exception and counts when the step
// starts there, since no earlier step could reach it.
void collectCrossings(const std::vector<AnimationEvent>& events, bool loop, float from, float to,
                      std::vector<std::pair<float, const std::string*>>& out) {
  if (to <= from && !(from == 0.0f && to == 0.0f)) return;
  for (const auto& e : events) {
    const float t = e.normalizedTime;
    if (!loop) {
      if ((from < t || (from == 0.0f && t == 0.0f)) && t <= to) out.emplace_back(t, &e.function);
      continue;
    }
    // Passes at t + k for whole k >= 0.
    float k = std::max(0.0f, std::floor(from - t));
    // Starts near `from` instead of at the first pass. For an event at 0.25 and a step from 0.9 to
    // 2.3, k starts at 0, 0.25 is rejected, and 1.25 and 2.25 are collected. The guard limits a
    // huge step to 1000 passes per event.
    for (int guard = 0; guard < 1000; ++guard, k += 1.0f) {
      const float at = t + k;
      if (at > to) break;
      if (from < at || (from == 0.0f && at == 0.0f)) out.emplace_back(at, &e.function);
    }
  }
  // Events were gathered one by one, so they are put into time order here. The stable sort keeps
  // events at the same time in the order they were defined.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Animator --------------------------------------------------------------------------------------

Animator::Animator(const Animator& o) : Behaviour(o), speed(o.speed), updateMode(o.updateMode), controller_(o.controller_) {
  // A copy shares the controller but not the progress: it begins in the default state with default
  // parameter values.
  resetRuntime();
}

void Animator::setController(AnimatorControllerPtr c) {
  controller_ = std::move(c);
  resetRuntime();
}

// The values are cleared before resolve(), which only appends the missing ones and would otherwise
// keep old values. An empty or unknown default state falls back to the first state.
void Animator::resetRuntime() {
  values_.clear();
  current_ = next_ = -1;
  time_ = nextTime_ = transitionElapsed_ = transitionDuration_ = 0.0f;
  resolve();
  if (!controller_ || controller_->states.empty()) return;
  current_ = controller_->defaultState.empty() ? 0 : controller_->stateIndex(controller_->defaultState);
  if (current_ < 0) current_ = 0;
}

std::shared_ptr<const Animator::Tables> Animator::tablesFor(const AnimatorController& c) {
  // By controller, while any animator holds its table (which it does only while holding the
  // controller, so an address in the list is not reused by another controller). A controller that
  // grew gets a new table; animators notice by its counts.
  static std::mutex guard;
  static std::vector<std::pair<const AnimatorController*, std::weak_ptr<const Tables>>> made;
  const std::lock_guard<std::mutex> lock(guard);
  std::erase_if(made, [](const auto& e) { return e.second.expired(); });
  for (const auto& [controller, weak] : made)
    if (controller == &c)
      if (auto t = weak.lock(); t && t->states == c.states.size() && t->transitions == c.transitions.size()) return t;
  auto t = std::make_shared<Tables>();
  t->states = c.states.size();
  t->transitions = c.transitions.size();
  // Maps each state to the first one of the same name: Idle, Fire, Idle gives 0, 1, 0. Transitions
  // are written by name, so they then apply to the duplicates too.
  for (const auto& s : c.states) t->canonicalState.push_back(c.stateIndex(s.name));
  for (const auto& tr : c.transitions) {
    Resolved r;
    r.from = tr.from.empty() ? -1 : c.stateIndex(tr.from);
    // -1 means any state, so an unknown source name needs a different value. -2 matches no state,
    // and the transition is never taken.
    if (!tr.from.empty() && r.from < 0) r.from = -2;
    r.to = c.stateIndex(tr.to);
    // The conditions of all transitions lie in one flat list, and each transition remembers its
    // slice. With 2, 0 and 1 conditions the slices start at 0, 2 and 2.
    r.firstCondition = static_cast<int>(t->conditionParams.size());
    r.conditionCount = static_cast<int>(tr.conditions.size());
    for (const auto& cond : tr.conditions) t->conditionParams.push_back(c.parameterIndex(cond.parameter));
    t->resolved.push_back(r);
  }
  // Replaces the table of a controller that has grown. Animators still holding the old one keep it
  // alive until they resolve again.
  std::erase_if(made, [&](const auto& e) { return e.first == &c; });
  made.emplace_back(&c, t);
  return t;
}

void Animator::resolve() {
  tables_ = controller_ ? tablesFor(*controller_) : nullptr;
  // Parameters added to the controller later read as their defaults.
  if (controller_)
    for (std::size_t i = values_.size(); i < controller_->parameters.size(); ++i)
      values_.push_back(controller_->parameters[i].defaultValue);
}

// The type has to match as well as the name. On -1 the setters do nothing and the getters return
// zero or false.
int Animator::findParameter(std::string_view n, AnimatorParameterType type) const {
  if (!controller_) return -1;
  const int i = controller_->parameterIndex(n);
  if (i < 0 || controller_->parameters[static_cast<std::size_t>(i)].type != type) return -1;
  if (static_cast<std::size_t>(i) >= values_.size()) return -1;  // added after this animator started
  return i;
}

void Animator::setFloat(std::string_view n, float v) {
  if (int i = findParameter(n, AnimatorParameterType::Float); i >= 0) values_[static_cast<std::size_t>(i)] = v;
}
void Animator::setInteger(std::string_view n, int v) {
  // Every parameter type is stored as a float, so whole numbers are exact only up to 16,777,216.
  if (int i = findParameter(n, AnimatorParameterType::Int); i >= 0) values_[static_cast<std::size_t>(i)] = static_cast<float>(v);
}
void Animator::setBool(std::string_view n, bool v) {
  if (int i = findParameter(n, AnimatorParameterType::Bool); i >= 0) values_[static_cast<std::size_t>(i)] = v ? 1.0f : 0.0f;
}
void Animator::setTrigger(std::string_view n) {
  if (int i = findParameter(n, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 1.0f;
}
void Animator::resetTrigger(std::string_view n) {
  if (int i = findParameter(n, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 0.0f;
}
float Animator::getFloat(std::string_view n) const {
  int i = findParameter(n, AnimatorParameterType::Float);
  return i < 0 ? 0.0f : values_[static_cast<std::size_t>(i)];
}
int Animator::getInteger(std::string_view n) const {
  int i = findParameter(n, AnimatorParameterType::Int);
  return i < 0 ? 0 : static_cast<int>(values_[static_cast<std::size_t>(i)]);
}
bool Animator::getBool(std::string_view n) const {
  int i = findParameter(n, AnimatorParameterType::Bool);
  // Lets a caller also see whether a trigger is still waiting to be used.
  if (i < 0) i = findParameter(n, AnimatorParameterType::Trigger);
  return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.0f;
}
bool Animator::hasParameter(std::string_view n) const { return controller_ && controller_->parameterIndex(n) >= 0; }

bool Animator::play(std::string_view state, std::optional<float> normalizedTime) {
  const int i = controller_ ? controller_->stateIndex(state) : -1;
  if (i < 0) {
    if (auto o = gameObject()) o->world().log().warning("Animator has no state " + std::string(state));
    return false;
  }
  // Asking for the state already playing, without a time, lets it run on. Passing a time, even 0,
  // restarts it there.
  if (!normalizedTime && i == current_ && next_ < 0) return true;
  current_ = i;
  time_ = normalizedTime.value_or(0.0f);
  next_ = -1;
  return true;
}

bool Animator::crossFade(std::string_view state, float durationSeconds) {
  const int i = controller_ ? controller_->stateIndex(state) : -1;
  if (i < 0) return false;
  startTransition(i, durationSeconds);
  return true;
}

// During a fade the old state stays current and the target waits in `next_`. A new fade replaces
// the target and starts its time at 0, while a duration of zero or less switches at once and drops
// any running fade.
void Animator::startTransition(int to, float durationSeconds) {
  if (durationSeconds <= 0.0f) {
    current_ = to;
    time_ = 0.0f;
    next_ = -1;
    return;
  }
  next_ = to;
  nextTime_ = 0.0f;
  transitionElapsed_ = 0.0f;
  transitionDuration_ = durationSeconds;
}

namespace {
// Gives currentStateName() something to refer to when there is no current state.
const std::string kNoState;
}

const std::string& Animator::currentStateName() const {
  return current_ < 0 ? kNoState : controller_->states[static_cast<std::size_t>(current_)].name;
}

AnimatorStateInfo Animator::currentStateInfo() const {
  if (current_ < 0) return {};
  const auto& s = controller_->states[static_cast<std::size_t>(current_)];
  return {s.name, time_, s.lengthSeconds, s.loop};
}

AnimatorStateInfo Animator::nextStateInfo() const {
  if (next_ < 0) return {};
  const auto& s = controller_->states[static_cast<std::size_t>(next_)];
  return {s.name, nextTime_, s.lengthSeconds, s.loop};
}

// Normalised time per second: a 2 second state at speed 1 moves by 0.5. A state without length
// stands still instead of dividing by zero.
float Animator::stateRate(int state) const {
  const auto& s = controller_->states[static_cast<std::size_t>(state)];
  return s.lengthSeconds > 0.0f ? s.speed / s.lengthSeconds : 0.0f;
}

// All conditions must hold, and an empty list does. An unknown parameter fails even IfNot, so a
// misspelt name blocks the transition.
bool Animator::conditionsHold(const AnimatorTransition& t, const Resolved& r) const {
  for (int k = 0; k < r.conditionCount; ++k) {
    const AnimatorCondition& c = t.conditions[static_cast<std::size_t>(k)];
    const int i = tables_->conditionParams[static_cast<std::size_t>(r.firstCondition + k)];
    if (i < 0 || static_cast<std::size_t>(i) >= values_.size()) return false;
    const float v = values_[static_cast<std::size_t>(i)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v != 0.0f; break;
      case ConditionMode::IfNot: ok = v == 0.0f; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers among this transition's conditions; bools and numbers stay as they were
// set.
void Animator::consumeTriggers(const Resolved& r) {
  for (int k = 0; k < r.conditionCount; ++k) {
    const int i = tables_->conditionParams[static_cast<std::size_t>(r.firstCondition + k)];
    if (i >= 0 && static_cast<std::size_t>(i) < values_.size() &&
        controller_->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
      values_[static_cast<std::size_t>(i)] = 0.0f;
  }
}

void Animator::fireEvents(int state, float from, float to) {
  const auto& s = controller_->states[static_cast<std::size_t>(state)];
  if (s.events.empty()) return;
  std::vector<std::pair<float, const std::string*>> due;
  collectCrossings(s.events, s.loop, from, to, due);
  // The controller is shared and immutable, so the names outlive any listener's changes here.
  const AnimatorControllerPtr keep = controller_;
  for (const auto& [at, fn] : due) animationEvent.invoke(*fn);
}

void Animator::advance(float seconds) {
  if (!controller_ || current_ < 0) return;
  // A negative speed counts as zero, so time does not run backwards through it.
  const float dt = seconds * std::max(0.0f, speed);
  const float before = time_;
  time_ += dt * stateRate(current_);
  const int source = current_;
  fireEvents(source, before, time_);

  if (next_ >= 0) {
    const float nb = nextTime_;
    nextTime_ += dt * stateRate(next_);
    fireEvents(next_, nb, nextTime_);
    // The fade is timed in seconds, not normalised time. With steps of 0.1 a fade of 0.25 ends on
    // the third, and the target keeps the time it has already played.
    transitionElapsed_ += dt;
    // `next_` is tested again because a listener to the target's events may have called play(),
    // which ends the fade.
    if (next_ >= 0 && transitionElapsed_ >= transitionDuration_) {
      current_ = next_;
      time_ = nextTime_;
      next_ = -1;
    }
    // No transition is looked for during a fade, nor on the step that ends it. Triggers set
    // meanwhile stay set for a later step.
    return;
  }
  if (current_ != source) return;  // an event listener played another state

  const auto& state = controller_->states[static_cast<std::size_t>(current_)];
  auto exitReached = [&](const AnimatorTransition& t) {
    if (!t.hasExitTime) return true;
    if (!state.loop) return time_ >= t.exitTime;
    // A looping state may leave only on the step that passes the exit time. With an exit at 0.75,
    // the step from 1.7 to 1.8 goes from floor 0 to floor 1 and counts; if the conditions fail
    // then, the next chance is at 2.75.
    return std::floor(before - t.exitTime) < std::floor(time_ - t.exitTime) || (before == 0.0f && t.exitTime == 0.0f);
  };
  // Any-state transitions come first, then the current state's, each in the order defined.
  // Content that adds to a controller after handing it out gets its additions seen.
  if (tables_->transitions != controller_->transitions.size() || tables_->states != controller_->states.size())
    resolve();
  // Taken only after the check above, since resolve() may replace the table.
  const Tables& tables = *tables_;
  const int here = tables.canonicalState[static_cast<std::size_t>(current_)];
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < tables.resolved.size(); ++k) {
      const AnimatorTransition& t = controller_->transitions[k];
      const Resolved& r = tables.resolved[k];
      const bool fromAny = r.from == -1;
      if (pass == 0 ? !fromAny : (fromAny || r.from != here)) continue;
      const int to = r.to;
      if (to < 0) continue;
      if (fromAny && to == current_ && !t.canTransitionToSelf) continue;
      if (!exitReached(t) || !conditionsHold(t, r)) continue;
      // Only the transition that is taken uses up its triggers. The return below limits a step to
      // one transition, so later ones cannot see a half-changed state.
      consumeTriggers(r);
      startTransition(to, t.durationSeconds);
      return;
    }
  }
}

void Animator::onEnable() {
  // The system ignores an animator it already tracks, so enabling one again does not make it
  // advance twice per frame.
  AnimationSystem::of(world()).track(std::static_pointer_cast<Animator>(shared_from_this()));
}

}  // namespace engine
