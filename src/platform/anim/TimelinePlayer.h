#pragma once
// Timeline player for cutscenes: a play head that runs from 0 to `duration`
// and drives tracks on the way: activation tracks show an object between two
// times, animation tracks play a clip on an object, signal markers run a
// scene event when the play head passes them. At the end it holds, loops or
// stops (wrap mode); stopping runs `onStopped`, reaching the end `onEnd`.
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(TimelineWrap, None, Hold, Loop)

// What an activation track leaves behind when the timeline stops.
AT_ENUM_CLASS(TimelinePostPlayback, Revert, Active, Inactive, Leave)

struct TimelineSignal {
  float time = 0;
  SceneEvent event;
  static void describe(Type<TimelineSignal>& t);
};

struct TimelineActivation {
  Ref<GameObject> target;
  float start = 0;
  float end = 0;
  TimelinePostPlayback postPlayback = TimelinePostPlayback::Leave;
  static void describe(Type<TimelineActivation>& t);
};

struct TimelineAnimation {
  Ref<GameObject> target;
  float start = 0;
  AnimationClip clip;
  static void describe(Type<TimelineAnimation>& t);
};

enum class TimelineState { Stopped, Playing, Paused };

class TimelinePlayer : public Component {
  AT_COMPONENT(TimelinePlayer, Component)
 public:
  static void describe(Type<TimelinePlayer>& t);

  float duration = 0;  // 0: the end of the last track or signal
  bool playOnAwake = true;
  TimelineWrap wrapMode = TimelineWrap::None;
  bool useUnscaledTime = false;
  std::vector<TimelineSignal> signals;
  std::vector<TimelineActivation> activations;
  std::vector<TimelineAnimation> animations;
  SceneEvent onPlayed;
  SceneEvent onStopped;
  SceneEvent onEnd;

  void play();
  void pause();
  void resume();
  void stop();
  // Moves the play head and evaluates the tracks there (signals between the
  // old and new time do not fire).
  void setTime(float t);
  float time() const { return time_; }
  float length() const;
  bool isPlaying() const { return state_ == TimelineState::Playing; }
  TimelineState state() const { return state_; }

  // Advances the play head (the animation system calls it each frame).
  void step(double dt);

  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void evaluate(float t);
  void finishTracks();
  void endReached();

  TimelineState state_ = TimelineState::Stopped;
  float time_ = 0;
  std::vector<bool> initialActive_;
  bool started_ = false;
};

}  // namespace at
