/*
 * Steers a follower object and the virtual camera below it so that the view tracks the player's
 * vehicle. update() smooths speed and field of view, and looks for a target while it has none;
 * lateUpdate() runs the method of the current mode and, when the mode has changed, calls
 * ResetCamera() to clear leftovers and give the follower its new parent. Mode methods mostly write
 * goals such as targetFieldOfView, which are approached over the following frames. Switching only
 * sets cameraMode and leaves the reset to the comparison in lateUpdate().
 */
#include "world/cameras/CarCameraCinematic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameControllerNEW.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace at {

AT_REGISTER(CarCameraCinematic)

void CarCameraCinematic::describe(Type<CarCameraCinematic>& t) {
  using C = CarCameraCinematic;
  t.field("playerCar", &C::playerCar)
      .field("cameraMode", &C::cameraMode)
      .field("isRendering", &C::isRendering)
      .field("useTopCameraMode", &C::useTopCameraMode)
      .field("useHoodCameraMode", &C::useHoodCameraMode)
      .field("useWheelCameraMode", &C::useWheelCameraMode)
      .field("useFixedCameraMode", &C::useFixedCameraMode)
      .field("useCinematicCameraMode", &C::useCinematicCameraMode)
      .field("useOrbitInTPSCameraMode", &C::useOrbitInTPSCameraMode)
      .field("useOrbitInHoodCameraMode", &C::useOrbitInHoodCameraMode)
      .field("useOrthoForTopCamera", &C::useOrthoForTopCamera)
      .field("useOcclusion", &C::useOcclusion)
      .field("occlusionLayerMask", &C::occlusionLayerMask)
      .field("useAutoChangeCamera", &C::useAutoChangeCamera)
      .field("TPSDistance", &C::TPSDistance)
      .range(0, 1000)
      .field("TPSHeight", &C::TPSHeight)
      .range(-100, 1000)
      .field("TPSRotationDamping", &C::TPSRotationDamping)
      .range(0, 1000)
      .field("TPSTiltMaximum", &C::TPSTiltMaximum)
      .range(0, 90)
      .field("TPSTiltMultiplier", &C::TPSTiltMultiplier)
      .range(0, 100)
      .field("TPSYawAngle", &C::TPSYawAngle)
      .field("TPSPitchAngle", &C::TPSPitchAngle)
      .field("TPSMinimumFOV", &C::TPSMinimumFOV)
      .range(1, 179)
      .field("TPSMaximumFOV", &C::TPSMaximumFOV)
      .range(1, 179)
      .field("hoodCameraFOV", &C::hoodCameraFOV)
      .range(1, 179)
      .field("wheelCameraFOV", &C::wheelCameraFOV)
      .range(1, 179)
      .field("topCameraAngle", &C::topCameraAngle)
      .field("topCameraDistance", &C::topCameraDistance)
      .range(0, 10000)
      .field("maximumZDistanceOffset", &C::maximumZDistanceOffset)
      .range(0, 1000)
      .field("minimumOrtSize", &C::minimumOrtSize)
      .range(0.01, 10000)
      .field("maximumOrtSize", &C::maximumOrtSize)
      .range(0.01, 10000)
      .field("minOrbitY", &C::minOrbitY)
      .range(-90, 90)
      .field("maxOrbitY", &C::maxOrbitY)
      .range(-90, 90)
      .field("orbitXSpeed", &C::orbitXSpeed)
      .field("orbitYSpeed", &C::orbitYSpeed)
      .field("vehicleSettings", &C::vehicleSettings)
      .field("pivot", &C::pivot)
      .field("thisCam", &C::thisCam)
      .field("playerRigid", &C::playerRigid)
      .field("hoodCam", &C::hoodCam)
      .field("wheelCam", &C::wheelCam)
      .field("fixedCam", &C::fixedCam)
      .field("cinematicCam", &C::cinematicCam)
      .field("playerSpeed", &C::playerSpeed)
      .field("playerVelocity", &C::playerVelocity)
      .field("lastCameraMode", &C::lastCameraMode)
      .field("cameraSwitchCount", &C::cameraSwitchCount)
      .field("autoChangeCameraTimer", &C::autoChangeCameraTimer)
      .field("direction", &C::direction)
      .field("lastDirection", &C::lastDirection)
      .field("targetFieldOfView", &C::targetFieldOfView)
      .field("targetPosition", &C::targetPosition)
      .field("lastFollowerPosition", &C::lastFollowerPosition)
      .field("lastTargetPosition", &C::lastTargetPosition)
      .field("distanceOffset", &C::distanceOffset)
      .field("currentRotation", &C::currentRotation)
      .field("wantedRotation", &C::wantedRotation)
      .field("TPSTiltAngle", &C::TPSTiltAngle)
      .field("collisionVector", &C::collisionVector)
      .field("collisionPos", &C::collisionPos)
      .field("collisionRot", &C::collisionRot)
      .field("index", &C::index)
      .field("orbitX", &C::orbitX)
      .field("orbitY", &C::orbitY)
      .field("orbitRotation", &C::orbitRotation)
      .field("orbitResetTimer", &C::orbitResetTimer)
      .op("SetTarget", &C::SetTarget)
      .op("RemoveTarget", &C::RemoveTarget)
      .op("ChangeCamera", static_cast<void (C::*)()>(&C::ChangeCamera))
      .op("ChangeCameraMode", static_cast<void (C::*)(CameraMode)>(&C::ChangeCamera))
      .op("ToggleCamera", &C::ToggleCamera)
      .op("OnDrag", &C::OnDrag)
      .op("ResetCamera", &C::ResetCamera)
      .op("Occluding", &C::Occluding);
}

