/*
 * Plays a timeline over other objects: activations switch them on and off, animations pose them
 * and signals run events. step() moves time_ on while the state is Playing, and evaluate() sets
 * the targets from a time alone, so setTime() can jump without running signals. play() notes the
 * targets' active flags, which finishTracks() may restore when stop() is called. Signal handlers
 * may pause or stop the player, so step() tests state_ again after them.
 */
#include "platform/anim/TimelinePlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"

namespace at {

namespace {
// Frame steps add up with rounding; a time this close counts as reached.
constexpr float kSlack = 1e-5f;
}  // namespace

void TimelineSignal::describe(Type<TimelineSignal>& t) {
  t.name("TimelineSignal").field("time", &TimelineSignal::time).field("event", &TimelineSignal::event);
}

void TimelineActivation::describe(Type<TimelineActivation>& t) {
  t.name("TimelineActivation")
      .field("target", &TimelineActivation::target)
      .field("start", &TimelineActivation::start)
      .field("end", &TimelineActivation::end)
      .field("postPlayback", &TimelineActivation::postPlayback);
}

void TimelineAnimation::describe(Type<TimelineAnimation>& t) {
  t.name("TimelineAnimation")
      .field("target", &TimelineAnimation::target)
      .field("start", &TimelineAnimation::start)
      .field("clip", &TimelineAnimation::clip);
}

AT_REGISTER(TimelinePlayer)
void TimelinePlayer::describe(Type<TimelinePlayer>& t) {
  t.field("duration", &TimelinePlayer::duration)
      .field("playOnAwake", &TimelinePlayer::playOnAwake)
      .field("wrapMode", &TimelinePlayer::wrapMode)
      .field("useUnscaledTime", &TimelinePlayer::useUnscaledTime)
      .field("signals", &TimelinePlayer::signals)
      .field("activations", &TimelinePlayer::activations)
      .field("animations", &TimelinePlayer::animations)
      .field("onPlayed", &TimelinePlayer::onPlayed)
      .field("onStopped", &TimelinePlayer::onStopped)
      .field("onEnd", &TimelinePlayer::onEnd)
      .op("Play", &TimelinePlayer::play)
      .op("Pause", &TimelinePlayer::pause)
      .op("Resume", &TimelinePlayer::resume)
      .op("Stop", &TimelinePlayer::stop)
      .op("setTime", &TimelinePlayer::setTime)
      .op("time", &TimelinePlayer::time)
      .op("isPlaying", &TimelinePlayer::isPlaying);
}

float TimelinePlayer::length() const {
  if (duration > 0) return duration;
  float d = 0;
  for (const auto& a : activations) d = std::max(d, a.end);
  // An animation counts for one pass of its clip, looping or not: a start of 3 and a clip of 2
  // seconds reach to 5.
  for (const auto& a : animations) d = std::max(d, a.start + a.clip.duration());
  for (const auto& s : signals) d = std::max(d, s.time);
  return d;
}

void TimelinePlayer::start() {
  started_ = true;
  if (playOnAwake) play();
}

void TimelinePlayer::onEnable() {
  AnimationSystem::current().add(this);
  // On an enable before start(), playing is left to start(); this branch serves later enables.
  if (started_ && playOnAwake) play();
}

void TimelinePlayer::onDisable() {
  // Hiding a cutscene stops it; being destroyed just ends it quietly.
  if (gameObject().destroyed() || destroyed())
    state_ = TimelineState::Stopped;
  else
    stop();
  AnimationSystem::current().remove(this);
}

void TimelinePlayer::play() {
  if (state_ == TimelineState::Playing) return;
  // Going on after a pause keeps time_ and the noted flags, and doesn't run onPlayed.
  if (state_ == TimelineState::Paused) {
    state_ = TimelineState::Playing;
    return;
  }
  initialActive_.clear();
  // Noted before evaluate(0) changes the flags. A missing target still gets an entry, false, so
  // the indexes match activations in finishTracks().
  for (const auto& a : activations) initialActive_.push_back(a.target && a.target->activeSelf());
  time_ = 0;
  state_ = TimelineState::Playing;
  onPlayed.invoke();
  evaluate(0);
  // step() fires only signals later than the time it starts from, so those at 0 run here.
  for (const auto& s : signals)
    if (s.time <= 0 && state_ == TimelineState::Playing) s.event.invoke();
}

void TimelinePlayer::pause() {
  if (state_ == TimelineState::Playing) state_ = TimelineState::Paused;
}

void TimelinePlayer::resume() {
  if (state_ == TimelineState::Paused) state_ = TimelineState::Playing;
}

void TimelinePlayer::stop() {
  if (state_ == TimelineState::Stopped) return;
  finishTracks();
  // Set before onStopped, so a handler that calls play() starts the timeline over.
  state_ = TimelineState::Stopped;
  time_ = 0;
  onStopped.invoke();
}

void TimelinePlayer::setTime(float t) {
  time_ = std::clamp(t, 0.0f, length());
  evaluate(time_);
}

void TimelinePlayer::evaluate(float t) {
  for (const auto& a : activations) {
    GameObject* g = a.target.get();
    if (!g) continue;
    // Both ends count, so an activation ending at the timeline's length is still on in the last
    // frame.
    bool on = t >= a.start && t <= a.end;
    if (g->activeSelf() != on) g->setActive(on);
  }
  for (const auto& a : animations) {
    GameObject* g = a.target.get();
    // A clip that doesn't loop holds its last pose after its end, because sample() clamps. Clip
    // events don't run here.
    if (g && t >= a.start) a.clip.sample(*g, t - a.start);
  }
}

void TimelinePlayer::finishTracks() {
  for (size_t i = 0; i < activations.size(); ++i) {
    GameObject* g = activations[i].target.get();
    if (!g) continue;
    switch (activations[i].postPlayback) {
      case TimelinePostPlayback::Revert:
        // The size check covers activations added after play() noted the flags.
        if (i < initialActive_.size()) g->setActive(initialActive_[i]);
        break;
      case TimelinePostPlayback::Active:
        g->setActive(true);
        break;
      case TimelinePostPlayback::Inactive:
        g->setActive(false);
        break;
      case TimelinePostPlayback::Leave:
        break;
    }
  }
}

void TimelinePlayer::step(double dt) {
  if (state_ != TimelineState::Playing) return;
  const float len = length();
  const float before = time_;
  float now = time_ + static_cast<float>(dt);
  auto fireSignals = [&](float from, float to) {
    for (const auto& s : signals) {
      if (state_ != TimelineState::Playing) return;  // a signal stopped it
      if (s.time > from + kSlack && s.time <= to + kSlack) s.event.invoke();
    }
  };
  // The scene is posed before signals run, so handlers see it as it stands at the new time.
  if (now < len - kSlack) {
    time_ = now;
    evaluate(now);
    fireSignals(before, now);
    return;
  }
  switch (wrapMode) {
    case TimelineWrap::Hold:
      // The state stays Playing, so without this return onEnd would run again in each later step.
      if (before >= len) return;  // holding the last frame
      time_ = len;
      evaluate(len);
      fireSignals(before, len);
      if (state_ == TimelineState::Playing) onEnd.invoke();
      break;
    case TimelineWrap::Loop: {
      evaluate(len);
      fireSignals(before, len);
      if (state_ != TimelineState::Playing) return;
      onEnd.invoke();
      // With a length of 10, a step from 9.9 to 10.25 ends the lap and starts the next at 0.25. A
      // longer frame drops whole laps: 25 gives 5, and onEnd runs once.
      time_ = len > 0 ? std::fmod(now, len) : 0;
      evaluate(time_);
      // -1 lets the signals at 0 run again in the new lap.
      fireSignals(-1, time_);
      break;
    }
    case TimelineWrap::None:
      time_ = len;
      evaluate(len);
      fireSignals(before, len);
      // A signal that pauses at the end leaves onEnd and stop() to the step after resume(); the
      // signals up to len don't repeat then, since time_ is already len.
      if (state_ != TimelineState::Playing) return;
      onEnd.invoke();
      stop();
      break;
  }
}

}  // namespace at
