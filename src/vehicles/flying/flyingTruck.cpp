/*
 * Turns the player's truck into an aircraft and back, moving its transform directly while it flies
 * or lands. The pitch and bank buttons only set flags; update() reads them and works in a fixed
 * order: pitch, bank, forward flight, landing, levelling, automatic climb. The parts to show, hide
 * and animate come from initializeDeclarations(), which has to run before a take-off and again
 * when the truck changes. startFlying() and startLanding() switch controls, exhausts, nose sensor
 * and camera between the two modes.
 */
#include "vehicles/flying/flyingTruck.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "transport/truckCollision.h"
#include "transport/truckRayCast.h"
#include "vehicles/CameraTween.h"

namespace at {

AT_REGISTER(flyingTruck)

void flyingTruck::describe(Type<flyingTruck>& t) {
  using C = flyingTruck;
  t.field("translationSpeed", &C::translationSpeed)
      .range(-1000, 1000)
      .field("yRotationSpeed", &C::yRotationSpeed)
      .range(-3600, 3600)
      .field("operationSpeed", &C::operationSpeed)
      .range(-1000, 1000)
      .field("startFlyButton", &C::startFlyButton)
      .field("startLandingButton", &C::startLandingButton)
      .field("flyingButtons", &C::flyingButtons)
      .field("drivingButtons", &C::drivingButtons)
      .field("inFlyMode", &C::inFlyMode)
      .field("inLandingMode", &C::inLandingMode)
      .field("player", &C::player)
      .field("playerTransform", &C::playerTransform)
      .field("flyingObjects", &C::flyingObjects)
      .field("wings", &C::wings)
      .field("exhausts", &C::exhausts)
      .field("startXRotation", &C::startXRotation)
      .field("startZRotation", &C::startZRotation)
      .field("xRotationValue", &C::xRotationValue)
      .field("zRotationValue", &C::zRotationValue)
      .field("resetXRotation", &C::resetXRotation)
      .field("resetZRotation", &C::resetZRotation)
      .field("autoFlight", &C::autoFlight)
      .field("autoFlightCallOnce", &C::autoFlightCallOnce)
      .field("_camera", &C::_camera)
      .field("cameraDistanceOrig", &C::cameraDistanceOrig)
      .field("truckCollisionManager", &C::truckCollisionManager)
      .field("truckRayCastManager", &C::truckRayCastManager)
      .op("startFlying", &C::startFlying)
      .op("startLanding", &C::startLanding)
      .op("onPointerDownX", &C::onPointerDownX)
      .op("onPointerUpX", &C::onPointerUpX)
      .op("onPointerDownZ", &C::onPointerDownZ)
      .op("onPointerUpZ", &C::onPointerUpZ)
      .op("flyModeUI", &C::flyModeUI)
      .op("DrivingModeUI", &C::DrivingModeUI)
      .op("WingsOFF", &C::WingsOFF)
      .op("stopFlying", &C::stopFlying)
      .op("VehicleChanged", &C::VehicleChanged)
      .op("collisionDetected", &C::collisionDetected)
      .op("initializeDeclarations", &C::initializeDeclarations)
      .op("cameraShiftDelay", &C::cameraShiftDelay)
      .op("cancelAutoFlight", &C::cancelAutoFlight)
      .op("stopWingsAnimation", &C::stopWingsAnimation);
}

void collectTagged(GameObject& root, std::string_view tag, std::vector<Ref<GameObject>>& out) {
  if (root.compareTag(tag)) out.emplace_back(&root);
  for (Transform* child : root.transform().children()) collectTagged(child->gameObject(), tag, out);
}

namespace {

void showAll(const std::vector<Ref<GameObject>>& objects, bool shown) {
  for (const auto& o : objects)
    if (GameObject* g = o.get()) g->setActive(shown);
}

// The direct children of each object (the wing panels of an assembly, the
// jets of an exhaust).
void showChildren(const std::vector<Ref<GameObject>>& objects, bool shown) {
  for (const auto& o : objects) {
    GameObject* g = o.get();
    if (!g) continue;
    // Copied: activating a child may run code that changes the hierarchy.
    const std::vector<Transform*> children = g->transform().children();
    for (Transform* child : children) child->gameObject().setActive(shown);
  }
}

void setFlyingBool(const std::vector<Ref<GameObject>>& objects, bool flying) {
  for (const auto& o : objects)
    if (GameObject* g = o.get())
      if (auto* animator = g->getComponent<Animator>()) animator->setBool("startFlying", flying);
}

// Normalised linear interpolation along the shorter way round.
Quat nlerp(const Quat& from, Quat to, float t) {
  // A quaternion and its negative are the same rotation, so a negative dot product means the blend
  // would go the long way round; flipping one end avoids that.
  if (glm::dot(from, to) < 0.0f) to = -to;
  const float k = std::clamp(t, 0.0f, 1.0f);
  return glm::normalize(Quat(from.w + (to.w - from.w) * k, from.x + (to.x - from.x) * k,
                             from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k));
}

// Within `within` degrees of level, for an angle reported in [0, 360).
bool nearLevel(float degrees, float within) { return degrees < within || degrees > 360.0f - within; }

}  // namespace

void flyingTruck::start() { invoke("initializeDeclarations", kDeclareDelay); }

VehicleController* flyingTruck::controller() const {
  GameObject* truck = player.get();
  return truck ? truck->getComponent<VehicleController>() : nullptr;
}

Rigidbody* flyingTruck::body() const {
  GameObject* truck = player.get();
  return truck ? truck->getComponent<Rigidbody>() : nullptr;
}

truckCollision* flyingTruck::collisionManager() const { return truckCollisionManager.get(); }

// Runs after the delay set in start(), on an early take-off and from VehicleChanged(), so it
// rebuilds everything from `player` and leaves the wings folded.
void flyingTruck::initializeDeclarations() {
  declared_ = true;
  GameObject* truck = player.get();
  if (!truck) {
    log::error("{}: no player truck to fly", describe());
    return;
  }
  truckCollisionManager = truck->getComponent<truckCollision>();
  if (auto* pushBack = truckCollisionManager.get()) {
    pushBack->_flyingTruck = this;
    pushBack->player = truck;
  } else {
    log::error("{}: {} has no truckCollision to push it back", describe(), truck->name());
  }

  // Emptied first, since collectTagged() appends and the parts of an earlier truck would stay in
  // the lists. Wings are looked for only under the assemblies, so those must be collected before
  // them.
  flyingObjects.clear();
  wings.clear();
  collectTagged(*truck, "flyingObjects", flyingObjects);
  for (const auto& assembly : flyingObjects)
    if (GameObject* g = assembly.get()) collectTagged(*g, "wings", wings);
  exhausts.clear();
  collectTagged(*truck, "flyingExhaust", exhausts);

  std::vector<Ref<GameObject>> sensors;
  collectTagged(*truck, "RayCastPoint", sensors);
  // Reset so that a truck without a sensor does not keep the last truck's; among several sensors
  // the last in hierarchy order is kept.
  truckRayCastManager.reset();
  for (const auto& s : sensors)
    if (GameObject* g = s.get())
      if (auto* sensor = g->getComponent<truckRayCast>()) truckRayCastManager = sensor;
  if (!truckRayCastManager) log::error("{}: {} has no nose sensor (RayCastPoint)", describe(), truck->name());

  _camera = engine().findObjectOfType<DrivingCamera>();
  // The truck's configured distance comes before the camera's current one, which a take-off may
  // already have pulled back by 6. With neither, the former value stays.
  if (auto* config = truck->getComponent<VehicleCameraConfig>())
    cameraDistanceOrig = config->distance;
  else if (auto* cam = _camera.get())
    cameraDistanceOrig = cam->TPSDistance;
  stopWingsAnimation();
}

void flyingTruck::stopWingsAnimation() {
  for (const auto& w : wings)
    if (GameObject* g = w.get())
      for (auto* animation : g->getComponents<TweenAnimation>()) animation->pause();
  showChildren(flyingObjects, false);
}

void flyingTruck::setCameraDistance(float distance) {
  if (auto* cam = _camera.get()) {
    // A tween still running on this key would overwrite the new value on its next step, so it is
    // ended first.
    tween::kill(cam, "TPSDistance");
    cam->TPSDistance = distance;
  }
}

void flyingTruck::startFlying() {
  // A take-off before the parts were collected would fly without wings and
  // without the nose sensor: collect them now, once.
  if (!declared_) {
    cancelInvoke("initializeDeclarations");
    initializeDeclarations();
  }
  // The controller is switched off and the body frozen because update() now moves the transform
  // itself, and driving or gravity would work against it.
  if (auto* vc = controller()) vc->setEnabled(false);
  if (auto* rb = body()) rb->constraints = RigidbodyConstraints::FreezeAll;
  showChildren(flyingObjects, true);
  // The base distance is restored before the shift is scheduled: cameraShiftDelay() adds 6 to
  // whatever it finds, so a second take-off would otherwise end 12 beyond the base. Cancelling the
  // pending call keeps two shifts from being queued.
  setCameraDistance(cameraDistanceOrig);
  cancelInvoke("cameraShiftDelay");
  invoke("cameraShiftDelay", kCameraShiftDelay);

  inFlyMode = true;
  inLandingMode = false;
  showAll(flyingObjects, true);
  showAll(flyingButtons, true);
  showChildren(exhausts, true);
  if (auto* sensor = truckRayCastManager.get()) sensor->setEnabled(true);
  showAll(drivingButtons, false);
  setActiveIfSet(startFlyButton, false);
  setActiveIfSet(startLandingButton, true);
  for (const auto& w : wings)
    if (GameObject* g = w.get())
      for (auto* animation : g->getComponents<TweenAnimation>()) animation->play();
  setFlyingBool(flyingObjects, true);
  // Asks update() for the automatic climb; the cleared second flag lets it start once for this
  // take-off.
  autoFlight = true;
  autoFlightCallOnce = false;
}

void flyingTruck::cameraShiftDelay() {
  if (auto* cam = _camera.get())
    tweenCameraSetting(*cam, &DrivingCamera::TPSDistance, "TPSDistance", cam->TPSDistance + kCameraShift,
                       kCameraShiftSeconds);
}

// Hands the truck back to its controller while landingStep() goes on lowering it until the wheel
// reports ground. inFlyMode is cleared so that full forward speed is not added to the landing's
// own third of it.
void flyingTruck::startLanding() {
  inLandingMode = true;
  if (auto* vc = controller()) vc->setEnabled(true);
  if (auto* rb = body()) rb->isKinematic = false;
  cancelInvoke("cameraShiftDelay");
  setCameraDistance(cameraDistanceOrig);
  inFlyMode = false;
  showAll(flyingButtons, false);
  showChildren(exhausts, false);
  if (auto* sensor = truckRayCastManager.get()) sensor->setEnabled(false);
  showAll(drivingButtons, true);
  setActiveIfSet(startFlyButton, true);
  setActiveIfSet(startLandingButton, false);
  setFlyingBool(flyingObjects, false);
}

// With autoFlight still set, clearing autoFlightCallOnce would make update() start another climb,
// so both are cleared. Levelling then begins as if the climb button had been released.
void flyingTruck::cancelAutoFlight() {
  autoFlight = false;
  autoFlightCallOnce = false;
  startXRotation = false;
  resetXRotation = true;
}

// A press takes over from the automatic climb and also restarts forward flight after
// stopCruising(). Values other than 0 and 1 leave the pitch alone.
void flyingTruck::onPointerDownX(int value) {
  xRotationValue = value;
  startXRotation = true;
  inFlyMode = true;
  autoFlight = false;
  autoFlightCallOnce = false;
}

void flyingTruck::onPointerUpX() {
  startXRotation = false;
  resetXRotation = true;
}

void flyingTruck::onPointerDownZ(int value) {
  zRotationValue = value;
  startZRotation = true;
  inFlyMode = true;
}

void flyingTruck::onPointerUpZ() {
  startZRotation = false;
  resetZRotation = true;
}

void flyingTruck::flyModeUI() {
  showAll(flyingButtons, true);
  showAll(drivingButtons, false);
}

void flyingTruck::DrivingModeUI() {
  showAll(flyingButtons, false);
  showAll(drivingButtons, true);
}

void flyingTruck::WingsOFF() { showAll(flyingObjects, false); }

void flyingTruck::stopFlying() { translationSpeed = 0.0f; }

// The order matters: collecting leaves the wings folded and hidden, so a truck changed in
// mid-flight has to take off again afterwards, which also repeats the automatic climb.
void flyingTruck::VehicleChanged() {
  initializeDeclarations();
  if (inFlyMode) startFlying();
}

void flyingTruck::collisionDetected() {
  if (auto* pushBack = truckCollisionManager.get())
    pushBack->pushBackTruck();
  else
    log::error("{}: no truckCollision to push the truck back", describe());
}

// Covers `share` of the remaining way. With dt as the share, a 0.02 s frame turns 2% of it, so the
// turn slows down as it nears the target. `player` must be set; update() checks it first.
void flyingTruck::turnToward(float pitch, float yaw, float roll, float share) {
  Transform& tr = player->transform();
  tr.setRotation(nlerp(tr.rotation(), quatFromEuler(Vec3(pitch, yaw, roll)), share));
}

bool flyingTruck::landingStep(float dt) {
  VehicleController* vc = controller();
  if (vc && vc->frontLeftWheelGrounded()) {
    if (auto* rb = body()) rb->useGravity = true;
    stopWingsAnimation();
    inLandingMode = false;
    return true;
  }
  // At the default speeds this is 10 / 3, about 3.3 units a second forward, and 5 * 2 = 10 units a
  // second down.
  player->transform().translate(Vec3(0.0f, 0.0f, translationSpeed * dt / 3.0f), Space::Self);
  if (GameObject* moved = playerTransform.get())
    moved->transform().translate(Vec3(0.0f, -operationSpeed * dt * 2.0f, 0.0f), Space::Self);
  return false;
}

void flyingTruck::update() {
  if (!player) return;
  const float dt = Time::deltaTime();
  Transform& truck = player->transform();
  GameObject* moved = playerTransform.get();

  if (startXRotation) {
    bool stepped = true;
    float pitch = 0.0f;
    if (xRotationValue == 0) {
      if (moved)
        moved->transform().translate(Vec3(0.0f, operationSpeed * dt, operationSpeed * dt), Space::Self);
      pitch = -kPitch;
    } else if (xRotationValue == 1) {
      if (moved) moved->transform().translate(Vec3(0.0f, -operationSpeed * dt, 0.0f), Space::Self);
      pitch = kPitch;
    } else {
      stepped = false;
    }
    if (stepped) {
      const Vec3 e = truck.eulerAngles();
      turnToward(pitch, e.y, e.z, dt);
    }
  }

  if (startZRotation && (zRotationValue == 0 || zRotationValue == 1)) {
    const bool right = zRotationValue == 0;
    const Vec3 e = truck.eulerAngles();
    turnToward(e.x, e.y, right ? -kRoll : kRoll, dt);
    // The heading turns about this component's up axis, not the truck's, which the roll tilts.
    // Using the truck's own position as the pivot turns it in place: 40 degrees a second by
    // default, the other way for a left bank.
    const Vec3 up = transform().up();
    truck.rotateAround(truck.position(), right ? up : -up, yRotationSpeed * dt);
  }

  if (inFlyMode) truck.translate(Vec3(0.0f, 0.0f, translationSpeed * dt), Space::Self);

  if (inLandingMode && landingStep(dt)) return;

  // Levelling ends within a degree of level, on either side (a nose-up pitch
  // or a left roll reads just under 360).
  if (resetXRotation) {
    // Each frame removes only a share of the angle, so exact level is not waited for: from 30
    // degrees it takes about 3.4 s to come within one. A reading of 359.5 counts as level, 358
    // does not.
    const Vec3 e = truck.eulerAngles();
    turnToward(0.0f, e.y, e.z, dt);
    if (nearLevel(truck.eulerAngles().x, kLevelWithin)) resetXRotation = false;
  }
  if (resetZRotation) {
    const Vec3 e = truck.eulerAngles();
    turnToward(e.x, e.y, 0.0f, dt);
    if (nearLevel(truck.eulerAngles().z, kLevelWithin)) resetZRotation = false;
  }

  // autoFlightCallOnce keeps the cancelling call from being queued every frame. As this comes
  // last, the climb itself begins with the next frame, and cancelAutoFlight() ends it after 2 s.
  if (autoFlight && !autoFlightCallOnce) {
    xRotationValue = 0;
    autoFlightCallOnce = true;
    startXRotation = true;
    inFlyMode = true;
    invoke("cancelAutoFlight", kAutoFlightSeconds);
  }
}

}  // namespace at