// One list shared by all instances, created on the first call, so a handler can be added before
// any camera exists. onEnable() loops over it directly, so a handler must not add or remove
// handlers while it is being called.
std::vector<std::function<void(GameObject&)>>& CarCameraCinematic::OnCameraSpawned() {
  static std::vector<std::function<void(GameObject&)>> handlers;
  return handlers;
}

namespace {

// The factor is clamped in these helpers because callers pass products such as dt * 5: a 0.3 s
// frame gives 1.5, which would overshoot the goal if it were not cut to 1.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Quat nlerp(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The shorter way round, as a rotation blend should go.
  Quat to = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(
      Quat(a.w + (to.w - a.w) * t, a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t));
}
Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)); }
bool isZero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- lifecycle ----

void CarCameraCinematic::awake() {
  thisCam = gameObject().getComponentInChildren<VirtualCamera>(true);
  if (!thisCam) log::error("{}: there is no virtual camera below the follower", Component::describe());
  if (!pivot && transform().childCount() > 0) pivot = &transform().child(0)->gameObject();
}

void CarCameraCinematic::onEnable() {
  for (auto& handler : OnCameraSpawned()) handler(gameObject());
  // The listener holds a Ref and tests it on each call instead of keeping a bare this pointer. The
  // returned id lets onDisable() remove it; -1 means none is registered.
  collisionListener_ = VehicleController::addPlayerCollisionListener(
      [self = Ref<CarCameraCinematic>(this)](VehicleController&, const at::Collision& c) {
        if (self) self->Collision(c);
      });
  lastFollowerPosition = lastTargetPosition = transform().position();
}

void CarCameraCinematic::onDisable() {
  if (collisionListener_ >= 0) VehicleController::removePlayerCollisionListener(collisionListener_);
  collisionListener_ = -1;
}

void CarCameraCinematic::start() { startTime_ = Time::time(); }

GameObject* CarCameraCinematic::vehicle() const { return playerCar ? &playerCar->gameObject() : nullptr; }

Transform* CarCameraCinematic::pivotTransform() const { return pivot ? &pivot->transform() : nullptr; }

// ---- target ----

void CarCameraCinematic::SetTarget(GameObject* v) {
  // A null vehicle, or one without a VehicleController, leaves no target: acquireTarget() then
  // returns at once and lateUpdate() moves nothing until a new one is set.
  playerCar = v ? v->getComponent<VehicleController>() : nullptr;
  if (v && !playerCar) log::error("{}: {} has no VehicleController", Component::describe(), v->path());
  acquireTarget();
}

void CarCameraCinematic::RemoveTarget() {
  // The follower may hang on the vehicle's hood or wheel mount, and without this it would go on
  // moving with that vehicle.
  transform().setParent(nullptr);
  playerCar = nullptr;
  playerRigid = nullptr;
}

