/*
 * Plays a list of effects, each at once or after its own delay. play() runs the undelayed ones and
 * queues the rest by index with a due time; update() takes the due ones off the queue and hands
 * them to run(), which starts a camera shake, a haptic pulse or an event. Ids of started shakes
 * stay in shakes_ so that stop() and isPlaying() can ask the camera system about them.
 */
#include "platform/feedback/FeedbackPlayer.h"

#include <algorithm>

#include "platform/camera/CameraSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"

namespace at {

void Feedback::describe(Type<Feedback>& t) {
  t.name("Feedback")
      .field("type", &Feedback::type)
      .field("delay", &Feedback::delay)
      .field("duration", &Feedback::duration)
      .field("strength", &Feedback::strength)
      .field("rotationStrength", &Feedback::rotationStrength)
      .field("frequency", &Feedback::frequency)
      .field("target", &Feedback::target)
      .field("event", &Feedback::event);
}

AT_REGISTER(FeedbackPlayer)
void FeedbackPlayer::describe(Type<FeedbackPlayer>& t) {
  t.field("feedbacks", &FeedbackPlayer::feedbacks)
      .field("useUnscaledTime", &FeedbackPlayer::useUnscaledTime)
      .field("onPlay", &FeedbackPlayer::onPlay)
      .op("play", &FeedbackPlayer::play)
      .op("PlayFeedbacks", &FeedbackPlayer::play)
      .op("stop", &FeedbackPlayer::stop)
      .op("isPlaying", &FeedbackPlayer::isPlaying);
}

double FeedbackPlayer::now() const {
  const TimeState& ts = engine().time();
  // frameTime rather than time, which is the fixed time inside fixed updates; a play() from there
  // would otherwise queue against a different clock than update() reads.
  return useUnscaledTime ? ts.unscaledTime : ts.frameTime;
}

void FeedbackPlayer::play() {
  ++timesPlayed_;
  onPlay.invoke();
  // Read once, so all delays count from the same moment. Playing again does not clear pending_, so
  // two runs can overlap.
  const double t = now();
  for (size_t i = 0; i < feedbacks.size(); ++i) {
    if (feedbacks[i].delay <= 0)
      run(feedbacks[i]);
    else
      pending_.push_back({i, t + feedbacks[i].delay});
  }
}

void FeedbackPlayer::update() {
  if (pending_.empty()) return;
  const double t = now();
  // Due ones run in order; running one may play or stop this player again.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= t + 1e-9) {
      due.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // feedbacks may have shrunk since the index was queued, so it is checked before use.
  for (const auto& p : due)
    if (p.index < feedbacks.size()) run(feedbacks[p.index]);
}

void FeedbackPlayer::run(const Feedback& f) {
  auto& cams = CameraSystem::current();
  // Drops ids of shakes that have ended, so the list does not grow with every play.
  std::erase_if(shakes_, [&](int id) { return !cams.isShakeRunning(id); });
  switch (f.type) {
    case FeedbackType::CameraShake: {
      ShakeSpec shakeSpec;
      shakeSpec.duration = f.duration;
      shakeSpec.strength = f.strength;
      shakeSpec.rotationStrength = f.rotationStrength;
      shakeSpec.frequency = f.frequency;
      shakeSpec.useUnscaledTime = useUnscaledTime;
      GameObject* target = f.target.get();
      shakes_.push_back(cams.shake(target, shakeSpec));
      break;
    }
    case FeedbackType::Haptic:
      Haptics::of(engine()).pulse(f.strength, f.duration);
      break;
    case FeedbackType::Event:
      f.event.invoke();
      break;
  }
}

void FeedbackPlayer::stop() {
  pending_.clear();
  auto& cams = CameraSystem::current();
  for (int id : shakes_) cams.stopShake(id);
  shakes_.clear();
}

bool FeedbackPlayer::isPlaying() const {
  if (!pending_.empty()) return true;
  auto& cams = CameraSystem::current();
  for (int id : shakes_)
    if (cams.isShakeRunning(id)) return true;
  return false;
}

void FeedbackPlayer::playShake(float duration, float strength) {
  ShakeSpec shakeSpec;
  shakeSpec.duration = duration;
  shakeSpec.strength = strength;
  shakeSpec.useUnscaledTime = useUnscaledTime;
  shakes_.push_back(CameraSystem::current().shake(nullptr, shakeSpec));
}

void FeedbackPlayer::playHaptic(float intensity, float duration) {
  Haptics::of(engine()).pulse(intensity, duration);
}

// Only waiting effects are dropped; shakes already started are not stopped here, and their ids are
// kept for a later stop().
void FeedbackPlayer::onDisable() { pending_.clear(); }

Haptics& Haptics::of(Engine& e) {
  if (auto* h = e.service<Haptics>()) return *h;
  auto h = std::make_shared<Haptics>();
  e.setService<Haptics>(h);
  return *h;
}

void Haptics::pulse(float intensity, float duration) {
  // A desktop has no vibration motor; the pulse is only counted.
  ++count_;
  lastIntensity_ = intensity;
  lastDuration_ = duration;
}

// Creates the service when the plugin is set up; of() would otherwise do so on first use.
AT_PLUGIN(feedback, 210, [](Engine& e) { Haptics::of(e); })

}  // namespace at
