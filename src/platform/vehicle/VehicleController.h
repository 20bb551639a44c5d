#pragma once
// A drivable wheeled vehicle: on an object with a Rigidbody, its wheels (from
// the template) carry the body on springs and drive it. While driver control
// is on (canControl) the inputs come from the player: keyboard or pad on the
// desktop and the on-screen controls; otherwise game code sets them.
//
// A disabled controller leaves the wheels under the body but takes no input
// and holds the vehicle where it stands. The engine can be stopped and
// started; the delayed start cranks for `engineStartTime` seconds first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/Vehicle.h"
#include "platform/reflect/Reflect.h"

namespace at {

class MobileInputButtons;

struct WheelConfig {
  std::string name;     // "FL", "FR", "RL", "RR"... the front-left one is found by it
  Vec3 position{0.0f};  // top of the suspension, in the vehicle's frame
  float radius = 0.35f;
  float suspensionDistance = 0.3f;
  float friction = 1.6f;
  bool steer = false;
  bool drive = false;
  bool brake = true;
  bool handbrake = false;
  Ref<GameObject> model;  // the visible wheel, placed and spun every frame

  static void describe(Type<WheelConfig>& t);
  // The wheel as the physics backend takes it.
  phys::WheelDesc backendDesc() const;
};

// How a vehicle moves: on its wheels, or as a boat (thrust and rudder, kept
// afloat by a Buoyancy on the same object).
AT_ENUM_CLASS(VehicleDrive, Wheels, Boat)

class VehicleController : public Component {
  AT_COMPONENT(VehicleController, Component)
 public:
  static void describe(Type<VehicleController>& t);
  VehicleController();
  ~VehicleController() override;

  VehicleDrive drive = VehicleDrive::Wheels;
  std::vector<WheelConfig> wheels;
  // Boats: thrust at full throttle (N) and turning torque at full rudder (N*m).
  float thrust = 40000.0f;
  float rudderTorque = 150000.0f;
  float engineTorque = 500.0f;    // N*m before the gears
  float topSpeed = 120.0f;        // km/h
  float reverseTopSpeed = 30.0f;  // km/h
  std::vector<float> gearRatios{3.2f, 2.1f, 1.55f, 1.2f, 1.0f};
  float brakeDeceleration = 8.0f;
  float maxSteerAngle = 35.0f;
  float highSpeedSteerFactor = 0.4f;
  float engineStartTime = 1.0f;  // seconds the delayed start cranks
  bool holdAtStandstill = true;

  // Driver control: inputs come from the player's controls.
  bool canControl = true;
  // Inputs (0..1, steering -1..1); written by the player's controls while
  // canControl is on, by game code otherwise.
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float steerInput = 0.0f;
  float handbrakeInput = 0.0f;
  // The on-screen controls to read; found in the scene when not set.
  Ref<MobileInputButtons> mobileInput;

  void setCanControl(bool on);
  bool engineRunning() const { return engineRunning_; }
  bool engineStarting() const { return startingFor_ > 0.0f; }
  void startEngine();
  void stopEngine();
  // Cranks for engineStartTime seconds of game time, then runs.
  void startEngineDelayed();

  void setEngineTorque(float torque) { engineTorque = torque; }
  void setTopSpeed(float kmh) { topSpeed = kmh; }

  // Speed in km/h (never negative) and along the vehicle's forward axis.
  float speed() const;
  float signedSpeed() const;
  // 1 forward, -1 backwards, 0 standing.
  int direction() const;
  // -1 reverse, 1.. forward gears.
  int currentGear() const;
  float engineRpm() const;

  // Wheels by index (their order in `wheels`) or name; false when unknown.
  bool wheelGrounded(int index) const;
  bool wheelGrounded(const std::string& name) const;
  // The front-left wheel: named "FL" or, failing that, the leftmost steered one.
  int frontLeftWheel() const;
  bool frontLeftWheelGrounded() const { return wheelGrounded(frontLeftWheel()); }

  Rigidbody* rigidbody() const { return getComponent<Rigidbody>(); }
  phys::Vehicle* backend() const { return vehicle_.get(); }

  // Raised when the player's vehicle (under driver control) hits something.
  using CollisionListener = std::function<void(VehicleController&, const Collision&)>;
  static int addPlayerCollisionListener(CollisionListener l);
  static void removePlayerCollisionListener(int id);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fixedUpdate() override;
  void update() override;
  void onCollisionEnter(const Collision& c) override;

 private:
  phys::VehicleDesc backendDesc() const;
  bool ensureBackend();
  void readPlayerInput();
  void steerBoat();
  void placeWheelModels();

  std::unique_ptr<phys::Vehicle> vehicle_;
  bool engineRunning_ = true;
  float startingFor_ = 0.0f;  // seconds of cranking left
  float appliedTorque_ = -1.0f;
  float appliedTopSpeed_ = -1.0f;
  int lookForControlsIn_ = 0;
  int failedWheelCount_ = -1;
};

}  // namespace at
