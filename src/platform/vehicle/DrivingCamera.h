#pragma once
// The follow camera of the vehicle package, on the camera's object (the
// render Camera on it or below it gets its field of view). Views:
//   TPS (0)       chase: behind and above, turning after the vehicle with
//                 rotation damping (zero or less: the view keeps its heading);
//                 backing up, it eases further back and up;
//   FPS (1)       hood: on the vehicle's HoodCameraMount, raised over the
//                 vehicle's top and brought to its front so that its own
//                 body does not fill the view;
//   WHEEL (2)     on its WheelCameraMount, moved out beside its flank;
//   FIXED (3)     from the scene's FixedCameraSpot;
//   CINEMATIC (4) from the scene's CinematicCameraRig;
//   TOP (5)       straight down from above.
// A view whose mount is missing shows the chase view instead. The mode can be
// set directly (cameraMode) or stepped through with ChangeCamera().
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class VehicleController;
class HoodCameraMount;
class WheelCameraMount;
class FixedCameraSpot;
class CinematicCameraRig;

AT_ENUM_CLASS(DrivingCameraMode, TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5)

class DrivingCamera : public Component {
  AT_COMPONENT(DrivingCamera, Component)
 public:
  static void describe(Type<DrivingCamera>& t);

  Ref<VehicleController> playerCar;
  DrivingCameraMode cameraMode = DrivingCameraMode::TPS;

  float TPSDistance = 6.0f;
  float TPSHeight = 2.0f;
  float TPSPitchAngle = 7.0f;       // degrees down
  float TPSRotationDamping = 3.0f;  // 1/s
  float TPSHeightDamping = 8.0f;    // 1/s
  float minimumFOV = 50.0f;         // at a standstill
  float speedFOV = 15.0f;           // added at 150 km/h
  float topHeight = 30.0f;
  float topFOV = 45.0f;

  bool useHoodCameraMode = true;
  bool useWheelCameraMode = true;
  bool useFixedCameraMode = true;
  bool useCinematicCameraMode = true;
  bool useTopCameraMode = true;

  // Follows the VehicleController on `vehicle` (a log line when it has none).
  void SetTarget(GameObject* vehicle);
  void setTarget(VehicleController* vehicle);
  void RemoveTarget();
  // Steps to the next available view: TPS, FPS, WHEEL, FIXED, CINEMATIC, TOP.
  void ChangeCamera();
  void setMode(int mode);
  void switchToChaseView() { cameraMode = DrivingCameraMode::TPS; }
  void switchToHoodView() { cameraMode = DrivingCameraMode::FPS; }

  float rotationDamping() const { return TPSRotationDamping; }
  void setRotationDamping(float d) { TPSRotationDamping = d; }
  // The field of view shown now.
  float fieldOfView() const { return fov_; }
  // The view actually shown (the chase view when the mode's mount is missing).
  DrivingCameraMode shownMode() const { return shown_; }

  void lateUpdate() override;

 private:
  bool available(DrivingCameraMode m) const;
  void acquire();
  void place(float dt);
  void applyFov(float fov);
  void measureBody(const VehicleController& car);
  Vec3 hoodSpot() const;
  Vec3 wheelSpot() const;

  Ref<VehicleController> acquired_;
  Ref<HoodCameraMount> hood_;
  Ref<WheelCameraMount> wheel_;
  DrivingCameraMode shown_ = DrivingCameraMode::TPS;
  DrivingCameraMode lastMode_ = DrivingCameraMode::TPS;
  float yaw_ = 0.0f;
  float height_ = 0.0f;
  float fov_ = 50.0f;
  float reverse_ = 0.0f;                // 0 driving forward .. 1 backing up
  Vec3 bodyMin_{0.0f}, bodyMax_{0.0f};  // the vehicle's shape in its own space
  bool snap_ = true;
};

}  // namespace at