// Gathers what the modes need from the vehicle and the scene. Mounts, spot and rig may be missing;
// ChangeCamera() passes over their modes. A missing Rigidbody makes update() call this again each
// frame while rendering is on.
void CarCameraCinematic::acquireTarget() {
  GameObject* v = vehicle();
  if (!v) return;
  if (auto* cfg = v->getComponent<VehicleCameraConfig>()) {
    TPSDistance = cfg->distance;
    TPSHeight = cfg->height;
  }
  playerRigid = v->getComponent<Rigidbody>();
  hoodCam = v->getComponentInChildren<HoodCameraMount>();
  wheelCam = v->getComponentInChildren<WheelCameraMount>();
  fixedCam = engine().findObjectOfType<FixedCameraSpot>();
  cinematicCam = engine().findObjectOfType<CinematicCameraRig>();
  // The roadside spot and the rig need to know what to watch.
  if (fixedCam) fixedCam->watch(v);
  if (cinematicCam) cinematicCam->watch(v);
  ResetCamera();
}

// ---- every frame ----

void CarCameraCinematic::update() {
  if (auto* cam = thisCam.get()) {
    GameObject& camObject = cam->gameObject();
    if (camObject.activeSelf() != isRendering) camObject.setActive(isRendering);
  }
  if (!isRendering) return;
  if (!playerCar || !playerRigid) {
    acquireTarget();
    return;
  }
  const float dt = Time::deltaTime();
  playerSpeed = lerp(playerSpeed, playerCar->speed(), dt * 5);
  playerVelocity = vehicle()->transform().inverseTransformDirection(playerRigid->velocity());
  if (index > 0) index -= dt * 5;
  if (auto* cam = thisCam.get())
    cam->lens.fieldOfView = lerp(cam->lens.fieldOfView, targetFieldOfView, dt * 5);
}

void CarCameraCinematic::lateUpdate() {
  GameObject* v = vehicle();
  // The mode methods use vehicle() and playerRigid without testing them and rely on this check.
  if (!v || !playerRigid || !v->activeInHierarchy()) return;
  switch (cameraMode) {
    case CameraMode::TPS:
      TPS();
      if (useOrbitInTPSCameraMode) ORBIT();
      break;
    case CameraMode::TPS_CLOSE:
      break;
    case CameraMode::FPS:
      FPS();
      if (useOrbitInHoodCameraMode) ORBIT();
      break;
    case CameraMode::WHEEL:
      WHEEL();
      break;
    case CameraMode::FIXED:
      FIXED();
      break;
    case CameraMode::CINEMATIC:
      CINEMATIC();
      break;
    case CameraMode::TOP:
      TOP();
      break;
  }
  // Compared after the mode has run, because WHEEL() and CINEMATIC() may fall back to TPS
  // themselves; that change is then reset in the same frame. A change made by the timer below is
  // reset in the next late update.
  if (cameraMode != lastCameraMode) ResetCamera();
  lastCameraMode = cameraMode;
  autoChangeCameraTimer += Time::deltaTime();
  if (useAutoChangeCamera && autoChangeCameraTimer > kAutoChangeSeconds) {
    autoChangeCameraTimer = 0;
    ChangeCamera();
  }
}

// ---- the modes ----

