#pragma once
// The tween manager: a platform system that advances every standalone tween
// once per frame, after the components' updates, on game time (or real time
// for unscaled tweens). Tweens created during a frame's updates start
// counting in the next frame; a zero-length tween is applied at once.
//
// Builders for the usual cases live in namespace at::tween below.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/System.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace at {

class TweenManager : public System {
 public:
  // The engine's tween manager; installed on first use when the plugin was
  // not installed.
  static TweenManager& of(Engine& e);
  static TweenManager& current() { return of(engine()); }

  SystemOrder order() const override { return SystemOrder::Tweens; }
  const char* systemName() const override { return "tweens"; }
  void update() override;
  void onSceneChanged() override;

  // Registers a new standalone tween (it plays from the next update).
  template <typename T>
  std::shared_ptr<T> add(std::shared_ptr<T> t) {
    addTween(t);
    return t;
  }
  void addTween(const TweenPtr& t);
  // Takes a tween out of the standalone list (it joined a sequence).
  void adopt(const TweenPtr& t);

  // Kill/complete/pause/play every standalone tween of a target (or of a
  // target+key). Return how many tweens were affected.
  int kill(const Object* target, bool complete = false);
  int kill(const Object* target, std::string_view key, bool complete = false);
  // A key written as a literal would otherwise take the overload above and
  // turn into complete = true, killing and completing every tween of the target.
  int kill(const Object* target, const char* key, bool complete = false) {
    return kill(target, std::string_view(key), complete);
  }
  int killById(std::string_view id, bool complete = false);
  int killAll(bool complete = false);
  int complete(const Object* target);
  int pause(const Object* target);
  int play(const Object* target);
  bool isTweening(const Object* target) const;
  bool isTweening(const Object* target, std::string_view key) const;
  std::vector<TweenPtr> tweensOf(const Object* target) const;
  size_t activeCount() const;

  // Called by a tween when it starts after its delay: the earlier standalone
  // tween on the same target+key dies.
  void tweenStarted(Tween& t);

 private:
  void purge();

  Engine* engine_ = nullptr;
  std::vector<TweenPtr> tweens_;
  bool updating_ = false;
  unsigned long serial_ = 0;
};

// Builders. Each registers the tween with the current engine's manager and
// returns it for further configuration.
namespace tween {

template <typename T>
std::shared_ptr<ValueTween<T>> to(std::function<T()> get, std::function<void(const T&)> set, T end,
                                  float duration) {
  return TweenManager::current().add(
      std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration));
}
// Of a property of `target` (kill-by-target and later-wins use target+key).
template <typename T>
std::shared_ptr<ValueTween<T>> to(Object* target, std::string key, std::function<T()> get,
                                  std::function<void(const T&)> set, T end, float duration) {
  auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
  t->setTarget(target).setKey(std::move(key));
  return TweenManager::current().add(t);
}

// Transform tweens; the target is the transform's object, the keys are
// "position", "localPosition", "rotation", "localRotation", "localScale".
std::shared_ptr<ValueTween<Vec3>> move(Transform& t, const Vec3& end, float duration);
std::shared_ptr<ValueTween<Vec3>> localMove(Transform& t, const Vec3& end, float duration);
// Shortest-path rotations, to a rotation or to Euler angles (degrees).
std::shared_ptr<ValueTween<Quat>> rotate(Transform& t, const Quat& end, float duration);
std::shared_ptr<ValueTween<Quat>> rotate(Transform& t, const Vec3& endEuler, float duration);
std::shared_ptr<ValueTween<Quat>> localRotate(Transform& t, const Quat& end, float duration);
std::shared_ptr<ValueTween<Quat>> localRotate(Transform& t, const Vec3& endEuler, float duration);
// Adds Euler angles about the transform's own axes, turning through the
// whole angle (a 360 flip turns once round).
TweenPtr localRotateBy(Transform& t, const Vec3& eulerDelta, float duration);
std::shared_ptr<ValueTween<Vec3>> scale(Transform& t, const Vec3& end, float duration);
std::shared_ptr<ValueTween<Vec3>> scale(Transform& t, float end, float duration);
// Turns to look at a world point (key "rotation").
TweenPtr lookAt(Transform& t, const Vec3& point, float duration, const Vec3& up = Vec3(0, 1, 0));

// Shakes: random offsets `vibrato` times a second, `randomness` degrees of
// direction change between them, shrinking to nothing when fadeOut is on;
// the value ends where it started.
TweenPtr shakeScale(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
TweenPtr shakeScale(Transform& t, float duration, float strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
TweenPtr shakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);
TweenPtr shakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);
// Punches: a push towards `punch` that springs back, `vibrato` swings a
// second; elasticity 0..1 is how far it swings back past the start.
TweenPtr punchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr punchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                       float elasticity = 1);
TweenPtr punchRotation(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                       float elasticity = 1);

SequencePtr sequence();
// Runs `f` after `delay` seconds (game time unless made unscaled).
TweenPtr delayedCall(float delay, std::function<void()> f);

// Shortcuts on the current manager.
int kill(const Object* target, bool complete = false);
int kill(const Object* target, std::string_view key, bool complete = false);
// A key written as a literal ("volume") is a key, not complete = true.
inline int kill(const Object* target, const char* key, bool complete = false) {
  return kill(target, std::string_view(key), complete);
}
int killAll(bool complete = false);
bool isTweening(const Object* target);

}  // namespace tween
}  // namespace at
