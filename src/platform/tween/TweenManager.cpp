/*
 * Keeps the list of standalone tweens, advances them on every update, and lets callers kill,
 * pause, complete or query them by target, key or id. A tween enters through addTween and leaves
 * through adopt, or through purge once it is inactive or has a parent. Callbacks can call back in
 * here, so loops that act on tweens run over a copy or by index, and updating_ holds off removals
 * until the pass ends.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/engine/Plugin.h"

namespace at {

TweenManager& TweenManager::of(Engine& e) {
  if (auto* m = e.service<TweenManager>()) return *m;
  auto m = std::make_shared<TweenManager>();
  m->engine_ = &e;
  // The service holds the shared pointer that keeps the manager alive, as addSystem gets only a
  // raw one. engine_ is set before this because update() uses it unchecked.
  e.setService<TweenManager>(m);
  e.addSystem(m.get());
  return *m;
}

void TweenManager::addTween(const TweenPtr& t) {
  if (!t) return;
  t->manager_ = this;
  t->createdFrame_ = engine_ ? engine_->time().frameCount : 0;
  // Serials start at 1 and grow with each registration, so tweenStarted can tell which of two
  // tweens was made later.
  t->serial_ = ++serial_;
  tweens_.push_back(t);
}

void TweenManager::adopt(const TweenPtr& t) {
  // Erasing in mid-pass would shift the entries under the index in update() and skip a tween.
  if (updating_) return;  // the update pass skips nested tweens and purges them
  tweens_.erase(std::remove(tweens_.begin(), tweens_.end(), t), tweens_.end());
}

void TweenManager::update() {
  const TimeState& ts = engine_->time();
  updating_ = true;
  // Index loop: callbacks may add tweens, which join this pass (they were
  // created this frame, so they only start).
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenPtr t = tweens_[i];
    if (!t->isActive() || t->parent_) continue;
    // A tween created in frame 100 gets 0 for the rest of that frame and its first real step in
    // frame 101.
    double dt =
        t->createdFrame_ >= ts.frameCount ? 0 : (t->unscaled_ ? ts.unscaledDeltaTime : ts.frameDeltaTime);
    t->advance(dt);
  }
  updating_ = false;
  purge();
}

void TweenManager::purge() {
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const TweenPtr& t) { return !t->isActive() || t->parent_; }),
                tweens_.end());
}

void TweenManager::onSceneChanged() {
  // Tweens of objects that went with the old scene die now rather than at
  // their next update.
  for (auto& t : std::vector<TweenPtr>(tweens_))
    if (t->isActive() && t->hasTarget() && !t->target()) t->kill();
  if (!updating_) purge();
}

namespace {
// Visits a copy, so act may change the list. The checks run as each tween is reached, so one that
// an earlier act killed is neither acted on nor counted.
template <typename F>
int forEach(const std::vector<TweenPtr>& list, F&& pred, const std::function<void(Tween&)>& act) {
  int n = 0;
  for (auto& t : std::vector<TweenPtr>(list))
    if (t->isActive() && !t->parent() && pred(*t)) {
      act(*t);
      ++n;
    }
  return n;
}
}  // namespace

int TweenManager::kill(const Object* target, bool complete) {
  // A null target would equal target() of tweens whose object is gone, so it matches nothing
  // instead.
  if (!target) return 0;
  return forEach(
      tweens_, [&](Tween& t) { return t.target() == target; }, [&](Tween& t) { t.kill(complete); });
}

int TweenManager::kill(const Object* target, std::string_view key, bool complete) {
  if (!target) return 0;
  return forEach(
      tweens_, [&](Tween& t) { return t.target() == target && t.key() == key; },
      [&](Tween& t) { t.kill(complete); });
}

int TweenManager::killById(std::string_view id, bool complete) {
  if (id.empty()) return 0;
  return forEach(
      tweens_, [&](Tween& t) { return t.id() == id; }, [&](Tween& t) { t.kill(complete); });
}

int TweenManager::killAll(bool complete) {
  return forEach(
      tweens_, [](Tween&) { return true; }, [&](Tween& t) { t.kill(complete); });
}

int TweenManager::complete(const Object* target) {
  if (!target) return 0;
  return forEach(
      tweens_, [&](Tween& t) { return t.target() == target; }, [](Tween& t) { t.complete(); });
}

int TweenManager::pause(const Object* target) {
  if (!target) return 0;
  return forEach(
      tweens_, [&](Tween& t) { return t.target() == target; }, [](Tween& t) { t.pause(); });
}

int TweenManager::play(const Object* target) {
  if (!target) return 0;
  return forEach(
      tweens_, [&](Tween& t) { return t.target() == target; }, [](Tween& t) { t.play(); });
}

bool TweenManager::isTweening(const Object* target) const {
  if (!target) return false;
  for (auto& t : tweens_)
    if (t->isActive() && !t->parent() && t->isPlaying() && t->target() == target) return true;
  return false;
}

bool TweenManager::isTweening(const Object* target, std::string_view key) const {
  if (!target) return false;
  for (auto& t : tweens_)
    if (t->isActive() && !t->parent() && t->isPlaying() && t->target() == target && t->key() == key)
      return true;
  return false;
}

std::vector<TweenPtr> TweenManager::tweensOf(const Object* target) const {
  std::vector<TweenPtr> out;
  if (!target) return out;
  for (auto& t : tweens_)
    if (t->isActive() && !t->parent() && t->target() == target) out.push_back(t);
  return out;
}

size_t TweenManager::activeCount() const {
  size_t n = 0;
  for (auto& t : tweens_)
    if (t->isActive() && !t->parent()) ++n;
  return n;
}

void TweenManager::tweenStarted(Tween& started) {
  // Climbs to the outermost parent so that a tween nested in a sequence does not kill the sequence
  // that holds it.
  Tween* root = &started;
  while (root->parent()) root = root->parent();
  // For two tweens on the same target and key: if 3 starts while 5 waits in its delay, 5 is spared
  // and kills 3 when it starts itself. If 5 is already running when 3 leaves a longer delay, 3
  // kills 5.
  for (auto& t : std::vector<TweenPtr>(tweens_)) {
    if (t.get() == &started || t.get() == root || !t->isActive() || t->parent()) continue;
    // A tween made after this one that is still in its delay will win
    // later, when it starts.
    if (!t->hasStarted() && t->serial_ > started.serial_) continue;
    if (t->hasTarget() && t->target() == started.target() && t->key() == started.key()) t->kill();
  }
}

AT_PLUGIN(tween, 100, [](Engine& e) { TweenManager::of(e); })

}  // namespace at
