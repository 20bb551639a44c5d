#pragma once
// Tweens: values that move from where they are to an end value over a
// duration, after an optional delay, along an ease curve, with loops and
// callbacks. The tween manager (TweenManager.h) advances them every frame on
// game time, or on real time for tweens marked unscaled.
//
//   tween::to<float>([&] { return bar.fill; }, [&](float v) { bar.fill = v; }, 1.0f, 0.5f)
//       ->setTarget(&bar).setKey("fill").setEase(Ease::InBack).onComplete([] { ... });
//
// A tween may name a target object and a property key: a tween whose target
// is destroyed dies with it without touching the value again, all tweens of a
// target can be killed at once, and when a tween on a target+key starts
// (after its delay) the earlier standalone tween on the same target+key is
// killed, so the later one wins.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"

namespace at {

class Tween;
class Sequence;
class TweenManager;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

AT_ENUM_CLASS(LoopType, Restart, Yoyo)

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  explicit Tween(float duration);
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // ---- configuration (chainable) ----
  Tween& setDelay(float seconds);
  Tween& setEase(Ease ease);
  // loops: number of plays (1 = once), -1 plays forever.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  // Real time: runs while the time scale is 0 (pause menus).
  Tween& setUnscaled(bool unscaled = true);
  Tween& setTarget(Object* target);
  Tween& setKey(std::string key);
  Tween& setId(std::string id);
  // With auto-kill off a finished tween stays, paused at its end, so it can
  // be restarted or rewound (tween animation components use this).
  Tween& setAutoKill(bool autoKill);
  Tween& onStart(std::function<void()> f);
  Tween& onUpdate(std::function<void()> f);
  Tween& onStepComplete(std::function<void()> f);  // end of each loop
  Tween& onComplete(std::function<void()> f);
  Tween& onKill(std::function<void()> f);

  // ---- control ----
  void play();
  void pause();
  void togglePause();
  // Back to the start (keeping the start values first captured) and plays.
  void restart(bool includeDelay = true);
  // Back to the start value and paused.
  void rewind(bool includeDelay = true);
  // Jumps to the end value, runs onComplete and (with auto-kill) dies.
  void complete();
  // Stops for good; with complete=true jumps to the end first.
  void kill(bool complete = false);
  // Jumps to `position` seconds into the tween (loops included, delay not).
  void goTo(float position, bool andPlay = false);

  // ---- state ----
  bool isActive() const { return !killed_; }
  bool isPlaying() const { return playing_ && !killed_; }
  bool isComplete() const { return complete_; }
  bool hasStarted() const { return started_; }
  float duration() const { return duration_; }
  // Loops included; negative when it loops forever.
  float fullDuration() const;
  float delay() const { return delay_; }
  float elapsedDelay() const { return static_cast<float>(delayElapsed_); }
  float position() const { return static_cast<float>(position_); }
  int loops() const { return loops_; }
  int completedLoops() const;
  Ease ease() const { return ease_; }
  bool unscaled() const { return unscaled_; }
  bool autoKill() const { return autoKill_; }
  // The target (nullptr when none was given or it was destroyed).
  Object* target() const { return target_.get(); }
  bool hasTarget() const { return hasTarget_; }
  const std::string& key() const { return key_; }
  const std::string& id() const { return id_; }
  // The sequence this tween is nested in (nullptr when standalone).
  Sequence* parent() const { return parent_; }

  // Advances by dt seconds of its clock. The manager calls it for standalone
  // tweens; sequences drive their children through goTo instead.
  void advance(double dt);

 protected:
  // Called once, when the tween first starts after its delay: capture the
  // start value here.
  virtual void startup() {}
  // Writes the value for eased progress `t` (0 start, 1 end) of loop `loop`.
  virtual void apply(float t, int loop) = 0;
  // Called by rewind and restart; returns true when it put the value back
  // to the start itself.
  virtual bool onRewind() { return false; }
  // Whether the tween may still touch its value (target alive).
  bool targetAlive() const { return !hasTarget_ || target_.get() != nullptr; }
  // Linear progress of the loop that `position` falls in, yoyo applied.
  void render(double position);

