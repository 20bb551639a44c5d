#pragma once
// Feedback player: a list of feedbacks played together, each after its own
// delay: a camera shake (of the render camera, or of a given object), a
// haptic pulse (recorded by the Haptics service; a desktop has no motor), or
// a scene event (a flash, a sound...).
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(FeedbackType, CameraShake, Haptic, Event)

struct Feedback {
  FeedbackType type = FeedbackType::CameraShake;
  float delay = 0;
  float duration = 0.3f;
  float strength = 0.3f;       // shake: metres; haptic: intensity 0..1
  float rotationStrength = 0;  // shake: degrees
  float frequency = 25;        // shake swings per second
  Ref<GameObject> target;      // shake: empty = the main render camera
  SceneEvent event;
  static void describe(Type<Feedback>& t);
};

class FeedbackPlayer : public Component {
  AT_COMPONENT(FeedbackPlayer, Component)
 public:
  static void describe(Type<FeedbackPlayer>& t);

  std::vector<Feedback> feedbacks;
  bool useUnscaledTime = false;
  SceneEvent onPlay;

  // Plays every feedback (a second play while one runs starts another set).
  void play();
  // Stops pending feedbacks and running shakes started by this player.
  void stop();
  bool isPlaying() const;
  int timesPlayed() const { return timesPlayed_; }

  // One-off effects without a configured list.
  void playShake(float duration, float strength);
  void playHaptic(float intensity, float duration);

  void update() override;
  void onDisable() override;

 private:
  struct Pending {
    size_t index;
    double due;
  };
  void run(const Feedback& f);
  double now() const;

  std::vector<Pending> pending_;
  std::vector<int> shakes_;
  int timesPlayed_ = 0;
};

// Haptic pulses asked for by the game. Phones would drive the vibration
// motor; here they are only counted, so tests and scripts can see them.
class Haptics {
 public:
  static Haptics& of(Engine& e);
  void pulse(float intensity, float duration);
  int pulseCount() const { return count_; }
  float lastIntensity() const { return lastIntensity_; }
  float lastDuration() const { return lastDuration_; }

 private:
  int count_ = 0;
  float lastIntensity_ = 0;
  float lastDuration_ = 0;
};

}  // namespace at