void CarCameraCinematic::TPS() {
  Transform& car = vehicle()->transform();
  Transform& follower = transform();
  const float dt = Time::deltaTime();
  // Pulls the camera in with speed, with 3.6 turning m/s into km/h: k is 1 at rest, 0.875 at 50
  // km/h and 0.75 from 100 km/h on. With the defaults the distance goes from 6 to 4.5 and the
  // height from 2 to 1.5.
  const float k = lerp(1.0f, 0.75f, glm::length(playerRigid->velocity()) * 3.6f / 100.0f);

  // Standing still is no change of direction: the view stays where it was.
  const int travel = playerCar->direction();
  if (travel != 0 && travel != lastDirection) {
    direction = travel;
    orbitX = orbitY = 0;
  }
  if (travel != 0) lastDirection = travel;

  const Vec3 up(0, 1, 0), right(1, 0, 0);
  const float yaw = (direction == 1 ? 0.0f : 180.0f) + (useOrbitInTPSCameraMode ? orbitX : 0.0f);
  wantedRotation =
      car.rotation() * angleAxis(yaw, up) * angleAxis(useOrbitInTPSCameraMode ? orbitY : 0.0f, right);
  if (input().isKey("b")) wantedRotation = wantedRotation * angleAxis(180, up);  // look back
  // During the first second the view snaps to the wanted rotation, so the chase does not open with
  // a swing from the initial one; after that it trails by the damping.
  if (Time::time() - startTime_ > 1.0)
    currentRotation = nlerp(currentRotation, wantedRotation, TPSRotationDamping * dt);
  else
    currentRotation = wantedRotation;

  // Sideways speed gives the tilt. An x velocity of 5 with the defaults makes -15 * 0.1 * 2 = -3,
  // which shifts the camera toward -0.3 and rolls the follower by 3 degrees. At 50 the product
  // reaches -30, but the roll below is clamped to 15.
  TPSTiltAngle = lerp(0.0f, TPSTiltMaximum * std::clamp(-playerVelocity.x, -1.0f, 1.0f),
                      std::abs(playerVelocity.x) / 50.0f) *
                 TPSTiltMultiplier;

  targetPosition = car.position() - (currentRotation * Vec3(0, 0, 1)) * TPSDistance * k + up * TPSHeight * k;
  follower.setPosition(targetPosition);
  if (auto* cam = thisCam.get()) {
    Transform& ct = cam->transform();
    ct.setLocalPosition(lerp(ct.localPosition(), Vec3(TPSTiltAngle / 10.0f, 0, 0), clamp01(dt * 3)));
  }
  // Only the heading of this look is kept: the pitch comes from the smoothed rotation plus
  // TPSPitchAngle, the roll from the tilt. The position must be set first, since the heading
  // depends on it.
  follower.lookAt(car.position());
  const Vec3 euler = follower.eulerAngles();
  follower.setEulerAngles(Vec3(eulerFromQuat(currentRotation).x + TPSPitchAngle * k, euler.y,
                               TPSYawAngle - std::clamp(TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum)));
  lastFollowerPosition = follower.position();
  lastTargetPosition = targetPosition;

  // The crash shake settles back to rest.
  collisionPos = lerp(collisionPos, Vec3(0.0f), clamp01(Time::unscaledDeltaTime() * 5));
  if (dt != 0) collisionRot = slerp(collisionRot, kIdentity, dt * 5);
  if (Transform* p = pivotTransform()) {
    p->setLocalPosition(lerp(p->localPosition(), collisionPos, clamp01(dt * 10)));
    p->setLocalRotation(slerp(p->localRotation(), collisionRot, dt * 10));
  }
  // The base runs from 50 to 70 with the defaults, full at 150 km/h, and the cosine swings it by
  // up to 5 while index runs down after a hit. With index at 0 it adds a steady 5: 75 km/h gives
  // 60 + 5 = 65.
  targetFieldOfView =
      lerp(TPSMinimumFOV, TPSMaximumFOV, std::abs(playerSpeed) / 150.0f) + std::cos(index) * 5;
  // Must come last: it moves the follower off the computed position. The next frame sets that
  // position afresh, so the camera returns to its full distance once the line is clear.
  if (useOcclusion) OccludeRay(car.position());
}

// Runs after TPS() or FPS(), so the limited height angle and the rebuilt orbitRotation, which
// FPS() reads, serve the next frame. The timer counts only above 10 km/h with the view turned by
// more than a degree; slowing down pauses it without clearing it.
void CarCameraCinematic::ORBIT() {
  orbitY = std::clamp(orbitY, minOrbitY, maxOrbitY);
  orbitRotation = quatFromEuler(Vec3(orbitY, orbitX, 0));
  if (playerSpeed > 10 && std::abs(orbitX) > 1) orbitResetTimer += Time::deltaTime();
  if (playerSpeed > 10 && orbitResetTimer >= 2) {
    // Driving on with the view turned: it swings back behind the vehicle.
    orbitX = orbitY = 0;
    orbitResetTimer = 0;
  }
}

