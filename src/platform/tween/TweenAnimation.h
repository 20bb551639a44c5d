#pragma once
// Tween animations configured in scene files: one tween per component, with
// an id so that game code can play, pause or restart every animation of an
// object (and its children) that carries that id.
//
//   { "type": "TweenAnimation", "id": "psf11", "animationType": "LocalMove",
//     "endValue": [0, 120, 0], "duration": 0.4, "ease": "OutBack", "autoPlay": false }
//
// Fade, Color and FillAmount work on the first component of the target object
// that has the field: "alpha" (float) or "color" (colour) for Fade, "color"
// for Color, "fillAmount" for FillAmount. Float tweens any float field named
// by `property` as "Type.field" (for example "Light.intensity").
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/tween/Tween.h"

namespace at {

AT_ENUM_CLASS(TweenAnimationType, Move, LocalMove, Rotate, LocalRotate, Scale, Fade, Color, FillAmount, Float,
              PunchPosition, PunchRotation, PunchScale, ShakePosition, ShakeRotation, ShakeScale)

class TweenAnimation : public Component {
  AT_COMPONENT(TweenAnimation, Component)
 public:
  static void describe(Type<TweenAnimation>& t);

  // ---- configuration ----
  std::string id;
  TweenAnimationType animationType = TweenAnimationType::LocalMove;
  Ref<GameObject> target;  // empty: this object
  std::string property;    // "Type.field" for Float
  Vec3 endValue{0, 0, 0};  // position, Euler angles, scale; punch/shake strength
  float endFloat = 0;      // fade alpha, fill amount, float value; uniform scale when scaleUniform
  Color endColor{1, 1, 1, 1};
  bool scaleUniform = false;  // Scale to endFloat on every axis
  bool isRelative = false;    // end = start + end value
  bool isFrom = false;        // from the end value back to the value at start
  float duration = 1;
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  bool autoPlay = true;
  bool useUnscaledTime = false;
  int vibrato = 10;
  float elasticity = 1;   // punches
  float randomness = 90;  // shakes
  bool fadeOut = true;    // shakes
  SceneEvent onStart;
  SceneEvent onComplete;

  // ---- control ----
  void play();
  void pause();
  void togglePause();
  void restart();
  void rewind();
  void complete();
  void kill();
  bool isPlaying() const;
  bool isComplete() const;
  // Same as the free functions below, on this component's object.
  int playById(const std::string& animationId);
  int restartById(const std::string& animationId);
  int pauseById(const std::string& animationId);
  int rewindById(const std::string& animationId);
  int completeById(const std::string& animationId);

  // The tween (created on first use; nullptr when it could not be built).
  const TweenPtr& tween() const { return tween_; }

  void start() override;
  void onDestroy() override;

 private:
  TweenPtr build();
  bool ensureTween();

  TweenPtr tween_;
};

// Every TweenAnimation with `id` on `root` and its descendants (inactive ones
// included). Return how many were found.
int playById(GameObject& root, const std::string& id);
int restartById(GameObject& root, const std::string& id);
int pauseById(GameObject& root, const std::string& id);
int rewindById(GameObject& root, const std::string& id);
int completeById(GameObject& root, const std::string& id);
// Every TweenAnimation on `root` and its descendants.
int playAll(GameObject& root);
int restartAll(GameObject& root);
int pauseAll(GameObject& root);

// Switched on, it restarts the tween animations of its object and children
// (only those with `id` when it is set); switched off, it pauses them.
class TweenAnimationGroup : public Component {
  AT_COMPONENT(TweenAnimationGroup, Component)
 public:
  static void describe(Type<TweenAnimationGroup>& t);
  std::string id;
  bool pauseOnDisable = true;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace at
