#pragma once
// The dog's legs: turns the player's controls into the motion of the dog's
// rigid body. It takes the same controls as a vehicle (the arrows and space,
// the game pad, and the on-screen buttons, steering wheel or tilt of the
// chosen scheme): throttle runs forward, brake slows down and then backs up,
// steering turns the dog, the handbrake makes it stop on the spot. On the
// ground the motion follows the slope (ramps, bridges); in the air gravity
// takes over, so a dog that leaves a bridge falls.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class MobileInputButtons;
class Rigidbody;

class DogController : public Component {
  AT_COMPONENT(DogController, Component)
 public:
  static void describe(Type<DogController>& t);

  float runSpeed = 6.0f;      // m/s at full throttle
  float reverseSpeed = 1.5f;  // m/s backing up
  float acceleration = 9.0f;  // m/s per second
  float deceleration = 14.0f;
  float turnSpeed = 170.0f;    // degrees per second at a standstill
  float runTurnFactor = 0.6f;  // share of it left at full run
  float groundProbe = 0.25f;   // metres below the feet that still count as ground
  float bodyHeight = 0.35f;    // of the body's middle above the feet (the ground ray starts there)
  bool canControl = true;
  // The dog answers the controls only while this is shown: the level's
  // on-screen controls, hidden during the intro, the pause and the clear.
  Ref<GameObject> controlsRig;
  // The on-screen controls to read: those on `controlsRig`, else found in the scene.
  Ref<MobileInputButtons> mobileInput;

  void setCanControl(bool on);
  // Whether the player's controls reach the dog now.
  bool controlled() const;
  // The commanded speed along the dog's heading (m/s, negative backing up).
  float signedSpeed() const { return speed_; }
  // The body's speed over the ground, m/s.
  float speed() const;
  bool grounded() const { return grounded_; }

  // The commanded speed after `dt` seconds with these inputs.
  float nextSpeed(float current, float throttle, float brake, float handbrake, float dt) const;

  void fixedUpdate() override;
  void onDisable() override;

 private:
  Rigidbody* body() const;

  float speed_ = 0.0f;
  bool grounded_ = false;
  int lookForControlsIn_ = 0;
};

}  // namespace at