void CarCameraCinematic::FPS() {
  const float dt = Time::deltaTime();
  Transform& follower = transform();
  follower.setRotation(slerp(follower.rotation(), vehicle()->transform().rotation() * orbitRotation, dt * 5));
  if (auto* cam = thisCam.get()) {
    Transform& ct = cam->transform();
    ct.setLocalRotation(slerp(
        ct.localRotation(), quatFromEuler(Vec3(0, std::clamp(playerVelocity.x, -25.0f, 25.0f), 0)), dt * 3));
  }
}

void CarCameraCinematic::WHEEL() {
  if (useOcclusion && Occluding(vehicle()->transform().position())) cameraMode = CameraMode::TPS;
}

void CarCameraCinematic::FIXED() {
  if (!fixedCam) return;
  // The spot is taken out of its parent so that it is not carried along while the follower hangs
  // on it.
  if (fixedCam->transform().parent()) fixedCam->transform().setParent(nullptr);
  if (useOcclusion && Occluding(vehicle()->transform().position())) fixedCam->changePosition();
}

void CarCameraCinematic::CINEMATIC() {
  if (!cinematicCam) return;
  if (cinematicCam->transform().parent()) cinematicCam->transform().setParent(nullptr);
  targetFieldOfView = cinematicCam->targetFieldOfView;
  if (useOcclusion && Occluding(vehicle()->transform().position())) cameraMode = CameraMode::TPS;
}

void CarCameraCinematic::TOP() {
  Transform& car = vehicle()->transform();
  Transform& follower = transform();
  // Uses the last frame's distanceOffset, which is recomputed below. At 50 km/h with the defaults,
  // size becomes 15 and the offset approaches 5.
  targetPosition = car.position() + car.forward() * distanceOffset;
  const float size = lerp(minimumOrtSize, maximumOrtSize, std::abs(playerSpeed) / 100.0f);
  distanceOffset = lerp(0.0f, maximumZDistanceOffset, std::abs(playerSpeed) / 100.0f);
  targetFieldOfView = size;
  if (auto* cam = thisCam.get()) {
    cam->lens.orthographic = useOrthoForTopCamera;
    cam->lens.orthographicSize = size;
  }
  // The approach rate grows with speed so the follower keeps up: 60 km/h gives 30. At standstill
  // 0.1 keeps it above the zero that SmoothApproach() refuses.
  follower.setPosition(SmoothApproach(lastFollowerPosition, lastTargetPosition, targetPosition,
                                      std::max(0.1f, std::abs(playerSpeed) * 0.5f)));
  follower.setRotation(quatFromEuler(topCameraAngle));
  lastFollowerPosition = follower.position();
  lastTargetPosition = targetPosition;
  if (Transform* p = pivotTransform()) p->setLocalPosition(Vec3(0, 0, -topCameraDistance));
}

// Exponential smoothing toward a target taken to move evenly from its past to its new place during
// the frame. For a target at rest v is 0 and the gap shrinks by exp(-t): with delta 30 and dt
// 0.02, t is about 0.6 and a gap of 1 m becomes 0.55 m. An input of exactly zero, or stopped time,
// leaves the follower where it is.
Vec3 CarCameraCinematic::SmoothApproach(Vec3 pastPosition, Vec3 pastTargetPosition, Vec3 target,
                                        float delta) {
  const Vec3 current = transform().position();
  if (Time::timeScale() == 0 || !std::isfinite(delta) || delta == 0 || isZero(pastPosition) ||
      isZero(pastTargetPosition) || isZero(target))
    return current;
  // The small addend keeps the division below from dividing by zero when deltaTime is 0.
  const float t = Time::deltaTime() * delta + 0.00001f;
  const Vec3 v = (target - pastTargetPosition) / t;
  const Vec3 result = target - v + (pastPosition - pastTargetPosition + v) * std::exp(-t);
  if (!isFinite(result) || isZero(result)) return current;
  return result;
}

// ---- switching ----

bool CarCameraCinematic::firstChildSkipped() const {
  GameObject* player = GameControllerNEW::playerRef.get();
  if (!player || player->transform().childCount() == 0) return false;
  return player->transform().child(0)->gameObject().compareTag("Skip");
}

