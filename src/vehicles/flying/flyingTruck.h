#pragma once
// The flying truck of the flying levels: one component in the level that
// turns the player's truck into an aircraft and back.
//
// Take-off (startFlying) freezes the truck's physics, swaps the driving
// controls for the flight controls, unfolds the wings, lights the jet
// exhausts, switches on the nose sensor, pulls the camera back (from 3 s
// after take-off, by 6 units over 2 s) and climbs by itself for 2 s. Then
// the truck flies forward on its own while the pitch buttons climb or dive
// and the bank buttons roll and turn it; a released button levels the truck
// out again. Landing (startLanding) gives the truck back to the driving
// physics and sinks it forward and down until its front-left wheel touches
// the ground; then the wings fold.
//
// Flight is kinematic: the truck's transform is moved and turned directly
// every frame. After touchdown the truck's axes stay frozen; the level frees
// them or takes off again.
//
// The parts of the truck are found by their tags (inactive ones included):
// "flyingObjects" (wing assemblies, each with an Animator whose bool
// "startFlying" follows the flight), "wings" under them (a TweenAnimation on
// each unfolds it), "flyingExhaust" (its children are the jets) and
// "RayCastPoint" (the nose sensor, truckRayCast).
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "transport/FlyingVehicle.h"

namespace at {

class DrivingCamera;
class Rigidbody;
class VehicleController;
class truckCollision;
class truckRayCast;

class flyingTruck : public Component, public FlyingVehicle {
  AT_COMPONENT(flyingTruck, Component)
 public:
  static void describe(Type<flyingTruck>& t);

  float translationSpeed = 10.0f;  // forward flight, units per second (a third of it while landing)
  float yRotationSpeed = 40.0f;    // turn rate while banking, degrees per second
  float operationSpeed = 5.0f;     // climb and dive, units per second (twice it while landing)
  Ref<GameObject> startFlyButton;
  Ref<GameObject> startLandingButton;
  std::vector<Ref<GameObject>> flyingButtons;  // pitch and bank
  std::vector<Ref<GameObject>> drivingButtons;
  bool inFlyMode = false;
  bool inLandingMode = false;
  Ref<GameObject> player;           // the flying truck
  Ref<GameObject> playerTransform;  // moved up and down by pitch and landing (the truck)
  std::vector<Ref<GameObject>> flyingObjects;
  std::vector<Ref<GameObject>> wings;
  std::vector<Ref<GameObject>> exhausts;
  bool startXRotation = false;  // a pitch button is held, or the automatic climb runs
  bool startZRotation = false;  // a bank button is held
  int xRotationValue = 0;       // 0 climb, 1 dive
  int zRotationValue = 0;       // 0 bank right, 1 bank left
  bool resetXRotation = false;  // levelling the pitch
  bool resetZRotation = false;  // levelling the roll
  bool autoFlight = false;
  bool autoFlightCallOnce = false;
  Ref<DrivingCamera> _camera;
  float cameraDistanceOrig = 0.0f;
  Ref<truckCollision> truckCollisionManager;
  Ref<truckRayCast> truckRayCastManager;

  static constexpr double kDeclareDelay = 3.0;
  static constexpr double kCameraShiftDelay = 3.0;
  static constexpr float kCameraShift = 6.0f;
  static constexpr float kCameraShiftSeconds = 2.0f;
  static constexpr double kAutoFlightSeconds = 2.0;
  static constexpr float kPitch = 30.0f;  // degrees, nose up when climbing
  static constexpr float kRoll = 30.0f;   // degrees while banking
  static constexpr float kLevelWithin = 1.0f;

  void start() override;
  void update() override;

  // ---- buttons ----
  void startFlying();
  void startLanding();
  void onPointerDownX(int value);
  void onPointerUpX();
  void onPointerDownZ(int value);
  void onPointerUpZ();
  void flyModeUI();
  void DrivingModeUI();
  void WingsOFF();
  void stopFlying();
  void VehicleChanged();
  void collisionDetected();

  // ---- named calls ----
  void initializeDeclarations();
  void cameraShiftDelay();
  void cancelAutoFlight();
  void stopWingsAnimation();

  // ---- FlyingVehicle ----
  void stopCruising() override { inFlyMode = false; }
  truckCollision* collisionManager() const override;

 private:
  VehicleController* controller() const;
  Rigidbody* body() const;
  // Turns the truck a frame's share of the way to these Euler angles.
  void turnToward(float pitch, float yaw, float roll, float share);
  // Returns true once the truck lands (the rest of the frame is skipped).
  bool landingStep(float dt);
  void setCameraDistance(float distance);

  bool declared_ = false;  // the truck's parts have been collected
};

// Every object in `root`'s hierarchy (itself included, inactive ones too)
// tagged `tag`, in depth-first order.
void collectTagged(GameObject& root, std::string_view tag, std::vector<Ref<GameObject>>& out);

}  // namespace at
