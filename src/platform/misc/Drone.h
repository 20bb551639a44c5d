#pragma once
// The drone package: drones that fly from four control inputs, the camera
// that follows the drone under control, and the propeller animation. The
// game's DroneCamera and DronePropelers derive from DroneCameraBehaviour and
// DronePropellerBehaviour and call these steps at their moments:
//   camera:     awake -> setupCamera(); fixedUpdate -> followStep(), zoomStep();
//               update -> chooseDrone()
//   propellers: awake -> setupPropellers(); update -> rotatePropellers(),
//               propellerSpeedDifferences()
// The base classes run exactly that order themselves, so a derived class
// that adds nothing behaves as the package does.
//
// Flight: a drone with a Rigidbody on its object flies through it (its
// velocity is set each physics step, gravity off, rotation held), so that it
// stops at walls and the ground and its colliders reach trigger volumes; one
// without flies by its transform alone. With `playerControls` on, the drone
// under control reads the player's controls itself each physics step: the
// named virtual buttons that on-screen controls hold (kUpButton...; a key on
// such a button holds it too) and the pad's sticks, left stick climb and
// turn, right stick forward and sideways.
#include <string>
#include <vector>

#include "platform/reflect/Reflect.h"

namespace at {

// A drone: flies from throttle (up/down), yaw (turn), pitch (forward/back)
// and roll (sideways) inputs in -1..1, each physics step. Only the drone under
// control responds; the others hover where they are.
class DroneController : public Component {
  AT_COMPONENT(DroneController, Component)
 public:
  static void describe(Type<DroneController>& t);

  float maxSpeed = 8;       // horizontal, m/s
  float climbSpeed = 4;     // m/s
  float turnSpeed = 90;     // degrees per second
  float tiltAngle = 20;     // body tilt at full pitch / roll input, degrees
  float response = 4;       // how fast speed follows the inputs (1/s)
  bool controlled = false;  // the drone the player flies
  bool playerControls = false;

  static constexpr const char* kUpButton = "DroneUp";
  static constexpr const char* kDownButton = "DroneDown";
  static constexpr const char* kTurnLeftButton = "DroneTurnLeft";
  static constexpr const char* kTurnRightButton = "DroneTurnRight";
  static constexpr const char* kForwardButton = "DroneForward";
  static constexpr const char* kBackButton = "DroneBack";
  static constexpr const char* kLeftButton = "DroneLeft";
  static constexpr const char* kRightButton = "DroneRight";
  // Stick travel that counts as no input.
  static constexpr float kStickDeadZone = 0.2f;

  float throttle = 0, yaw = 0, pitch = 0, roll = 0;  // control inputs
  void setInputs(float throttleIn, float yawIn, float pitchIn, float rollIn);
  // For scene events: the player's controls on or off (the inputs drop to 0).
  void setPlayerControls(bool on);

  Vec3 velocity() const { return velocity_; }
  void fixedUpdate() override;
  void onDisable() override;

 private:
  // The player's controls now: throttle, yaw, pitch, roll.
  Vec4 readControls() const;

  Vec3 velocity_{0};
  float heading_ = 0;
  bool headingKnown_ = false;
  float tiltPitch_ = 0, tiltRoll_ = 0;
  Quat lastAttitude_{1, 0, 0, 0};  // the rotation it gave itself last step
};

class DroneCameraBehaviour : public Component {
  AT_COMPONENT(DroneCameraBehaviour, Component)
 public:
  static void describe(Type<DroneCameraBehaviour>& t);

  std::vector<Ref<DroneController>> drones;  // choices; every drone in the scene when empty
  int droneIndex = 0;                        // the drone to control
  bool firstPerson = false;
  Vec3 firstPersonOffset{0, 0.1f, 0.3f};  // in the drone's space
  float followDistance = 6;
  float followHeight = 2.5f;
  float followSmoothing = 5;  // 1/s; 0 snaps
  float fieldOfView = 60;
  float minFieldOfView = 30, maxFieldOfView = 80;
  float zoomInput = 0;   // -1 zoom in .. 1 zoom out, set by the controls
  float zoomSpeed = 30;  // degrees of field of view per second
  // The zoom step also writes the field of view into a "Camera" component on
  // this object (the render camera), when there is one.

  // ---- the package's steps ----
  void setupCamera();
  void followStep();
  void zoomStep();
  void chooseDrone();
  void selectDrone(int index);
  void nextDrone();
  void toggleView() { firstPerson = !firstPerson; }

  DroneController* currentDrone() const { return current_.get(); }

  void awake() override { setupCamera(); }
  void fixedUpdate() override {
    followStep();
    zoomStep();
  }
  void update() override { chooseDrone(); }

 private:
  std::vector<DroneController*> candidates() const;
  Ref<DroneController> current_;
};

class DronePropellerBehaviour : public Component {
  AT_COMPONENT(DronePropellerBehaviour, Component)
 public:
  static void describe(Type<DronePropellerBehaviour>& t);

  // Front-left, front-right, back-left, back-right; fewer are allowed.
  std::vector<Ref<GameObject>> propellers;
  float idleSpeed = 600;     // degrees per second when hovering
  float maxSpeed = 2400;     // degrees per second at full throttle
  float difference = 0.25f;  // share of speed moved between propellers by pitch / roll / yaw
  Vec3 axis{0, 1, 0};        // spin axis in the propeller's space

  void setupPropellers();
  void rotatePropellers();
  void propellerSpeedDifferences();
  // Degrees per second of each propeller after the last steps.
  const std::vector<float>& speeds() const { return speeds_; }

  void awake() override { setupPropellers(); }
  void update() override {
    rotatePropellers();
    propellerSpeedDifferences();
  }

 private:
  DroneController* drone() const;
  std::vector<float> speeds_;
  std::vector<Quat> rest_;
  std::vector<float> angles_;
};

}  // namespace at