void CarCameraCinematic::ChangeCamera() {
  // Each step tries the next mode of the cycle; one call always lands on a
  // mode that is switched on and present (the chase view always is).
  for (;;) {
    // The count is the place in the cycle, not a CameraMode value; TPS_CLOSE has no place in it.
    // With the default switches, a count of 2 (WHEEL) goes through 3, 4 and 5, and at 6 returns to
    // 0 and TPS, which is also what ends the loop.
    ++cameraSwitchCount;
    if (cameraSwitchCount >= 6) {
      cameraSwitchCount = 0;
      cameraMode = CameraMode::TPS;
      return;
    }
    switch (cameraSwitchCount) {
      case 1:
        if (useHoodCameraMode && hoodCam && !firstChildSkipped()) {
          cameraMode = CameraMode::FPS;
          return;
        }
        break;
      case 2:
        if (useWheelCameraMode && wheelCam) {
          cameraMode = CameraMode::WHEEL;
          return;
        }
        break;
      case 3:
        if (useFixedCameraMode && fixedCam) {
          cameraMode = CameraMode::FIXED;
          return;
        }
        break;
      case 4:
        if (useCinematicCameraMode && cinematicCam) {
          cameraMode = CameraMode::CINEMATIC;
          return;
        }
        break;
      case 5:
        if (useTopCameraMode) {
          cameraMode = CameraMode::TOP;
          return;
        }
        break;
      default:
        break;
    }
  }
}

void CarCameraCinematic::ChangeCamera(CameraMode mode) { cameraMode = mode; }

void CarCameraCinematic::ToggleCamera(bool state) { isRendering = state; }

// A delta.x of 100 at the default speed turns the orbit by 100 * 7.5 * 0.02 = 15 degrees. Clearing
// the timer makes the swing back in ORBIT() wait its two seconds from the last drag.
void CarCameraCinematic::OnDrag(const PointerEvent& data) {
  orbitX += data.delta.x * orbitXSpeed * 0.02f;
  orbitY -= data.delta.y * orbitYSpeed * 0.02f;
  orbitResetTimer = 0;
}

void CarCameraCinematic::attachTo(Transform& mount) {
  transform().setParent(&mount, false);
  transform().setLocalPosition(Vec3(0.0f));
  transform().setLocalRotation(kIdentity);
}

// Clears what the last mode left on the camera, pivot and orbit, then parents the follower for the
// current one. A mode whose mount is missing breaks out early and keeps the old parent.
void CarCameraCinematic::ResetCamera() {
  if (fixedCam) fixedCam->trackingEnabled = false;
  TPSTiltAngle = 0;
  collisionPos = Vec3(0.0f);
  collisionRot = kIdentity;
  if (auto* cam = thisCam.get()) {
    cam->transform().setLocalPosition(Vec3(0.0f));
    cam->transform().setLocalRotation(kIdentity);
  }
  if (Transform* p = pivotTransform()) {
    p->setLocalPosition(collisionPos);
    p->setLocalRotation(collisionRot);
  }
  lastFollowerPosition = transform().position();
  lastTargetPosition = targetPosition;
  orbitX = orbitY = 0;
  if (auto* cam = thisCam.get()) cam->lens.orthographic = false;

  switch (cameraMode) {
    case CameraMode::TPS:
      transform().setParent(nullptr);
      targetFieldOfView = TPSMaximumFOV;
      break;
    case CameraMode::TPS_CLOSE:
      break;
    case CameraMode::FPS:
      if (!hoodCam) break;
      attachTo(hoodCam->transform());
      targetFieldOfView = hoodCameraFOV;
      hoodCam->fixShake();
      break;
    case CameraMode::WHEEL:
      if (!wheelCam) break;
      attachTo(wheelCam->transform());
      targetFieldOfView = wheelCameraFOV;
      break;
    case CameraMode::FIXED:
      if (!fixedCam) break;
      attachTo(fixedCam->transform());
      targetFieldOfView = 60;
      fixedCam->trackingEnabled = true;
      break;
    case CameraMode::CINEMATIC:
      if (!cinematicCam) break;
      attachTo(cinematicCam->pivot ? cinematicCam->pivot->transform() : cinematicCam->transform());
      targetFieldOfView = 30;
      break;
    case CameraMode::TOP: {
      transform().setParent(nullptr);
      targetFieldOfView = minimumOrtSize;
      if (Transform* p = pivotTransform()) {
        p->setLocalPosition(Vec3(0.0f));
        p->setLocalRotation(kIdentity);
      }
      if (GameObject* v = vehicle()) {
        const Transform& car = v->transform();
        targetPosition = car.position() + car.forward() * distanceOffset;
        // Starts the smoothing at the vehicle itself; from the old mode's place the view would
        // sweep across the scene.
        transform().setPosition(car.position());
        lastFollowerPosition = car.position();
        lastTargetPosition = targetPosition;
      }
      break;
    }
  }
}

