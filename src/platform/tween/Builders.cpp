// The tween builders of namespace at::tween: transform tweens, shakes,
// punches, sequences and delayed calls.
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"

namespace at {
namespace {

constexpr float kPi = 3.14159265358979f;

TweenManager& manager() { return TweenManager::current(); }

// Ties a value tween to one property of a transform. The target and key are set before the manager
// gets the tween, and they are how kill finds it later. The callers' get and set hold a bare
// pointer, so the transform must outlive the tween's updates.
template <typename T>
std::shared_ptr<ValueTween<T>> onTransform(Transform& tr, const char* key, std::function<T()> get,
                                           std::function<void(const T&)> set, const T& end, float duration) {
  auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
  t->setTarget(&tr.gameObject()).setKey(key);
  return manager().add(t);
}

// A unit vector at random, from the engine's seeded generator.
Vec3 randomDirection() {
  // Draws points in a cube and keeps those inside the unit ball, since the corners would otherwise
  // favour diagonal directions. Points within 0.1 of the centre are dropped before the division.
  // About half of the draws pass, so the fallback after 16 tries is rare.
  for (int i = 0; i < 16; ++i) {
    Vec3 v(engine().randomRange(-1.0f, 1.0f), engine().randomRange(-1.0f, 1.0f),
           engine().randomRange(-1.0f, 1.0f));
    float l = glm::length(v);
    if (l > 0.1f && l <= 1) return v / l;
  }
  return Vec3(0, 1, 0);
}

// `dir` turned by a random angle of at most `degrees` about a random axis
// across it.
Vec3 jitter(const Vec3& dir, float degrees) {
  // Returns before any random draw, so a shake without randomness takes nothing from the generator
  // here.
  if (degrees <= 0) return dir;
  Vec3 axis = glm::cross(dir, randomDirection());
  // A random direction nearly parallel to dir gives no usable axis, so up is tried instead. If dir
  // is itself vertical that fails too, and X is then square to it.
  if (glm::length(axis) < 1e-4f) axis = glm::cross(dir, Vec3(0, 1, 0));
  if (glm::length(axis) < 1e-4f) axis = Vec3(1, 0, 0);
  float a = engine().randomRange(-degrees, degrees);
  return glm::normalize(angleAxis(a, glm::normalize(axis)) * dir);
}

enum class Channel { Position, Rotation, Scale };

Vec3 readChannel(Transform& tr, Channel c) {
  switch (c) {
    case Channel::Position:
      return tr.localPosition();
    case Channel::Rotation:
      return Vec3(0);  // rotations shake on top of the start rotation
    case Channel::Scale:
      return tr.localScale();
  }
  return Vec3(0);
}

// Offsets laid over a transform's local position, rotation or scale, from
// the value at start; the offset curve ends at zero so the value ends where
// it began.
class OffsetTween : public Tween {
 public:
  OffsetTween(Transform& tr, Channel ch, float duration) : Tween(duration), tr_(&tr), ch_(ch) {}

 protected:
  void startup() override {
    // Read at startup rather than in the constructor, so a change made to the transform while the
    // tween waits becomes part of the base. build() runs last and can rely on the base values.
    base_ = readChannel(*tr_, ch_);
    baseRotation_ = tr_->localRotation();
    build();
  }
  void apply(float t, int) override {
    // Each step writes the stored base plus the offset, never the current value plus the offset,
    // so steps do not pile up. Anything else written to the same channel during the tween is
    // overwritten.
    Vec3 off = offset(t);
    switch (ch_) {
      case Channel::Position:
        tr_->setLocalPosition(base_ + off);
        break;
      case Channel::Rotation:
        // Multiplied on the right, so the offset turns about the axes of the start rotation, not
        // those of the parent.
        tr_->setLocalRotation(baseRotation_ * quatFromEuler(off));
        break;
      case Channel::Scale:
        tr_->setLocalScale(base_ + off);
        break;
    }
  }
  virtual void build() {}
  virtual Vec3 offset(float t) const = 0;

  Transform* tr_;
  Channel ch_;
  Vec3 base_{0};
  Quat baseRotation_{1, 0, 0, 0};
};

// Swings between random points that are chosen once in build(), then joined by straight lines in
// offset().
class ShakeTween : public OffsetTween {
 public:
  ShakeTween(Transform& tr, Channel ch, float duration, Vec3 strength, int vibrato, float randomness,
             bool fadeOut)
      : OffsetTween(tr, ch, duration),
        strength_(strength),
        vibrato_(vibrato),
        randomness_(randomness),
        fadeOut_(fadeOut) {}