 private:
  friend class TweenManager;
  friend class Sequence;
  void ensureStarted();
  void finish();
  void fire(const std::function<void()>& f, const char* what);

  float duration_ = 0;
  float delay_ = 0;
  double delayElapsed_ = 0;
  double position_ = 0;
  Ease ease_ = kDefaultEase;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  int lastLoop_ = 0;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool hasTarget_ = false;
  Ref<Object> target_;
  std::string key_;
  std::string id_;
  Sequence* parent_ = nullptr;
  TweenManager* manager_ = nullptr;
  long createdFrame_ = -1;
  unsigned long serial_ = 0;  // creation order, for later-wins
  std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

// Interpolation per value type: rotations take the shortest path.
inline float tweenLerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 tweenLerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
inline Vec3 tweenLerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec4 tweenLerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
inline Color tweenLerp(const Color& a, const Color& b, float t) { return Color::lerp(a, b, t); }
Quat tweenLerp(const Quat& a, const Quat& b, float t);
inline float tweenAdd(float a, float b) { return a + b; }
inline Vec2 tweenAdd(const Vec2& a, const Vec2& b) { return a + b; }
inline Vec3 tweenAdd(const Vec3& a, const Vec3& b) { return a + b; }
inline Vec4 tweenAdd(const Vec4& a, const Vec4& b) { return a + b; }
inline Color tweenAdd(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Quat tweenAdd(const Quat& a, const Quat& b) { return a * b; }

// A value reached through a getter and a setter, from its value at start
// (or a given start value) to an end value.
template <typename T>
class ValueTween : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  ValueTween(Getter get, Setter set, T end, float duration)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

  // The end value is the start value plus `end`.
  ValueTween& setRelative(bool relative = true) {
    relative_ = relative;
    return *this;
  }
  // Runs backwards: from the end value to the value at start.
  ValueTween& from() {
    from_ = true;
    return *this;
  }
  ValueTween& setStartValue(const T& start) {
    start_ = start;
    hasStart_ = true;
    return *this;
  }
  ValueTween& changeEndValue(const T& end) {
    end_ = end;
    if (hasStarted()) resolvedEnd_ = relative_ ? tweenAdd(start_, end) : end;
    return *this;
  }
  const T& startValue() const { return resolvedStart_; }
  const T& endValue() const { return resolvedEnd_; }

 protected:
  void startup() override {
    T current = hasStart_ ? start_ : get_();
    start_ = current;
    T end = relative_ ? tweenAdd(current, end_) : end_;
    resolvedStart_ = from_ ? end : current;
    resolvedEnd_ = from_ ? current : end;
    if (from_) set_(resolvedStart_);
  }
  void apply(float t, int) override { set_(tweenLerp(resolvedStart_, resolvedEnd_, t)); }

 private:
  Getter get_;
  Setter set_;
  T end_;
  T start_{};
  bool hasStart_ = false;
  bool relative_ = false;
  bool from_ = false;
  T resolvedStart_{};
  T resolvedEnd_{};
};

// Timing only (delayed calls, and sequence intervals).
class EmptyTween : public Tween {
 public:
  using Tween::Tween;

 protected:
  void apply(float, int) override {}
};

// A tween that runs a function of its progress each frame.
class FunctionTween : public Tween {
 public:
  FunctionTween(std::function<void(float)> f, float duration, std::function<void()> start = {})
      : Tween(duration), f_(std::move(f)), start_(std::move(start)) {}

 protected:
  void startup() override {
    if (start_) start_();
  }
  void apply(float t, int) override { f_(t); }

 private:
  std::function<void(float)> f_;
  std::function<void()> start_;
};

}  // namespace at
