#pragma once
// A wheeled vehicle on a body: Bullet's ray-cast vehicle (each wheel a ray
// with a spring) and a simple drivetrain on top of it. The drivetrain turns
// the driver's throttle, brake, steering and handbrake into wheel forces: an
// automatic gearbox with speed bands, a top-speed limiter, braking that turns
// into reverse once the vehicle stands, and a hold brake at standstill so that
// a parked vehicle does not roll off a slope.
#include "platform/physics/bullet/Body.h"
#include "platform/physics/bullet/Layers.h"

#include <memory>
#include <string>
#include <vector>

class btRaycastVehicle;
class btActionInterface;

namespace at::phys {

class World;

struct WheelDesc {
  std::string name;
  glm::vec3 position{0.0f};  // top of the suspension, in the body's frame
  float radius = 0.35f;
  float suspensionDistance = 0.3f;   // how far the wheel hangs below `position` at most
  float suspensionStiffness = 0.0f;  // per kg of vehicle; 0: from the load the wheel carries
  float dampingCompression = 0.0f;   // 0: from the stiffness
  float dampingRelaxation = 0.0f;
  float friction = 1.6f;        // grip before the tyre slides
  float rollInfluence = 0.15f;  // how much side grip rolls the body (1: fully)
  bool steer = false;
  bool drive = false;
  bool brake = true;
  bool handbrake = false;
};

struct VehicleDesc {
  std::vector<WheelDesc> wheels;
  float engineTorque = 500.0f;  // N*m before the gears
  std::vector<float> gearRatios{3.2f, 2.1f, 1.55f, 1.2f, 1.0f};
  float reverseRatio = 3.0f;
  float topSpeed = 120.0f;              // km/h
  float reverseTopSpeed = 30.0f;        // km/h
  float brakeDeceleration = 8.0f;       // m/s^2 at full brake
  float handbrakeDeceleration = 12.0f;  // m/s^2 on the handbrake wheels' share
  float handbrakeGrip = 0.55f;          // friction factor of handbrake wheels while pulled
  float coastDeceleration = 0.4f;       // m/s^2 of engine braking and rolling loss
  float maxSteerAngle = 35.0f;          // degrees
  float highSpeedSteerFactor = 0.4f;    // share of the steering angle left at top speed
  float steerSpeed = 4.0f;              // steering input travelled per second
  float maxRpm = 6000.0f;
  float idleRpm = 800.0f;
  bool holdAtStandstill = true;  // trailers roll free instead
  LayerMask groundMask = kDefaultRaycastLayers;
};

class Vehicle : public BodyListener {
 public:
  // Refuses a description without wheels (std::invalid_argument).
  Vehicle(World& world, Body& chassis, const VehicleDesc& desc);
  ~Vehicle() override;
  Vehicle(const Vehicle&) = delete;
  Vehicle& operator=(const Vehicle&) = delete;

  const VehicleDesc& desc() const { return desc_; }
  // Null once the chassis is destroyed; the vehicle is then inert.
  Body* chassis() const { return chassis_; }

  // Inputs: throttle, brake and handbrake 0..1, steering -1 (left) .. 1 (right).
  void setInputs(float throttle, float brake, float steering, float handbrake);
  float throttle() const { return throttle_; }
  float brakeInput() const { return brake_; }
  float steering() const { return steerTarget_; }
  float handbrake() const { return handbrake_; }

  // Holds the vehicle where it stands whatever the inputs say.
  bool parkingBrake() const { return parkingBrake_; }
  void setParkingBrake(bool on) { parkingBrake_ = on; }

  bool engineRunning() const { return engineRunning_; }
  void setEngineRunning(bool running) { engineRunning_ = running; }

  void setEngineTorque(float torque);
  void setTopSpeed(float kmh);

  // Signed speed along the vehicle's forward axis, km/h.
  float speedKmh() const;
  // 1 moving forward, -1 moving backwards, 0 standing.
  int direction() const;
  // -1 reverse, 1.. forward gears.
  int gear() const { return gear_; }
  float rpm() const { return rpm_; }

  int wheelCount() const;
  // -1 when no wheel has that name.
  int wheelIndex(const std::string& name) const;
  bool wheelGrounded(int index) const;
  Pose wheelPose(int index) const;  // centre and spin, in the world
  glm::vec3 wheelContactPoint(int index) const;
  float wheelSuspensionLength(int index) const;

  // Backend use.
  btRaycastVehicle* bt() const { return vehicle_.get(); }

 private:
  class Action;
  class Raycaster;

  void bodyDestroyed(Body& body) override;
  void bodyEnabledChanged(Body& body) override;
  void bodyCenterOfMassChanged(Body& body) override;
  void updateConnectionPoints();
  void attachAction();
  void detachAction();
  void drive(float dt);
  void holdAgainstSlope(float dt);
  void recordContacts();

  World* world_;
  Body* chassis_;
  VehicleDesc desc_;
  std::unique_ptr<Raycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  std::unique_ptr<Action> action_;
  bool actionInWorld_ = false;
  float throttle_ = 0.0f;
  float brake_ = 0.0f;
  float steerTarget_ = 0.0f;
  float steer_ = 0.0f;
  float handbrake_ = 0.0f;
  bool engineRunning_ = true;
  bool parkingBrake_ = false;
  bool reversing_ = false;
  bool holding_ = false;
  std::vector<bool> grounded_;
  int gear_ = 1;
  float rpm_ = 0.0f;
};

}  // namespace at::phys
