#pragma once
// The nitro strip of the stunt courses. The player's vehicle that enters it
// is thrown forward (an acceleration of `effectForce` along its heading,
// whatever its mass), the follow camera's view widens to 100 degrees over
// 2 s, the speed lines run, the nitro sound plays and the car's booster
// wings come out. Two seconds after the vehicle leaves the strip the view
// narrows back to 50 degrees over 2 s, the wings fold, the sound fades out
// over 2 s (and stops 2 s after that) and the speed lines stop.
//
// A vehicle that comes back into the same strip before those 2 s keeps its
// boost: the pending wind-down of its last pass is called off.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class AudioSource;
class DrivingCamera;
class SpeedLines;
class collisionWarning;

class NitroBoostEffect : public Component {
  AT_COMPONENT(NitroBoostEffect, Component)
 public:
  static void describe(Type<NitroBoostEffect>& t);

  float effectForce = 0.0f;  // forward acceleration given on entry, m/s^2 over one physics step
  Ref<AudioSource> nosSound;
  bool isEventToCall = false;
  SceneEvent eventToCall;            // fired on entry when isEventToCall
  Ref<DrivingCamera> drivingCamera;  // found 2 s after start
  Ref<SpeedLines> warpSpeed;         // found 2 s after start
  Ref<collisionWarning> wings;       // whose wings fold after the boost

  static constexpr double kFindDelay = 2.0;
  static constexpr float kBoostFov = 100.0f;
  static constexpr float kNormalFov = 50.0f;
  static constexpr float kFovSeconds = 2.0f;
  static constexpr double kWindDownDelay = 2.0;
  static constexpr float kFadeSeconds = 2.0f;
  static constexpr double kSoundStopDelay = 2.0;

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  void findFlames();
  void disableEffects();
  void disableSound();

 private:
  float soundVolume_ = 1.0f;  // the nitro sound's own volume, which each fade takes to 0
};

}  // namespace at
