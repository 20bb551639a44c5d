/*
 * Turns a vehicle standing in a trigger volume into a completed parking goal. Entry with the
 * wanted tag freezes the vehicle and may start the timer, stay calls can draw it onto the spot,
 * and update() counts until it fires the completion event and marks the level finished. The other
 * public handlers are reactions for that event and work through the level controller, the mission
 * controller or the crane controls. start() has to run first, because it arms `once`, without
 * which nothing completes.
 */
#include "transport/FinalDestination.h"

#include <algorithm>

#include "core/GameControllerNEW.h"
#include "machines/CraneControls.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "shared/SavedKeys.h"
#include "transport/CarTransportController.h"
#include "transport/TriggerOwner.h"

namespace at {

AT_REGISTER(FinalDestination)

void FinalDestination::describe(Type<FinalDestination>& t) {
  using C = FinalDestination;
  // The handlers are registered by name because update() calls none of them directly: it fires
  // onCompleteParking, and the wiring decides which reaction follows.
  t.field("desiredTag", &C::desiredTag)
      .field("reverseParking", &C::reverseParking)
      .field("setAutomaticLocation", &C::setAutomaticLocation)
      .field("OnEnter", &C::OnEnter)
      .field("onCompleteParking", &C::onCompleteParking)
      .field("startTimer", &C::startTimer)
      .field("timer", &C::timer)
      .field("once", &C::once)
      .field("_carCollider", &C::_carCollider)
      .field("parkingSign", &C::parkingSign)
      .field("gameManagerScript", &C::gameManagerScript)
      .op("LevelClear", &C::LevelClear)
      .op("FirstCarParkedInTruck", &C::FirstCarParkedInTruck)
      .op("FirstCarParkedOutSideTruck", &C::FirstCarParkedOutSideTruck)
      .op("MobileCraneParked", &C::MobileCraneParked)
      .op("LevelNoclearUnlocked", &C::LevelNoclearUnlocked)
      .op("CheckParking", &C::CheckParking);
}

namespace {

// The port crane's control panel (machines subsystem).
void showPortCraneCanvas(const Component& who, bool shown) {
  if (auto* crane = provided<PortCraneControls>(engine()))
    crane->showControls(shown);
  else
    log::info("{}: there is no port crane in this scene", who.describe());
}

}  // namespace

void FinalDestination::start() {
  // Without a controller parkingSign keeps the value it already had, and parking still works; only
  // the controller's sign and its finished flag are left alone.
  gameManagerScript = GameControllerNEW::instance;
  if (gameManagerScript)
    parkingSign = gameManagerScript->ParkingSign;
  else
    log::error("{}: there is no level controller in the scene", describe());
  timer = 0;
  startTimer = false;
  invokeRepeating("CheckParking", kCheckDelay, kCheckInterval);
  once = true;
}

void FinalDestination::onTriggerEnter(Collider& other) {
  if (!other.compareTag(desiredTag)) return;
  GameObject& vehicle = triggerOwner(other);
  OnEnter.invoke();
  _carCollider = &other;
  // The heading is tested on entry only, and the limit is exclusive: with reverse parking a
  // vehicle 30 degrees off the spot's forward starts the timer, one 45 degrees off does not.
  if (!reverseParking ||
      angleBetween(transform().forward(), vehicle.transform().forward()) < kMaxReverseAngle)
    startTimer = true;
  // Frozen in every case, also when a wrong-way vehicle did not start the timer.
  if (Rigidbody* rb = other.attachedRigidbody()) rb->constraints = RigidbodyConstraints::FreezeAll;
}

// Pulls the vehicle over the spot in x and z (its height stays) and turns it
// toward the spot's heading.
void FinalDestination::onTriggerStay(Collider& other) {
  if (!setAutomaticLocation || !other.compareTag("Player")) return;
  GameObject& vehicle = triggerOwner(other);
  // The share of the remaining gap closed in this call. With a 0.02 s step k is 0.06, so a vehicle
  // at x = 4 and a spot at x = 10 gives 4.36. The clamp keeps a step longer than a third of a
  // second from overshooting the spot.
  const float k = std::clamp(Time::deltaTime() * kPullRate, 0.0f, 1.0f);
  Transform& tr = vehicle.transform();
  const Vec3 from = tr.position();
  const Vec3 to = transform().position();
  tr.setPositionAndRotation(Vec3(from.x + (to.x - from.x) * k, from.y, from.z + (to.z - from.z) * k),
                            glm::slerp(tr.rotation(), transform().rotation(), k));
}

// Nothing resets the count once it has started; it relies on the freeze applied at entry to keep
// the vehicle in place.
void FinalDestination::update() {
  if (!startTimer) return;
  timer += Time::deltaTime();
  if (timer < kParkSeconds || !once) return;
  once = false;  // a destination completes at most once
  // Handlers run while this object is still active and before levelFinished is set, so they see
  // the level as not yet finished through this destination.
  onCompleteParking.invoke();
  if (gameManagerScript) setActiveIfSet(gameManagerScript->ParkingSign, false);
  startTimer = false;
  gameObject().setActive(false);
  if (gameManagerScript) gameManagerScript->levelFinished = true;
}

// Only shows the sign; hiding it is left to update() at completion.
void FinalDestination::CheckParking() {
  if (startTimer) setActiveIfSet(parkingSign, true);
}

void FinalDestination::LevelClear() {
  // The static instance stands in when this component's own reference is empty. With neither, the
  // method returns before the bonus, so no coins are paid.
  GameControllerNEW* game = gameManagerScript ? gameManagerScript.get() : GameControllerNEW::instance.get();
  if (!game) {
    log::error("{}: there is no level controller to clear the level", describe());
    return;
  }
  setActiveIfSet(game->Minimap, false);
  game->LevelClear();
  if (CarTransportController* missions = CarTransportController::Instance.get();
      missions && missions->CurrentMissionType == CarTransportController::MissionType::Craneloading)
    showPortCraneCanvas(*this, false);
  setActiveIfSet(game->GamePlayPanel, false);
  setActiveIfSet(game->FinalCutScene, true);
  LevelNoclearUnlocked();
  startTimer = false;
}

// A bonus for levels opened from outside the level grid: "levelnoopen" names
// the level (1 to 15), "levelmode" the grid it unlocks in.
void FinalDestination::LevelNoclearUnlocked() {
  // Progress is only ever raised: with n = 7 a saved 5 becomes 7, while a saved 9 stays. A missing
  // level number reads as 0 and ends the method. The coins are added for any n in range, even when
  // the unlock did not advance or the mode is neither 0 nor 1.
  SettingsStore& prefs = engine().prefs();
  const int n = prefs.getInt(keys::levelnoopen, 0);
  if (n < 1 || n > kBonusLevels) return;
  const int mode = prefs.getInt(keys::levelmode, 0);
  if (mode == 1 && prefs.getInt(keys::levelUnlockedpro, 0) < n) prefs.setInt(keys::levelUnlockedpro, n);
  if (mode == 0 && prefs.getInt(keys::levelUnlockedamt, 0) < n) prefs.setInt(keys::levelUnlockedamt, n);
  addToInt(prefs, keys::coins, kBonusCoins);
}

void FinalDestination::FirstCarParkedInTruck() {
  if (!CarTransportController::Instance) {
    log::error("{}: there is no mission controller for the interlude", describe());
    return;
  }
  // The argument tells the two interludes apart: 1 here, 2 from FirstCarParkedOutSideTruck().
  CarTransportController::Instance->CarParkedInTruck(1);
}

void FinalDestination::FirstCarParkedOutSideTruck() {
  if (!CarTransportController::Instance) {
    log::error("{}: there is no mission controller for the interlude", describe());
    return;
  }
  CarTransportController::Instance->CarParkedInTruck(2);
}

// Each step checks its own object, so a missing part skips that step and the rest of the switch to
// crane operation still runs.
void FinalDestination::MobileCraneParked() {
  MobileCraneControls* crane = provided<MobileCraneControls>(engine());
  GameObject* vehicle = crane ? crane->craneVehicle() : nullptr;
  if (!vehicle) log::error("{}: there is no mobile crane vehicle to park", describe());
  if (auto* vc = vehicle ? vehicle->getComponent<VehicleController>() : nullptr) {
    vc->setCanControl(false);
    vc->setEnabled(false);
  }
  GameControllerNEW* game = gameManagerScript ? gameManagerScript.get() : GameControllerNEW::instance.get();
  if (game && game->drivingCamera) game->drivingCamera->gameObject().setActive(false);
  // A kinematic body ignores forces, so the parked crane vehicle is not pushed about by physics.
  if (auto* rb = vehicle ? vehicle->getComponent<Rigidbody>() : nullptr) rb->isKinematic = true;
  if (game) setActiveIfSet(game->carcontrols, false);
  if (crane) crane->showControls(true);
}

}  // namespace at