 protected:
  void build() override {
    // Vibrato is points per second: 10 over 0.5 s gives 5 points. At least 2 are made, because n -
    // 1 is a divisor below and the last point is kept for the return to zero.
    const auto n =
        static_cast<std::size_t>(std::max(2L, std::lround(static_cast<float>(vibrato_) * duration())));
    points_.assign(n, Vec3(0));
    Vec3 dir = randomDirection();
    // Stops one short of the end: the last point keeps the zero from assign, which brings the
    // transform back to its base.
    for (std::size_t i = 0; i < n - 1; ++i) {
      // With n = 5 the fading factors are 1, 0.75, 0.5 and 0.25.
      float k = fadeOut_ ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : 1.0f;
      points_[i] = dir * strength_ * k;
      dir = jitter(-dir, randomness_);  // swing back the other way, roughly
    }
  }
  Vec3 offset(float t) const override {
    if (points_.empty()) return Vec3(0);
    // Clamped so that an ease running outside 0 to 1 cannot index past the points. With 5 points,
    // t = 0.5 gives seg 2.5, halfway from points_[1] to points_[2].
    float seg = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(points_.size());
    // At t = 1 seg equals the point count; the min keeps i on the last point and f becomes 1, so
    // the offset is exactly that point.
    size_t i = std::min(points_.size() - 1, static_cast<size_t>(seg));
    float f = seg - static_cast<float>(i);
    Vec3 from = i == 0 ? Vec3(0) : points_[i - 1];
    return from + (points_[i] - from) * f;
  }

 private:
  Vec3 strength_;
  int vibrato_;
  float randomness_;
  bool fadeOut_;
  std::vector<Vec3> points_;
};

class PunchTween : public OffsetTween {
 public:
  PunchTween(Transform& tr, Channel ch, Vec3 punch, float duration, int vibrato, float elasticity)
      : OffsetTween(tr, ch, duration),
        punch_(punch),
        vibrato_(vibrato),
        elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
    // The curve in offset() has its own shape and decay, so t should run evenly through it.
    setEase(Ease::Linear);
  }

 protected:
  Vec3 offset(float t) const override {
    // Half-waves of a sine, shrinking to nothing; the swings past the start
    // are scaled by the elasticity.
    float halfWaves = std::max(1.0f, static_cast<float>(vibrato_) * duration());
    // With vibrato 10 over 0.5 s there are 5 half-waves. At t = 0.1 the sine is 1 and the offset
    // is 0.9 of the punch; at t = 0.3 it is -1, which an elasticity of 0.5 turns into -0.35 of the
    // punch.
    float s = std::sin(std::clamp(t, 0.0f, 1.0f) * halfWaves * kPi);
    if (s < 0) s *= elasticity_;
    // The factor 1 - t makes the offset zero at the end even when the number of half-waves is not
    // whole.
    return punch_ * (s * (1 - t));
  }

 private:
  Vec3 punch_;
  int vibrato_;
  float elasticity_;
};

// Turns a transform towards a fixed point. The end rotation given to the base constructor only
// fills the place until startup() works out the real one.
class LookAtTween : public ValueTween<Quat> {
 public:
  LookAtTween(Transform& tr, Vec3 point, Vec3 up, float duration)
      : ValueTween<Quat>([p = &tr] { return p->rotation(); }, [p = &tr](const Quat& q) { p->setRotation(q); },
                         tr.rotation(), duration),
        tr_(&tr),
        point_(point),
        up_(up) {}

 protected:
  void startup() override {
    // Measured from where the transform stands at startup, so a move made before then counts,
    // while one made during the turn does not change the end.
    Vec3 d = point_ - tr_->position();
    // A point at the transform's own position gives no direction to look in, so the current
    // rotation becomes the end and nothing turns.
    if (glm::length(d) > 1e-6f)
      changeEndValue(lookRotation(d, up_));
    else
      changeEndValue(tr_->rotation());
    ValueTween<Quat>::startup();
  }

 private:
  Transform* tr_;
  Vec3 point_;
  Vec3 up_;
};

}  // namespace

