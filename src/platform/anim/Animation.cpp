/*
 * Plays one named clip at a time on the component's object. play() picks a clip, poses its first
 * frame and runs the events at time 0; after that the animation system calls step() while the
 * component is enabled, which moves time_ on, poses and runs the events passed. The current clip
 * is held by name and looked up again on use, so changing clips between calls leaves no dangling
 * pointer. pause() keeps time_, stop() sets it to 0 without posing.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(Animation)
void Animation::describe(Type<Animation>& t) {
  // Play binds to opPlay because play() is overloaded; the cast picks the isPlaying() without a
  // name for the same reason.
  t.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("speed", &Animation::speed)
      .field("useUnscaledTime", &Animation::useUnscaledTime)
      .op("Play", &Animation::opPlay)
      .op("Stop", &Animation::stop)
      .op("Rewind", &Animation::rewind)
      .op("JumpToEnd", &Animation::jumpToEnd)
      .op("isPlaying", static_cast<bool (Animation::*)() const>(&Animation::isPlaying));
}

void Animation::start() {
  if (playAutomatically && !playing_ && !clips.empty()) play();
}

void Animation::onEnable() { AnimationSystem::current().add(this); }
void Animation::onDisable() { AnimationSystem::current().remove(this); }

const AnimationClip* Animation::findClip(const std::string& name) const {
  for (const auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool Animation::play() {
  if (!clip.empty()) return play(clip);
  if (clips.empty()) {
    log::error("Animation on {}: no clips to play", gameObject().path());
    return false;
  }
  return play(clips.front().name);
}

bool Animation::play(const std::string& name) {
  const AnimationClip* c = findClip(name);
  if (!c) {
    log::error("Animation on {}: no clip \"{}\"", gameObject().path(), name);
    return false;
  }
  current_ = name;
  time_ = 0;
  playing_ = true;
  // step() runs only events later than the time it starts from, so the events at 0 have to run
  // here; -1 lets them in.
  c->sample(gameObject(), 0);
  c->fireEvents(-1, 0);
  return true;
}

void Animation::stop() {
  playing_ = false;
  time_ = 0;
}

void Animation::pause() { playing_ = false; }

void Animation::resume() {
  if (findClip(current_)) playing_ = true;
}

void Animation::setTime(float t) {
  time_ = t;
  if (const AnimationClip* c = findClip(current_)) c->sample(gameObject(), t);
}

void Animation::sample(const std::string& name, float t) {
  const AnimationClip* c = findClip(name.empty() ? current_ : name);
  if (!c) {
    log::error("Animation on {}: no clip \"{}\" to sample", gameObject().path(),
               name.empty() ? current_ : name);
    return;
  }
  c->sample(gameObject(), t);
}

void Animation::rewind() { setTime(0); }

void Animation::jumpToEnd() {
  const AnimationClip* c = findClip(current_);
  if (!c) return;
  setTime(c->duration());
  if (!c->loop) playing_ = false;
}

void Animation::setClipSpeed(const std::string& name, float s) {
  for (auto& [n, v] : speeds_)
    if (n == name) {
      v = s;
      return;
    }
  speeds_.emplace_back(name, s);
}

float Animation::clipSpeed(const std::string& name) const {
  for (const auto& [n, v] : speeds_)
    if (n == name) return v;
  return 1;
}

void Animation::step(double dt) {
  if (!playing_) return;
  const AnimationClip* c = findClip(current_);
  if (!c) {
    playing_ = false;
    return;
  }
  float before = time_;
  // Not wrapped for a looping clip, because fireEventsBetween() needs the running time to see
  // where laps end. A dt of 0.1 at speed 2 and clip speed 0.5 adds 0.1.
  time_ += static_cast<float>(dt) * speed * clipSpeed(current_);
  float d = c->duration();
  // playing_ is cleared before the last events run, so a handler that calls play() here starts a
  // clip that stays playing.
  if (!c->loop && time_ >= d) {
    time_ = d;
    playing_ = false;
  }
  c->sample(gameObject(), time_);
  c->fireEventsBetween(before, time_);
}

}  // namespace at
