/*
 * Keeps three lists of enabled components and advances them in each update. Components join in
 * onEnable() and leave in onDisable(); the lists own nothing, so a component must leave before it
 * is destroyed. Animators step first, then animations, then timelines, so the later kind wins when
 * two write the same transform.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/engine/Plugin.h"

namespace at {

namespace {
template <typename T>
void addOnce(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <typename T>
void removeAll(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
// Steps every live member; a member removed while others step (disabled by
// an event) is skipped.
template <typename T>
void stepAll(Engine& e, const std::vector<T*>& live, const char* what) {
  const TimeState& ts = e.time();
  // Iterates over a copy because step() can run events that change the list. A copied pointer is
  // looked up in the live list before it is used, since its object may be gone; a member added
  // meanwhile waits for the next update.
  for (T* x : std::vector<T*>(live)) {
    if (std::find(live.begin(), live.end(), x) == live.end() || !x->isActiveAndEnabled()) continue;
    double dt = x->useUnscaledTime ? ts.unscaledDeltaTime : ts.frameDeltaTime;
    e.guarded(x, what, [&] { x->step(dt); });
  }
}
}  // namespace

AnimationSystem& AnimationSystem::of(Engine& e) {
  if (auto* s = e.service<AnimationSystem>()) return *s;
  auto s = std::make_shared<AnimationSystem>();
  // update() reads engine_, so it is set before the engine is given the system.
  s->engine_ = &e;
  e.setService<AnimationSystem>(s);
  e.addSystem(s.get());
  return *s;
}

void AnimationSystem::update() {
  Engine& e = *engine_;
  stepAll(e, animators_, "animator");
  stepAll(e, animations_, "animation");
  stepAll(e, timelines_, "timeline");
}

void AnimationSystem::add(Animator* a) { addOnce(animators_, a); }
void AnimationSystem::remove(Animator* a) { removeAll(animators_, a); }
void AnimationSystem::add(Animation* a) { addOnce(animations_, a); }
void AnimationSystem::remove(Animation* a) { removeAll(animations_, a); }
void AnimationSystem::add(TimelinePlayer* t) { addOnce(timelines_, t); }
void AnimationSystem::remove(TimelinePlayer* t) { removeAll(timelines_, t); }

AT_PLUGIN(anim, 110, [](Engine& e) { AnimationSystem::of(e); })

}  // namespace at
