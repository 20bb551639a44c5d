#pragma once
// The flip ramp of the stunt courses: a trigger volume at a ramp's lip. When
// the player's vehicle enters it, the vehicle is spun through a full turn
// (about its own roll axis, its own vertical axis, or both) at
// `speedOfFlips` degrees a second, while the follow camera pulls back and
// stops turning after it; the jump sound plays. The spin has `maxTime`
// seconds from the entry; if they run out first it simply stops where it is.
//
// The angle left is not refilled, so each ramp spins once per level; a later
// entry still moves the camera and plays the sound. The last partial step of
// a spin is not turned, so a spin ends short of the full turn by less than
// one frame's step.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class AudioSource;
class DrivingCamera;
class GameControllerNEW;

class FlipTrig : public Component {
  AT_COMPONENT(FlipTrig, Component)
 public:
  static void describe(Type<FlipTrig>& t);

  Ref<GameObject> playerTruck;  // found 0.2 s after start
  float speedOfFlips = 0.0f;    // degrees per second
  // Seconds allowed for the spin; on entry it becomes the deadline in game time.
  float maxTime = 3.0f;
  bool isChangeCameraPosition = false;
  float cameraTpsDistance = 10.0f;  // added to the camera's chase distance
  float cameraTpsHeight = 3.0f;     // ... height
  float cameraTpsPitch = 5.0f;      // ... pitch
  float transitionSpeed = 0.2f;     // seconds of each camera tween
  bool isChangeRotation = true;
  float rotationleft = 360.0f;  // degrees still to turn
  bool yAxis = false;           // spin axis: zAxis, else yAxis, else both
  bool zAxis = false;
  bool isActivateWings = true;
  bool isPlaySoundEffect = true;
  Ref<AudioSource> jumpSoundEffect;  // the ramp's own, if it has one
  Ref<DrivingCamera> drivingCamera;
  Ref<GameControllerNEW> gameControllerScript;
  bool startRotation = false;     // a spin is running
  Ref<GameObject> flyingObjects;  // the player car's wings
  float origTpsDistance = 0.0f;
  float origTpsHeight = 0.0f;
  float origTpsPitch = 0.0f;

  static constexpr double kFindPlayerDelay = 0.2;
  // The camera's rotation damping during a spin (it keeps its heading) and after.
  static constexpr float kSpinDamping = -10.0f;
  static constexpr float kNormalDamping = 3.0f;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

  void FindPlayer();
  void stopRotation();
  void disableWings();

 private:
  // Tweens the camera's chase distance, height and pitch to these values.
  void tweenCamera(float distance, float height, float pitch);
};

}  // namespace at
