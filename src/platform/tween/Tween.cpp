/*
 * Runs the life of a single tween: delay, start, loops, completion and death. advance() spends the
 * delay, has ensureStarted() capture the start value once, moves position_ and passes it to
 * render(), which works out loop and eased progress for the subclass's apply(); finish() closes
 * the run. Callbacks go through fire() and may pause or kill the tween, so killed_ is checked
 * again after steps that can run them. Once killed_ is set, it is not cleared.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/log/Log.h"
#include "platform/tween/TweenManager.h"

namespace at {

namespace {
// Frame steps of 1/60 s do not add up to exactly 0.5 s; a tween this close to
// its end counts as ended.
constexpr double kEndSlack = 1e-6;
}  // namespace

Quat tweenLerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }

Tween::Tween(float duration) : duration_(std::max(0.0f, duration)) {}

Tween& Tween::setDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::setEase(Ease ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::setLoops(int loops, LoopType type) {
  // Any negative count becomes -1 (endless), and 0 becomes 1.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::setUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}
Tween& Tween::setTarget(Object* target) {
  // Remembered apart from the reference, so that targetAlive() can tell a destroyed target from
  // one that was never given.
  hasTarget_ = target != nullptr;
  target_.reset(target);
  return *this;
}
Tween& Tween::setKey(std::string key) {
  key_ = std::move(key);
  return *this;
}
Tween& Tween::setId(std::string id) {
  id_ = std::move(id);
  return *this;
}
Tween& Tween::setAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}
Tween& Tween::onStart(std::function<void()> f) {
  onStart_ = std::move(f);
  return *this;
}
Tween& Tween::onUpdate(std::function<void()> f) {
  onUpdate_ = std::move(f);
  return *this;
}
Tween& Tween::onStepComplete(std::function<void()> f) {
  onStepComplete_ = std::move(f);
  return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
  onComplete_ = std::move(f);
  return *this;
}
Tween& Tween::onKill(std::function<void()> f) {
  onKill_ = std::move(f);
  return *this;
}

float Tween::fullDuration() const { return loops_ < 0 ? -1.0f : duration_ * static_cast<float>(loops_); }

int Tween::completedLoops() const {
  if (duration_ <= 0) return complete_ ? std::max(loops_, 1) : 0;
  // The slack counts a loop that rounding left just short: 2.9999995 loops give 3.
  int n = static_cast<int>(std::floor(position_ / duration_ + kEndSlack));
  return loops_ < 0 ? n : std::min(n, loops_);
}

void Tween::play() {
  // A finished tween needs restart() or rewind() first, since those clear complete_.
  if (killed_ || complete_) return;
  playing_ = true;
}

void Tween::pause() { playing_ = false; }

void Tween::togglePause() {
  if (playing_)
    pause();
  else
    play();
}

void Tween::restart(bool includeDelay) {
  if (killed_) return;
  rewind(includeDelay);
  playing_ = true;
}

void Tween::rewind(bool includeDelay) {
  if (killed_) return;
  playing_ = false;
  complete_ = false;
  delayElapsed_ = includeDelay ? 0 : delay_;
  position_ = 0;
  lastLoop_ = 0;
  // Before the first start there is no captured start value, so rendering would write a
  // meaningless one.
  if (!onRewind() && started_) render(0);
}

void Tween::complete() {
  if (killed_ || complete_) return;
  delayElapsed_ = delay_;
  // A tween completed during its delay has not captured its start value yet, so it starts here
  // first.
  ensureStarted();
  if (killed_) return;
  position_ = loops_ < 0 ? duration_ : fullDuration();
  render(position_);
  finish();
}

void Tween::kill(bool andComplete) {
  if (killed_) return;
  if (andComplete) complete();
  // complete() may already have killed the tween through auto-kill; this second check keeps onKill
  // from firing twice.
  if (killed_) return;
  killed_ = true;
  playing_ = false;
  fire(onKill_, "kill callback");
}

void Tween::goTo(float position, bool andPlay) {
  if (killed_) return;
  delayElapsed_ = delay_;
  ensureStarted();
  if (killed_) return;
  double full = fullDuration();
  position_ = std::max(0.0, static_cast<double>(position));
  if (full >= 0) position_ = std::min(position_, full);
  complete_ = false;
  render(position_);
  if (full >= 0 && position_ >= full) {
    finish();
    return;
  }
  // Without andPlay the playing state stays as it was, so a running tween carries on from the new
  // position.
  if (andPlay) playing_ = true;
}

void Tween::advance(double dt) {
  if (killed_ || !playing_) return;
  if (!targetAlive()) {
    kill();
    return;
  }
  if (delayElapsed_ < delay_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_ - kEndSlack) return;
    // Time beyond the delay goes into the tween: delay 0.5 with 0.49 elapsed and a step of 0.03
    // leaves 0.02.
    dt = std::max(0.0, delayElapsed_ - delay_);
    delayElapsed_ = delay_;
  }
  ensureStarted();
  if (killed_ || !playing_) return;
  double full = fullDuration();
  position_ += dt;
  if (full >= 0 && position_ >= full - kEndSlack) position_ = full;
  render(position_);
  if (killed_) return;
  fire(onUpdate_, "update callback");
  if (full >= 0 && position_ >= full && !killed_ && !complete_) finish();
}

void Tween::render(double position) {
  if (killed_) return;
  if (!targetAlive()) {
    kill();
    return;
  }
  int loop;
  float local;
  if (duration_ <= 0) {
    loop = loops_ < 0 ? 0 : loops_ - 1;
    local = 1;
  } else {
    loop = static_cast<int>(std::floor(position / duration_));
    double rest = position - loop * static_cast<double>(duration_);
    // The very end belongs to the last loop, not to a new one: duration 2, 3 loops and position 6
    // give loop 2 with rest 2, so progress 1.
    if (loops_ >= 0 && loop >= loops_) {
      loop = loops_ - 1;
      rest = duration_;
    }
    local = static_cast<float>(rest / duration_);
  }
  // Odd loops run in reverse, so a yoyo of 2 loops ends back at its start value.
  bool backwards = loopType_ == LoopType::Yoyo && (loop % 2) == 1;
  float eased = evaluateEase(ease_, backwards ? 1 - local : local);
  try {
    apply(eased, loop);
  } catch (const std::exception& e) {
    log::error("tween{}{} failed: {}", key_.empty() ? "" : " of ", key_, e.what());
    kill();
    return;
  }
  // Fires once for each loop boundary crossed, even when one step crosses several. The last loop's
  // callback comes from finish(): 3 loops give two here and one there.
  while (lastLoop_ < loop && !killed_) {
    ++lastLoop_;
    fire(onStepComplete_, "step callback");
  }
}

void Tween::ensureStarted() {
  if (started_ || killed_) return;
  // Set before anything else runs, so a callback that leads back here cannot start the tween
  // twice.
  started_ = true;
  // The manager hears of the start before startup() reads the start value.
  if (manager_ && hasTarget_ && !key_.empty()) manager_->tweenStarted(*this);
  if (!targetAlive()) {
    kill();
    return;
  }
  try {
    startup();
  } catch (const std::exception& e) {
    log::error("tween{}{} could not start: {}", key_.empty() ? "" : " of ", key_, e.what());
    kill();
    return;
  }
  fire(onStart_, "start callback");
}

void Tween::finish() {
  playing_ = false;
  complete_ = true;
  fire(onStepComplete_, "step callback");
  fire(onComplete_, "complete callback");
  // Runs after onComplete, so a restart() from that callback lasts only with auto-kill off.
  if (autoKill_) kill();
}

void Tween::fire(const std::function<void()>& f, const char* what) {
  if (!f) return;
  // An exception from a callback ends here in the log and does not stop the caller's update.
  try {
    f();
  } catch (const std::exception& e) {
    log::error("tween {} failed: {}", what, e.what());
  } catch (...) {
    log::error("tween {} failed: unknown exception", what);
  }
}

}  // namespace at
