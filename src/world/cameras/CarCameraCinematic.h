#pragma once
// A follow camera for the player's vehicle with seven modes, steering a
// virtual camera below it (the camera system renders through that one):
//   TPS        chase view behind the vehicle (in front of it when reversing),
//              tilted by sideways motion, widening with speed, kept out of
//              walls, shaken by hard hits; dragging may orbit it;
//   TPS_CLOSE  stays where it is;
//   FPS        on the vehicle's HoodCameraMount;
//   WHEEL      on its WheelCameraMount;
//   FIXED      on the scene's FixedCameraSpot by the roadside;
//   CINEMATIC  on the pivot of the scene's CinematicCameraRig;
//   TOP        from high above, looking ahead with speed (optionally
//              orthographic).
// ChangeCamera() steps through the modes that are switched on and present
// (a camera button calls it), and with useAutoChangeCamera it steps by itself
// every 10 s. Object layout: this object is the follower, its first child the
// pivot (crash shake and the top view's distance), and the first virtual
// camera below it the camera it steers.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/PointerEvent.h"

namespace at {

class VehicleController;
class VirtualCamera;
class Rigidbody;
class HoodCameraMount;
class WheelCameraMount;
class FixedCameraSpot;
class CinematicCameraRig;
class VehicleSettings;

class CarCameraCinematic : public Component {
  AT_COMPONENT(CarCameraCinematic, Component)
 public:
  static void describe(Type<CarCameraCinematic>& t);

  AT_NESTED_ENUM_CLASS(CameraMode, TPS = 0, TPS_CLOSE = 1, FPS = 2, WHEEL = 3, FIXED = 4, CINEMATIC = 5,
                       TOP = 6)

  // Handlers told of each camera as it is activated.
  static std::vector<std::function<void(GameObject&)>>& OnCameraSpawned();

  // ---- configuration ----
  Ref<VehicleController> playerCar;
  CameraMode cameraMode = CameraMode::TPS;
  bool isRendering = true;
  bool useTopCameraMode = false;
  bool useHoodCameraMode = true;
  bool useWheelCameraMode = true;
  bool useFixedCameraMode = false;
  bool useCinematicCameraMode = false;
  bool useOrbitInTPSCameraMode = false;
  bool useOrbitInHoodCameraMode = false;
  bool useOrthoForTopCamera = false;
  bool useOcclusion = true;
  int occlusionLayerMask = -1;  // all layers
  bool useAutoChangeCamera = false;
  float TPSDistance = 6;
  float TPSHeight = 2;
  float TPSRotationDamping = 5;
  float TPSTiltMaximum = 15;
  float TPSTiltMultiplier = 2;
  float TPSYawAngle = 0;
  float TPSPitchAngle = 7;
  float TPSMinimumFOV = 50;
  float TPSMaximumFOV = 70;
  float hoodCameraFOV = 60;
  float wheelCameraFOV = 60;
  Vec3 topCameraAngle{45, 45, 0};
  float topCameraDistance = 100;
  float maximumZDistanceOffset = 10;
  float minimumOrtSize = 10;
  float maximumOrtSize = 20;
  float minOrbitY = -20;
  float maxOrbitY = 80;
  float orbitXSpeed = 7.5f;
  float orbitYSpeed = 5;
  Ref<VehicleSettings> vehicleSettings;
  Ref<GameObject> pivot;  // the first child when not set

  // ---- run-time state ----
  Ref<VirtualCamera> thisCam;
  Ref<Rigidbody> playerRigid;
  Ref<HoodCameraMount> hoodCam;
  Ref<WheelCameraMount> wheelCam;
  Ref<FixedCameraSpot> fixedCam;
  Ref<CinematicCameraRig> cinematicCam;
  float playerSpeed = 0;  // km/h, smoothed
  Vec3 playerVelocity{0.0f};
  CameraMode lastCameraMode = CameraMode::TPS;
  int cameraSwitchCount = 0;
  float autoChangeCameraTimer = 0;
  int direction = 1;
  int lastDirection = 1;
  float targetFieldOfView = 60;
  Vec3 targetPosition{0.0f};
  Vec3 lastFollowerPosition{0.0f};
  Vec3 lastTargetPosition{0.0f};
  float distanceOffset = 0;
  Quat currentRotation{1, 0, 0, 0};
  Quat wantedRotation{1, 0, 0, 0};
  float TPSTiltAngle = 0;
  Vec3 collisionVector{0.0f};
  Vec3 collisionPos{0.0f};
  Quat collisionRot{1, 0, 0, 0};
  float index = 0;  // crash wobble phase
  float orbitX = 0;
  float orbitY = 0;
  Quat orbitRotation{1, 0, 0, 0};
  float orbitResetTimer = 0;

  static constexpr float kAutoChangeSeconds = 10;

  // ---- operations ----
  void SetTarget(GameObject* vehicle);
  void RemoveTarget();
  void ChangeCamera();
  // Takes effect with ResetCamera at the next late update.
  void ChangeCamera(CameraMode mode);
  void ToggleCamera(bool state);
  void OnDrag(const PointerEvent& data);
  void ResetCamera();
  void Collision(const at::Collision& collision);
  // Whether something solid stands between `point` and the camera.
  bool Occluding(Vec3 point);
  // Moves the chase camera in front of what stands between it and `point`.
  void OccludeRay(Vec3 point);
  Vec3 SmoothApproach(Vec3 pastPosition, Vec3 pastTargetPosition, Vec3 targetPosition, float delta);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

 private:
  void acquireTarget();
  void TPS();
  void ORBIT();
  void FPS();
  void WHEEL();
  void FIXED();
  void CINEMATIC();
  void TOP();
  // Makes the follower a child of `mount`, at its origin.
  void attachTo(Transform& mount);
  GameObject* vehicle() const;
  Transform* pivotTransform() const;
  // The first solid hit on the line from `from` to `to` that is not the
  // vehicle's own, against `mask`.
  std::optional<RaycastHit> blocking(Vec3 from, Vec3 to, int mask) const;
  bool firstChildSkipped() const;

  int collisionListener_ = -1;
  double startTime_ = 0;
};

}  // namespace at
