/*
 * Runs a state machine whose states each play a clip. awake() loads the declared parameters into
 * params_ and enters the starting state; step() then moves the state's time on, poses, runs the
 * events passed and takes at most one transition, any-state ones first. Setters only change
 * params_, so their effect shows when step() next tests conditions. play() and the transitions
 * change state through enter(), which sets the index, name and time together.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/log/Log.h"

namespace at {

void AnimatorParameter::describe(Type<AnimatorParameter>& t) {
  t.name("AnimatorParameter")
      .field("name", &AnimatorParameter::name)
      .field("type", &AnimatorParameter::type)
      .field("defaultValue", &AnimatorParameter::defaultValue);
}

void AnimatorCondition::describe(Type<AnimatorCondition>& t) {
  t.name("AnimatorCondition")
      .field("parameter", &AnimatorCondition::parameter)
      .field("mode", &AnimatorCondition::mode)
      .field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::describe(Type<AnimatorTransition>& t) {
  t.name("AnimatorTransition")
      .field("to", &AnimatorTransition::to)
      .field("conditions", &AnimatorTransition::conditions)
      .field("hasExitTime", &AnimatorTransition::hasExitTime)
      .field("exitTime", &AnimatorTransition::exitTime);
}

void AnimatorState::describe(Type<AnimatorState>& t) {
  t.name("AnimatorState")
      .field("name", &AnimatorState::name)
      .field("clip", &AnimatorState::clip)
      .field("speed", &AnimatorState::speed)
      .field("transitions", &AnimatorState::transitions);
}

AT_REGISTER(Animator)
void Animator::describe(Type<Animator>& t) {
  // The string ops take one argument, so setBool() is split in two and Play starts a state from 0.
  t.field("parameters", &Animator::parameters)
      .field("states", &Animator::states)
      .field("anyStateTransitions", &Animator::anyStateTransitions)
      .field("defaultState", &Animator::defaultState)
      .field("speed", &Animator::speed)
      .field("useUnscaledTime", &Animator::useUnscaledTime)
      .op("SetBoolTrue", &Animator::opSetBoolTrue)
      .op("SetBoolFalse", &Animator::opSetBoolFalse)
      .op("SetTrigger", &Animator::opSetTrigger)
      .op("ResetTrigger", &Animator::resetTrigger)
      .op("Play", &Animator::opPlay)
      .op("getBool", &Animator::getBool)
      .op("getInteger", &Animator::getInteger)
      .op("getFloat", &Animator::getFloat)
      .op("currentStateName", &Animator::currentStateName)
      .op("normalizedTime", &Animator::normalizedTime)
      .op("values", &Animator::parameterValues);
}

namespace {
const char* kindName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}
bool boolish(AnimatorParameterType t) {
  return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
}
}  // namespace

void Animator::awake() {
  params_.clear();
  for (const auto& p : parameters) {
    float v = p.defaultValue;
    // Any non-zero default becomes 1, the value setBool() and setTrigger() write, so an Equals 1
    // condition also holds for a default of 5.
    if (boolish(p.type)) v = v != 0 ? 1.0f : 0.0f;
    params_[p.name] = Param{p.type, v};
  }
  // Set before enter(), whose events at time 0 may call play(), which would otherwise run awake()
  // again.
  initialised_ = true;
  if (!states.empty()) {
    int index = 0;
    if (!defaultState.empty()) {
      // findState() returns a pointer into states, so the difference is the index. An unknown name
      // is logged and the first state is used.
      if (const AnimatorState* s = findState(defaultState))
        index = static_cast<int>(s - states.data());
      else
        log::error("Animator on {}: no state \"{}\" to start in", gameObject().path(), defaultState);
    }
    enter(index, 0);
  }
}

void Animator::onEnable() { AnimationSystem::current().add(this); }
void Animator::onDisable() { AnimationSystem::current().remove(this); }

// Finds the entry a setter may write, or logs and returns null. With no declared parameters, the
// first use of a name creates the entry with the asked type and later uses must fit it; with
// declarations, an unknown name is refused.
Animator::Param* Animator::param(const std::string& name, AnimatorParameterType type, const char* what) {
  auto it = params_.find(name);
  if (it == params_.end()) {
    if (!parameters.empty()) {
      log::error("Animator on {}: no parameter \"{}\" ({})", gameObject().path(), name, what);
      return nullptr;
    }
    return &(params_[name] = Param{type, 0});
  }
  Param& p = it->second;
  // There are two families, bool with trigger and int with float. setFloat() may write 2.7 to an
  // int parameter, which getInteger() reads as 2, but setFloat() on a bool is refused. The stored
  // type doesn't change.
  bool fits = p.type == type || (boolish(p.type) && boolish(type)) ||
              (p.type != AnimatorParameterType::Trigger && type != AnimatorParameterType::Trigger &&
               !boolish(p.type) && !boolish(type));
  if (!fits) {
    log::error("Animator on {}: parameter \"{}\" is a {}, not a {} ({})", gameObject().path(), name,
               kindName(p.type), kindName(type), what);
    return nullptr;
  }
  return &p;
}

// Unlike param(), this neither logs nor creates an entry; the getters turn null into false or 0.
const Animator::Param* Animator::findParam(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

void Animator::setBool(const std::string& name, bool value) {
  if (Param* p = param(name, AnimatorParameterType::Bool, "setBool")) p->value = value ? 1.0f : 0.0f;
}
Value Animator::parameterValues() const {
  std::vector<std::pair<std::string, Value>> fields;
  // Walks the declarations because params_ is sorted by name. Names created on first use are left
  // out, as is a declared one that awake() hasn't loaded yet.
  for (const AnimatorParameter& declared : parameters) {
    const Param* p = findParam(declared.name);
    if (!p) continue;
    switch (p->type) {
      case AnimatorParameterType::Float:
        fields.emplace_back(declared.name, Value(p->value));
        break;
      case AnimatorParameterType::Int:
        fields.emplace_back(declared.name, Value(static_cast<int>(p->value)));
        break;
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger:
        fields.emplace_back(declared.name, Value(p->value != 0));
        break;
    }
  }
  return Value::record(nullptr, std::move(fields));
}

bool Animator::getBool(const std::string& name) const {
  const Param* p = findParam(name);
  return p && p->value != 0;
}
void Animator::setInteger(const std::string& name, int value) {
  // Stored as a float, so whole numbers beyond 16777216 may be rounded.
  if (Param* p = param(name, AnimatorParameterType::Int, "setInteger")) p->value = static_cast<float>(value);
}
int Animator::getInteger(const std::string& name) const {
  const Param* p = findParam(name);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(const std::string& name, float value) {
  if (Param* p = param(name, AnimatorParameterType::Float, "setFloat")) p->value = value;
}
float Animator::getFloat(const std::string& name) const {
  const Param* p = findParam(name);
  return p ? p->value : 0.0f;
}
void Animator::setTrigger(const std::string& name) {
  if (Param* p = param(name, AnimatorParameterType::Trigger, "setTrigger")) p->value = 1;
}
void Animator::resetTrigger(const std::string& name) {
  if (Param* p = param(name, AnimatorParameterType::Trigger, "resetTrigger")) p->value = 0;
}
bool Animator::hasParameter(const std::string& name) const { return findParam(name) != nullptr; }

const AnimatorState* Animator::findState(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

float Animator::normalizedTime() const {
  if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(states.size())) return 0;
  float d = states[static_cast<std::size_t>(currentIndex_)].clip.duration();
  // Not capped: 5 seconds into a 2 second looping clip gives 2.5, so an exit time of 1.5 means one
  // and a half laps. A clip with no duration gives 1, which meets the default exit time at once.
  return d > 0 ? stateTime_ / d : 1.0f;
}

void Animator::play(const std::string& stateName, float normalized) {
  // This may enter the starting state first, so its events at 0 run before those of the asked
  // state.
  if (!initialised_) awake();
  if (states.empty()) {
    // No table: the animation is authored elsewhere; keep the name.
    current_ = stateName;
    stateTime_ = 0;
    return;
  }
  const AnimatorState* s = findState(stateName);
  if (!s) {
    log::error("Animator on {}: no state \"{}\"", gameObject().path(), stateName);
    return;
  }
  enter(static_cast<int>(s - states.data()), normalized * s->clip.duration());
}

void Animator::enter(int index, float time) {
  currentIndex_ = index;
  const AnimatorState& s = states[static_cast<std::size_t>(index)];
  current_ = s.name;
  stateTime_ = time;
  s.clip.sample(gameObject(), time);
  // Comes last because a handler may call play() and enter another state. Entering part way, such
  // as at 0.5 of a 2 second clip (1 second), skips the events at 0.
  if (time <= 0) s.clip.fireEvents(-1, 0);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
  // A transition with nothing to wait for never fires by itself.
  if (t.conditions.empty() && !t.hasExitTime) return false;
  if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
  for (const auto& c : t.conditions) {
    const Param* p = findParam(c.parameter);
    // An unknown parameter fails the condition, even with IfNot.
    if (!p) return false;
    float v = p->value;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v != 0;
        break;
      case AnimatorConditionMode::IfNot:
        ok = v == 0;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::tryTransitions(const std::vector<AnimatorTransition>& list) {
  // The list is recognised by its address, so the caller must pass the member itself and not a
  // copy.
  const bool anyState = &list == &anyStateTransitions;
  for (const auto& t : list) {
    if (anyState && t.to == current_) continue;  // would restart the state every frame
    if (!conditionsHold(t)) continue;
    const AnimatorState* to = findState(t.to);
    if (!to) {
      log::error("Animator on {}: transition to unknown state \"{}\"", gameObject().path(), t.to);
      continue;
    }
    // Triggers are consumed after the target is found, so a transition to an unknown state leaves
    // them set, and before enter(), so a trigger set again by an event there survives. Bools that
    // were tested keep their value.
    for (const auto& c : t.conditions) {
      auto it = params_.find(c.parameter);
      if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0;
    }
    enter(static_cast<int>(to - states.data()), 0);
    // The first transition that fires ends the search, so the order of the list is its priority.
    return true;
  }
  return false;
}

void Animator::step(double dt) {
  if (!initialised_) awake();
  if (currentIndex_ >= static_cast<int>(states.size())) currentIndex_ = -1;  // the table was replaced
  if (currentIndex_ >= 0) {
    const AnimatorState& s = states[static_cast<std::size_t>(currentIndex_)];
    float before = stateTime_;
    stateTime_ += static_cast<float>(dt) * speed * s.speed;
    // A finished clip already left its last pose; writing it again every
    // frame would look like a teleport to the physics.
    const float d = s.clip.duration();
    // The frame that crosses the end still poses: in a 2 second clip, 1.9 to 2.1 is sampled and
    // clamped to 2, while 2.1 to 2.3 is settled.
    const bool settled = !s.clip.loop && before >= d && stateTime_ >= d;
    if (!settled && !s.clip.curves.empty()) s.clip.sample(gameObject(), stateTime_);
    s.clip.fireEventsBetween(before, stateTime_);
  }
  // The events above may have entered another state, so currentIndex_ is read afresh. With no
  // current state, only the any-state transitions are tested.
  if (!tryTransitions(anyStateTransitions) && currentIndex_ >= 0) {
    // Copy: a transition may enter another state (the list stays valid, but
    // be explicit about which state's list is being read).
    const auto& list = states[static_cast<std::size_t>(currentIndex_)].transitions;
    tryTransitions(list);
  }
}

}  // namespace at