// ---- crash shake ----

void CarCameraCinematic::Collision(const at::Collision& c) {
  // The normal is read from the first contact, so there must be one. Only TPS() lets the shake
  // settle, so other modes take none.
  if (!enabled() || !isRendering || cameraMode != CameraMode::TPS || c.contacts.empty()) return;
  const Vec3 normal = c.contacts.front().normal;
  // Hits from above or below shake the view less.
  const Vec3 v = c.relativeVelocity * (1.0f - std::abs(glm::dot(transform().up(), normal)));
  const float speed = glm::length(v);
  if (speed < 1e-6f) return;
  const float along = std::abs(glm::dot(normal, v / speed));
  // Only the speed into the surface counts: 20 m/s scraping a wall with along at 0.2 gives 4 and
  // is ignored.
  if (speed * along < 5) return;
  collisionVector = transform().inverseTransformDirection(v) / 30.0f;
  // Offsets of hits close together add up, while the rotation is replaced by the latest. With v at
  // 12 m/s the vector is 0.4 long, so the pivot's goal moves 2 m against it.
  collisionPos -= collisionVector * 5.0f;
  collisionRot =
      quatFromEuler(Vec3(-collisionVector.z * 10, -collisionVector.y * 10, -collisionVector.x * 10));
  if (auto* cam = thisCam.get())
    targetFieldOfView = cam->lens.fieldOfView - std::clamp(glm::length(c.relativeVelocity), 0.0f, 15.0f);
  // Whatever passed the threshold gives at least 5 * 50 = 250, so the clamp starts index at 10,
  // and update() runs it down in about two seconds.
  index = std::clamp(along * speed * 50.0f, 0.0f, 10.0f);
}

// ---- occlusion ----

std::optional<RaycastHit> CarCameraCinematic::blocking(Vec3 from, Vec3 to, int mask) const {
  const Vec3 d = to - from;
  const float length = glm::length(d);
  if (length < 1e-4f) return std::nullopt;
  GameObject* own = vehicle();
  std::optional<RaycastHit> best;
  // Takes all hits because the ray may strike the vehicle's own colliders first; the nearest
  // foreign one is picked by distance, with no reliance on the order of the results.
  for (const RaycastHit& h :
       Physics::raycastAll(from, d / length, length, mask, QueryTriggerInteraction::Ignore)) {
    GameObject* hit = h.gameObject();
    if (!hit || (own && hit->transform().isChildOf(own->transform()))) continue;
    if (!best || h.distance < best->distance) best = h;
  }
  return best;
}

bool CarCameraCinematic::Occluding(Vec3 point) {
  if (!vehicleSettings) {
    log::error("{}: the occlusion test needs vehicleSettings", Component::describe());
    return false;
  }
  const int vehicleLayer = Physics::nameToLayer(vehicleSettings->vehicleLayerName());
  // All bits but the vehicle layer's: layer 8 gives ~256. A negative index must not be shifted, so
  // in that case every layer is tested.
  const int mask = vehicleLayer >= 0 ? ~(1 << vehicleLayer) : -1;
  return blocking(point, transform().position(), mask).has_value();
}

void CarCameraCinematic::OccludeRay(Vec3 point) {
  // Stops 0.2 off the surface along its normal, so the camera does not sit in the wall.
  if (auto hit = blocking(point, transform().position(), occlusionLayerMask))
    transform().setPosition(hit->point + hit->normal * 0.2f);
}

}  // namespace at
