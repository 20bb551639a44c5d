#pragma once
// Animator: named parameters (bool, int, float, trigger) and a state table.
// Each state may play a clip on the object's children; transitions move to
// another state when all their conditions hold (and, with exit time, once the
// state has played that fraction of its clip). A trigger stays set until a
// transition that tests it fires, which consumes it.
//
// Parameters and states declared in the scene are checked: using an unknown
// one is a log line. An animator with no declarations accepts any name (a
// stand-in for an animation authored elsewhere).
#include <map>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(AnimatorParameterType, Float, Int, Bool, Trigger)

AT_ENUM_CLASS(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;  // bools and triggers: non-zero is set
  static void describe(Type<AnimatorParameter>& t);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  static void describe(Type<AnimatorCondition>& t);
};

struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // fraction of the clip
  static void describe(Type<AnimatorTransition>& t);
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
  static void describe(Type<AnimatorState>& t);
};

class Animator : public Component {
  AT_COMPONENT(Animator, Component)
 public:
  static void describe(Type<Animator>& t);

  // ---- configuration ----
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;  // tested before the current state's
  std::string defaultState;                             // empty: the first state
  float speed = 1;
  bool useUnscaledTime = false;

  // ---- parameters ----
  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  void setInteger(const std::string& name, int value);
  int getInteger(const std::string& name) const;
  void setFloat(const std::string& name, float value);
  float getFloat(const std::string& name) const;
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool hasParameter(const std::string& name) const;
  // Every parameter's current value by name, in the order they are declared
  // (bools and triggers as true/false), for scripts to read.
  Value parameterValues() const;

  // ---- states ----
  // Enters the state at once, from its start (or at normalizedTime 0..1).
  void play(const std::string& stateName, float normalizedTime = 0);
  const std::string& currentStateName() const { return current_; }
  bool isInState(const std::string& name) const { return current_ == name; }
  // Seconds and fraction of the current state's clip played.
  float stateTime() const { return stateTime_; }
  float normalizedTime() const;
  const AnimatorState* findState(const std::string& name) const;

  // Advances the state machine (the animation system calls it each frame).
  void step(double dt);

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  struct Param {
    AnimatorParameterType type;
    float value;
  };
  Param* param(const std::string& name, AnimatorParameterType type, const char* what);
  const Param* findParam(const std::string& name) const;
  bool conditionsHold(const AnimatorTransition& t) const;
  bool tryTransitions(const std::vector<AnimatorTransition>& list);
  void enter(int index, float time);
  // Script-friendly ops: "name" or "name=value".
  void opSetBoolTrue(const std::string& name) { setBool(name, true); }
  void opSetBoolFalse(const std::string& name) { setBool(name, false); }
  void opSetTrigger(const std::string& name) { setTrigger(name); }
  void opPlay(const std::string& name) { play(name); }

  std::map<std::string, Param, std::less<>> params_;
  std::string current_;
  int currentIndex_ = -1;  // into states
  float stateTime_ = 0;
  bool initialised_ = false;
};

}  // namespace at