namespace tween {

// Works in world space under the key "position", while localMove uses "localPosition"; a kill by
// key has to name the one that was used.
std::shared_ptr<ValueTween<Vec3>> move(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return onTransform<Vec3>(
      t, "position", [p] { return p->position(); }, [p](const Vec3& v) { p->setPosition(v); }, end, duration);
}

std::shared_ptr<ValueTween<Vec3>> localMove(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return onTransform<Vec3>(
      t, "localPosition", [p] { return p->localPosition(); }, [p](const Vec3& v) { p->setLocalPosition(v); },
      end, duration);
}

std::shared_ptr<ValueTween<Quat>> rotate(Transform& t, const Quat& end, float duration) {
  Transform* p = &t;
  return onTransform<Quat>(
      t, "rotation", [p] { return p->rotation(); }, [p](const Quat& q) { p->setRotation(q); }, end, duration);
}

// The angles become one orientation before the tween starts, so 360 degrees about an axis is the
// same end as 0. Use localRotateBy for whole turns.
std::shared_ptr<ValueTween<Quat>> rotate(Transform& t, const Vec3& endEuler, float duration) {
  return rotate(t, quatFromEuler(endEuler), duration);
}

std::shared_ptr<ValueTween<Quat>> localRotate(Transform& t, const Quat& end, float duration) {
  Transform* p = &t;
  return onTransform<Quat>(
      t, "localRotation", [p] { return p->localRotation(); }, [p](const Quat& q) { p->setLocalRotation(q); },
      end, duration);
}

std::shared_ptr<ValueTween<Quat>> localRotate(Transform& t, const Vec3& endEuler, float duration) {
  return localRotate(t, quatFromEuler(endEuler), duration);
}

TweenPtr localRotateBy(Transform& t, const Vec3& eulerDelta, float duration) {
  Transform* p = &t;
  // Shared by both lambdas: the last one stores the rotation afresh, and the stepping one builds
  // on that copy. A captured plain value would leave each with its own.
  auto start = std::make_shared<Quat>(t.localRotation());
  auto tw = std::make_shared<FunctionTween>(
      [p, start, eulerDelta](float k) {
        // Yaw, pitch and roll each turned through their whole angle, so a
        // 360 degree delta is a full turn rather than none.
        Vec3 e = eulerDelta * k;
        // Computed from the start rotation each time, so rounding does not build up. A yaw delta
        // of 360 at k = 0.25 stands at 90 degrees.
        p->setLocalRotation(*start * angleAxis(e.y, Vec3(0, 1, 0)) * angleAxis(e.x, Vec3(1, 0, 0)) *
                            angleAxis(e.z, Vec3(0, 0, 1)));
      },
      duration, [p, start] { *start = p->localRotation(); });
  tw->setTarget(&t.gameObject()).setKey("localRotation");
  return manager().add(tw);
}

std::shared_ptr<ValueTween<Vec3>> scale(Transform& t, const Vec3& end, float duration) {
  Transform* p = &t;
  return onTransform<Vec3>(
      t, "localScale", [p] { return p->localScale(); }, [p](const Vec3& v) { p->setLocalScale(v); }, end,
      duration);
}

std::shared_ptr<ValueTween<Vec3>> scale(Transform& t, float end, float duration) {
  return scale(t, Vec3(end), duration);
}

TweenPtr lookAt(Transform& t, const Vec3& point, float duration, const Vec3& up) {
  auto tw = std::make_shared<LookAtTween>(t, point, up, duration);
  // Same key as the world-space rotate, since both drive the world rotation.
  tw->setTarget(&t.gameObject()).setKey("rotation");
  return manager().add(tw);
}

namespace {
// Shakes and punches carry the same keys as the plain local tweens, so "localScale" names a
// scale(), a shakeScale() and a punchScale() alike.
TweenPtr offsetTween(Transform& t, const char* key, const std::shared_ptr<Tween>& tw) {
  tw->setTarget(&t.gameObject()).setKey(key);
  return manager().add(tw);
}
}  // namespace

TweenPtr shakeScale(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
  return offsetTween(
      t, "localScale",
      std::make_shared<ShakeTween>(t, Channel::Scale, duration, strength, vibrato, randomness, fadeOut));
}

TweenPtr shakeScale(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
  return shakeScale(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

TweenPtr shakePosition(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                       bool fadeOut) {
  return offsetTween(
      t, "localPosition",
      std::make_shared<ShakeTween>(t, Channel::Position, duration, strength, vibrato, randomness, fadeOut));
}

TweenPtr shakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                       bool fadeOut) {
  return offsetTween(
      t, "localRotation",
      std::make_shared<ShakeTween>(t, Channel::Rotation, duration, strength, vibrato, randomness, fadeOut));
}

TweenPtr punchScale(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
  return offsetTween(t, "localScale",
                     std::make_shared<PunchTween>(t, Channel::Scale, punch, duration, vibrato, elasticity));
}

TweenPtr punchPosition(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
  return offsetTween(
      t, "localPosition",
      std::make_shared<PunchTween>(t, Channel::Position, punch, duration, vibrato, elasticity));
}

TweenPtr punchRotation(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
  return offsetTween(
      t, "localRotation",
      std::make_shared<PunchTween>(t, Channel::Rotation, punch, duration, vibrato, elasticity));
}

// The sequence is handed to the manager while still empty.
SequencePtr sequence() { return manager().add(std::make_shared<Sequence>()); }

TweenPtr delayedCall(float delay, std::function<void()> f) {
  // The tween has no length, so the delay is the whole wait before f runs. No target is set here;
  // a caller who wants to kill the call by target must set one on the result.
  auto t = std::make_shared<EmptyTween>(0.0f);
  t->setDelay(delay).onComplete(std::move(f));
  return manager().add(t);
}

// These act on the manager that is current at the time of the call, which need not be the one a
// tween was added to.
int kill(const Object* target, bool complete) { return manager().kill(target, complete); }
int kill(const Object* target, std::string_view key, bool complete) {
  return manager().kill(target, key, complete);
}
int killAll(bool complete) { return manager().killAll(complete); }
bool isTweening(const Object* target) { return manager().isTweening(target); }

}  // namespace tween
}  // namespace at
