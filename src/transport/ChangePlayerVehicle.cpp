/*
 * Decides which vehicle the player drives in a transport level and passes control on as cars are
 * loaded, carried, unloaded or chosen in free roam. start() reads the mode flags, sets the phase
 * in currentGameStatus and prepares the first vehicle; later calls such as changeTargrtVehicle()
 * and UnloadCars() advance the level. carsControllerFunc() and truckControllerFunc() switch a
 * vehicle's components, while takeOver() points the camera, the level controller and the engine
 * restart at it. While loading, carCounter is the index of the driven car; while unloading it is
 * one past it, so UnloadCars() and deactivateLastCar() have to alternate. Instructions depend on
 * the phase and go to the panel selected at that time.
 */
#include "transport/ChangePlayerVehicle.h"

#include "core/GameControllerNEW.h"
#include "core/GarageChoice.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/BodyTag.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "transport/CarParkInTruck.h"
#include "transport/Trailers.h"
#include "transport/VehicleHandOver.h"

namespace at {

// Filled in start(), not in awake(), so code that runs before start() finds it empty.
Ref<ChangePlayerVehicle> ChangePlayerVehicle::instance;

AT_REGISTER(ChangePlayerVehicle)

void ChangePlayerVehicle::describe(Type<ChangePlayerVehicle>& t) {
  using C = ChangePlayerVehicle;
  // The names passed to invoke() in this file, such as "startEngine" and
  // "disableInstructionPanel", are the same strings as the ops below. Renaming a method means
  // keeping both places in step, odd spellings included.
  t.field("instance", &C::instance)
      .field("Cars", &C::Cars)
      .field("extraCars", &C::extraCars)
      .field("TransporterTrucks", &C::TransporterTrucks)
      .field("TransporterTruck", &C::TransporterTruck)
      .field("truckPoisiton", &C::truckPoisiton)
      .field("carCounter", &C::carCounter)
      .field("extraCarsCounter", &C::extraCarsCounter)
      .field("gameManager", &C::gameManager)
      .field("singleCall", &C::singleCall)
      .field("assignValueOnceToCarCounter", &C::assignValueOnceToCarCounter)
      .field("assignValueOnceToExtraCarCounter", &C::assignValueOnceToExtraCarCounter)
      .field("loadOnly", &C::loadOnly)
      .field("carryAndUnload", &C::carryAndUnload)
      .field("unloadOnly", &C::unloadOnly)
      .field("loadAndCarry", &C::loadAndCarry)
      .field("freeRoamMode", &C::freeRoamMode)
      .field("isChopperLevel", &C::isChopperLevel)
      .field("switchControlsToTruck", &C::switchControlsToTruck)
      .field("LoadCarsInTruck", &C::LoadCarsInTruck)
      .field("checkPointsBeforeForLoading", &C::checkPointsBeforeForLoading)
      .field("checkPointsForUnloading", &C::checkPointsForUnloading)
      .field("truckCheckpoints", &C::truckCheckpoints)
      .field("instructionPanelPrimary", &C::instructionPanelPrimary)
      .field("instructionTextPrimary", &C::instructionTextPrimary)
      .field("instructionPanelSecondry", &C::instructionPanelSecondry)
      .field("instructionTextSecondry", &C::instructionTextSecondry)
      .field("selectInstructionPanel", &C::selectInstructionPanel)
      .field("selectInstructionText", &C::selectInstructionText)
      .field("instructionString", &C::instructionString)
      .field("truckCollisionPreventer", &C::truckCollisionPreventer)
      .field("drivingCamera", &C::drivingCamera)
      .field("CamObject", &C::CamObject)
      .field("fixedCameraToggler", &C::fixedCameraToggler)
      .field("currentVehicle", &C::currentVehicle)
      .field("reSizeVehiles", &C::reSizeVehiles)
      .field("freeRoamVehicles", &C::freeRoamVehicles)
      .field("freeRoamCheckPoints", &C::freeRoamCheckPoints)
      .field("ResetButton", &C::ResetButton)
      .field("hornSource", &C::hornSource)
      .field("carHornClip", &C::carHornClip)
      .field("truckHornClip", &C::truckHornClip)
      .field("hornClip", &C::hornClip)
      .field("playableDirector", &C::playableDirector)
      .field("_ActiveCar", &C::_ActiveCar)
      .field("instCars", &C::instCars)
      .field("isReverseUnloading", &C::isReverseUnloading)
      .field("WillCameraTop", &C::WillCameraTop)
      .field("currentGameStatus", &C::currentGameStatus)
      .op("changeTargrtVehicle", &C::changeTargrtVehicle)
      .op("changeTargrtVehicleCarWash", &C::changeTargrtVehicleCarWash)
      .op("unloadCarsMethod", &C::unloadCarsMethod)
      .op("UnloadCars", &C::UnloadCars)
      .op("deactivateLastCar", &C::deactivateLastCar)
      .op("loadExtraCars", &C::loadExtraCars)
      .op("unloadExtraCars", &C::unloadExtraCars)
      .op("deactivateLastExtraCar", &C::deactivateLastExtraCar)
      .op("loadTransporterTruck", &C::loadTransporterTruck)
      .op("startFromTruck", &C::startFromTruck)
      .op("freeRoamVehicleChangerFunc", &C::freeRoamVehicleChangerFunc)
      .op("deactivteFreeRoamCheckPoints", &C::deactivteFreeRoamCheckPoints)
      .op("activateCheckPoints", &C::activateCheckPoints)
      .op("showMessageOnExternalEvent", &C::showMessageOnExternalEvent)
      .op("playHorn", &C::playHorn)
      .op("checkDrivingInput", &C::checkDrivingInput)
      .op("disableDrivingInput", &C::disableDrivingInput)
      .op("addForceOnVehicle", &C::addForceOnVehicle)
      .op("toggleCameraModeToTps", &C::toggleCameraModeToTps)
      .op("startEngine", &C::startEngine)
      .op("MakeTruckNonKinematic", &C::MakeTruckNonKinematic)
      .op("disableTruckCheckPoints", &C::disableTruckCheckPoints)
      .op("disableInstructionPanel", &C::disableInstructionPanel)
      .op("toggleEngineSound", &C::toggleEngineSound)
      .op("showInstruction", &C::showInstruction)
      .op("showIns", &C::showIns)
      .op("showInstructionMessage", &C::showInstructionMessage)
      .op("showExtrInstructionMessage", &C::showExtrInstructionMessage);
}

namespace {

// This lookup and the next accept null and return null for it, so callers can pass a car or truck
// that may be absent.
VehicleController* controllerOf(GameObject* v) { return v ? v->getComponent<VehicleController>() : nullptr; }
Rigidbody* bodyOf(GameObject* v) { return v ? v->getComponent<Rigidbody>() : nullptr; }

// A car that the unloading trigger stopped on the deck gets its physics
// woken (the kinematic flag set and cleared).
void wakeJeep(GameObject& car) {
  // The match is on the exact object name; other cars keep their kinematic flag. For a match the
  // flag ends as false whatever it was before, and gravity is left as it is.
  if (car.name() != "Jeep") return;
  if (auto* rb = car.getComponent<Rigidbody>()) {
    rb->isKinematic = true;
    rb->isKinematic = false;
  }
}

// The index after the UTF-8 character that starts at `i` (a character is
// typed whole, never byte by byte).
size_t nextCharacter(const std::string& s, size_t i) {
  // char may be signed, and a byte of 0x80 or more would then be negative and fail the comparisons
  // and shifts below.
  const auto lead = static_cast<unsigned char>(s[i]);
  // The top bits of the lead byte give the length: 0x41 is 1 byte, 0xC3 >> 5 is 0x6 so 2 bytes,
  // 0xE2 >> 4 is 0xE so 3, 0xF0 >> 3 is 0x1E so 4. A stray continuation byte counts as a single
  // character.
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 1;
  // Starting at i + 1 guarantees progress, so the typing loop ends even on malformed text. The
  // scan stops early at the end of the string or at a byte that is not a continuation (10xxxxxx),
  // which keeps a truncated character from swallowing the next one.
  size_t end = i + 1;
  while (end < s.size() && end < i + length && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  return end;
}

}  // namespace

// ---- hand-over primitives ----

void ChangePlayerVehicle::truckControllerFunc(GameObject* truck, bool truckController) {
  // A missing truck is logged and skipped, so callers pass TransporterTruck without testing it.
  // The rigidbody is not touched here; code that needs the truck kinematic or free sets that
  // itself.
  if (!truck) {
    log::error("ChangePlayerVehicle: no truck to switch {}", truckController ? "on" : "off");
    return;
  }
  if (auto* cfg = truck->getComponent<VehicleCameraConfig>()) cfg->setEnabled(truckController);
  if (auto* vc = truck->getComponent<VehicleController>()) vc->setEnabled(truckController);
  if (auto* col = truck->getComponent<Collider>()) col->setEnabled(truckController);
}

// Hands over or parks one car by switching its collider, tag, controller, camera settings and body
// together. An index outside the list, or an empty entry, is logged and changes nothing.
void ChangePlayerVehicle::carsControllerFunc(const std::vector<Ref<GameObject>>& carsToBeTransported,
                                             int carNo, bool carController, const std::string& desiredTag) {
  GameObject* car = carNo >= 0 && carNo < static_cast<int>(carsToBeTransported.size())
                        ? carsToBeTransported[static_cast<size_t>(carNo)].get()
                        : nullptr;
  if (!car) {
    log::error("ChangePlayerVehicle: there is no car {} to {}", carNo, carController ? "hand over" : "park");
    return;
  }
  if (auto* col = car->getComponent<Collider>()) col->setEnabled(carController);
  tagWithColliders(*car, desiredTag);
  if (auto* vc = car->getComponent<VehicleController>()) vc->setEnabled(carController);
  if (auto* cfg = car->getComponent<VehicleCameraConfig>()) cfg->setEnabled(carController);
  if (auto* rb = car->getComponent<Rigidbody>()) {
    // A parked car has its main collider off, so its body is made kinematic and loses gravity;
    // otherwise it could fall through what it stands on.
    rb->isKinematic = !carController;
    rb->useGravity = carController;
    // Interpolation is only cleared here, never restored on hand-over. handOverUnloadingCar()
    // turns it back on for cars that leave the truck.
    if (!carController) rb->interpolation = RigidbodyInterpolation::None;
  }
}

// ---- small helpers ----

GameObject* ChangePlayerVehicle::car(int index) const {
  // Returns null outside the list, which lets callers ask for carCounter - 1 or carCounter + 1
  // without checking the ends first.
  return index >= 0 && index < static_cast<int>(Cars.size()) ? Cars[static_cast<size_t>(index)].get()
                                                             : nullptr;
}

void ChangePlayerVehicle::showObject(const Ref<GameObject>& o, bool on) { setActiveIfSet(o, on); }

// A list shorter than the number of cars is accepted silently: a car without a marker simply shows
// none.
void ChangePlayerVehicle::showEntry(const std::vector<Ref<GameObject>>& list, int index, bool on) {
  if (index >= 0 && index < static_cast<int>(list.size())) showObject(list[static_cast<size_t>(index)], on);
}

void ChangePlayerVehicle::stopEngineOf(GameObject* vehicle) {
  if (auto* vc = controllerOf(vehicle)) vc->stopEngine();
}

// Panel and label are switched as a pair, because showInstruction() opens one and types into the
// other.
void ChangePlayerVehicle::usePrimaryPanel() {
  selectInstructionPanel = instructionPanelPrimary;
  selectInstructionText = instructionTextPrimary;
}

void ChangePlayerVehicle::setCameraMode(int mode) {
  if (!drivingCamera) {
    log::error("{}: no follow camera", describe());
    return;
  }
  drivingCamera->setMode(mode);
}

// Makes `vehicle` the one the player drives. currentVehicle is set even when it is null, so after
// a failed hand-over the throttle and engine methods find no controller and do nothing.
void ChangePlayerVehicle::takeOver(GameObject* vehicle) {
  currentVehicle = vehicle;
  if (!vehicle) {
    log::error("{}: no vehicle to hand over", describe());
    return;
  }
  GameControllerNEW::playerRef = vehicle;
  // The camera follows only something with a VehicleController; for any other object it keeps its
  // present target.
  if (drivingCamera && controllerOf(vehicle)) drivingCamera->SetTarget(vehicle);
  handover::markerOn(vehicle);
  // This acts on currentVehicle, so it has to come after the assignment above, or the previous
  // vehicle's engine would be restarted.
  toggleEngineSound();
}

// Parks car carCounter and gives control to the one after it. The caller checks that a next car
// exists. With hideParked the finished car disappears instead of staying where it was left.
void ChangePlayerVehicle::handOverToNextCar(bool hideParked) {
  GameObject* parked = car(carCounter);
  // Parking uses the old carCounter and must come before the increment; the same call after it
  // would park the car about to be driven.
  carsControllerFunc(Cars, carCounter, false, "Untagged");
  stopEngineOf(parked);
  if (auto* vc = controllerOf(parked)) vc->setEnabled(false);
  if (hideParked && parked) parked->setActive(false);
  ++carCounter;
  GameObject* next = car(carCounter);
  if (next) next->setActive(true);
  showEntry(checkPointsBeforeForLoading, carCounter, true);
  hornClip = carHornClip;
  carsControllerFunc(Cars, carCounter, true, "Player");
  takeOver(next);
  // Comes after takeOver(), because the message code locks and unlocks the controls of
  // currentVehicle, which must already be the new car.
  showExtrInstructionMessage();
}

// The marker index is separate from the car index because the markers of the extra cars follow
// those of Cars in checkPointsForUnloading.
void ChangePlayerVehicle::handOverUnloadingCar(const std::vector<Ref<GameObject>>& list, int index,
                                               int marker) {
  GameObject* next =
      index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
  // Undoes the interpolation setting that parking cleared, so the car moves smoothly between
  // physics steps once it is driven.
  if (auto* rb = bodyOf(next)) rb->interpolation = RigidbodyInterpolation::Interpolate;
  carsControllerFunc(list, index, true, "Player");
  takeOver(next);
  showEntry(checkPointsForUnloading, marker, true);
}

void ChangePlayerVehicle::clearLevel(const char* why) {
  if (gameManager)
    gameManager->LevelClear();
  else
    log::error("{}: {} but there is no level controller to clear the level", describe(), why);
}

// Announces a phase only when it changes. Repeated calls with the same status, such as the one in
// UnloadCars() after unloadCarsMethod(), do not start the instruction again.
void ChangePlayerVehicle::setPhase(GameStatus status) {
  if (currentGameStatus == status) return;
  currentGameStatus = status;
  showInstructionMessage();
}

// ---- start ----

void ChangePlayerVehicle::awake() {
  provide<VehicleSwitcher>(*this);
  provide<PlayerVehicleSource>(*this);
}

// The mode flags are tested in a fixed order and the first one set wins: loadOnly, carryAndUnload,
// unloadOnly, loadAndCarry, freeRoamMode, isChopperLevel. The switchControlsToTruck block above
// that chain is independent of it and runs first.
void ChangePlayerVehicle::start() {
  instance = this;
  usePrimaryPanel();
  if (reSizeVehiles)
    for (auto& c : Cars)
      if (c) c->transform().setLocalScale(Vec3(kResizedScale));

  drivingCamera = CamObject ? CamObject->getComponentInChildren<DrivingCamera>(true) : nullptr;
  if (drivingCamera) {
    drivingCamera->switchToChaseView();
    // The camera has no target from here until takeOver() gives it one.
    drivingCamera->RemoveTarget();
  } else {
    log::error("{}: CamObject carries no follow camera", describe());
  }
  gameManager = engine().findObjectOfType<GameControllerNEW>();

  if (switchControlsToTruck) {
    loadTransporterTruck();
    startFromTruck();
    showInstructionMessage();
  }

  if (loadOnly) {
    currentGameStatus = GameStatus::loadingCars;
    // With this off, changeTargrtVehicle() clears the level after the last car instead of handing
    // over the truck.
    switchControlsToTruck = false;
    showObject(fixedCameraToggler, true);
    takeOver(car(carCounter));
    showInstructionMessage();
    showEntry(checkPointsBeforeForLoading, carCounter, true);
    invoke("disableTruckCheckPoints", 1.0);
    showObject(truckCollisionPreventer, true);
    hornClip = carHornClip;
    if (LoadCarsInTruck) loadTransporterTruck();
    truckControllerFunc(TransporterTruck.get(), false);
  } else if (carryAndUnload) {
    currentGameStatus = GameStatus::carryingCars;
    for (int i = 0; i < static_cast<int>(Cars.size()); ++i) carsControllerFunc(Cars, i, false, "Untagged");
    // Extra cars are parked like the others and also made children of the truck, so that they
    // travel with it. The entries of Cars are parked without being re-parented here.
    for (int i = 0; i < static_cast<int>(extraCars.size()); ++i) {
      carsControllerFunc(extraCars, i, false, "Untagged");
      if (extraCars[static_cast<size_t>(i)] && TransporterTruck)
        extraCars[static_cast<size_t>(i)]->transform().setParent(&TransporterTruck->transform());
    }
    truckControllerFunc(TransporterTruck.get(), true);
    // Hiding and showing the truck again resets its driving components.
    showObject(TransporterTruck, false);
    showObject(TransporterTruck, true);
    takeOver(TransporterTruck.get());
    // The body is released a little after the truck has been hidden and shown again, not in the
    // same step.
    invoke("MakeTruckNonKinematic", 0.2);
    showObject(truckCheckpoints, true);
    hornClip = truckHornClip;
  } else if (unloadOnly) {
    invoke("unloadCarsMethod", 0.3);
  } else if (loadAndCarry) {
    currentGameStatus = GameStatus::loadingCars;
    // Set here, after the switchControlsToTruck block above has been passed, so the level starts
    // with a car and the truck is handed over only after the last one is loaded.
    switchControlsToTruck = true;
    showObject(fixedCameraToggler, true);
    showObject(truckCollisionPreventer, true);
    if (GameObject* first = car(carCounter)) first->setActive(true);
    takeOver(car(carCounter));
    showEntry(checkPointsBeforeForLoading, carCounter, true);
    hornClip = carHornClip;
    // The garage truck is spawned before it is switched off, so that the
    // truck standing by is never driven together with the car.
    if (LoadCarsInTruck) loadTransporterTruck();
    truckControllerFunc(TransporterTruck.get(), false);
  } else if (freeRoamMode) {
    freeRoamVehicleChangerFunc();
    hornClip = carHornClip;
  } else if (isChopperLevel) {
    startSequence(showInstruction(1), "showInstruction");
  }
}

// ---- the truck ----

void ChangePlayerVehicle::loadTransporterTruck() {
  // The garage choice is an index into TransporterTrucks. On a bad index, an empty template, a
  // missing truckPoisiton or a failed spawn, the method logs and leaves TransporterTruck as it
  // was.
  const int index = garage::selectedTruck;
  if (index < 0 || index >= static_cast<int>(TransporterTrucks.size()) ||
      !TransporterTrucks[static_cast<size_t>(index)]) {
    log::error("{}: no truck template for garage truck {}", describe(), index);
    return;
  }
  if (!truckPoisiton) {
    log::error("{}: truckPoisiton is not set", describe());
    return;
  }
  const Transform& at = truckPoisiton->transform();
  GameObject* truck =
      engine().instantiate(TransporterTrucks[static_cast<size_t>(index)], at.position(), at.rotation());
  if (!truck) {
    log::error("{}: garage truck {} could not be spawned", describe(), index);
    return;
  }
  TransporterTruck = truck;
}

void ChangePlayerVehicle::startFromTruck() {
  if (!switchControlsToTruck) return;
  truckHandOver(false);
}

// Puts the player in the truck for the carrying phase. The phase and horn change even when there
// is no truck; the rest is skipped then. `announce` is false when the caller shows the message
// itself, as start() does.
void ChangePlayerVehicle::truckHandOver(bool announce) {
  // Read before the status is overwritten, so that the instruction is not repeated when the truck
  // was already in the carrying phase.
  const bool changed = currentGameStatus != GameStatus::carryingCars;
  currentGameStatus = GameStatus::carryingCars;
  hornClip = truckHornClip;
  GameObject* truck = TransporterTruck.get();
  if (!truck) {
    log::error("{}: no truck to hand over", describe());
    return;
  }
  // The deck's parking component is switched off while the truck is driven.
  if (auto* deck = activeTrailerPart<CarParkInTruck>(*truck)) deck->setEnabled(false);
  tagWithColliders(*truck, "Player");
  truckControllerFunc(truck, true);
  takeOver(truck);
  showObject(fixedCameraToggler, false);
  showObject(truckCollisionPreventer, false);
  showObject(truckCheckpoints, true);
  // Last on purpose: showInstruction() locks currentVehicle, which is the truck only after
  // takeOver().
  if (announce && changed) showInstructionMessage();
}

void ChangePlayerVehicle::MakeTruckNonKinematic() {
  if (auto* rb = bodyOf(TransporterTruck.get())) rb->isKinematic = false;
}

void ChangePlayerVehicle::disableTruckCheckPoints() { showObject(truckCheckpoints, false); }

// ---- loading ----

void ChangePlayerVehicle::changeTargrtVehicle() {
  setCameraMode(static_cast<int>(DrivingCameraMode::TPS));
  // The size is cast before subtracting, so an empty list gives -1 rather than a huge unsigned
  // value. With 3 cars, counters 0 and 1 hand over to cars 1 and 2; at counter 2 the loading is
  // finished.
  if (carCounter < static_cast<int>(Cars.size()) - 1) {
    handOverToNextCar(false);
  } else {
    if (switchControlsToTruck)
      truckHandOver(true);
    else
      clearLevel("the last car is in");
    // carCounter was not advanced on this path, so it still names the last car, which is parked
    // here after the truck or the level clear has been dealt with.
    carsControllerFunc(Cars, carCounter, false, "Untagged");
    stopEngineOf(car(carCounter));
    truckControllerFunc(TransporterTruck.get(), true);
  }
  singleCall = false;
}

void ChangePlayerVehicle::changeTargrtVehicleCarWash() {
  setCameraMode(static_cast<int>(DrivingCameraMode::TPS));
  // The last car clears the level straight away and is neither parked nor hidden; earlier ones are
  // hidden by the hand-over.
  if (carCounter >= static_cast<int>(Cars.size()) - 1) {
    clearLevel("the last car is washed");
    return;
  }
  handOverToNextCar(true);
}

// ---- unloading ----

void ChangePlayerVehicle::unloadCarsMethod() {
  loadTransporterTruck();
  GameObject* truck = TransporterTruck.get();
  // Holds the truck still while cars are placed on it and driven off.
  if (auto* rb = bodyOf(truck)) rb->isKinematic = true;
  CarParkInTruck* deck = truck ? activeTrailerPart<CarParkInTruck>(*truck) : nullptr;
  if (!deck) {
    log::error("{}: the truck has no deck slots to unload from", describe());
    return;
  }
  // Must happen before the spawn loop, because each copy takes the rotation of its parking stop.
  if (isReverseUnloading)
    for (auto& stop : deck->parkingStops)
      if (stop) stop->transform().setLocalEulerAngles(Vec3(0.0f));

  std::vector<Ref<GameObject>> spawned;
  for (size_t i = 0; i < instCars.size(); ++i) {
    // _ActiveCar and instCars are both indexed by deck slot. Skipped slots leave no gap in Cars:
    // with _ActiveCar {true, false, true}, slot 2 becomes Cars[1] and uses unloading marker 1.
    if (i >= _ActiveCar.size() || !_ActiveCar[i]) continue;
    GameObject* stop = deck->parkingStop(i);
    if (!stop || !instCars[i]) {
      log::error("{}: deck slot {} has no parking stop or car template", describe(), i);
      continue;
    }
    const Transform& at = stop->transform();
    // The copy appears kUnloadSpawnHeight above the stop, not exactly at it.
    GameObject* copy =
        engine().instantiate(instCars[i], at.position() + Vec3(0, kUnloadSpawnHeight, 0), at.rotation());
    if (copy) spawned.emplace_back(copy);
  }
  // Replaces whatever Cars held; the earlier objects are dropped from the list but not destroyed.
  // The copies are parked next, so that only the one UnloadCars() picks is live.
  Cars = std::move(spawned);
  for (int i = 0; i < static_cast<int>(Cars.size()); ++i) carsControllerFunc(Cars, i, false, "Untagged");

  setPhase(GameStatus::unloadingCars);
  UnloadCars();
  hornClip = carHornClip;
}

// Parking switched the colliders off; they are turned on again for the whole list, so cars still
// waiting on the deck are solid while another drives out.
void ChangePlayerVehicle::prepareForUnloading(const std::vector<Ref<GameObject>>& cars) {
  for (auto& c : cars) {
    if (!c) continue;
    if (auto* col = c->getComponent<Collider>()) col->setEnabled(true);
    wakeJeep(*c);
  }
}

void ChangePlayerVehicle::UnloadCars() {
  // One-time set-up on the first call: the truck is stopped, untagged and frozen, and the counter
  // is set. Later calls skip it, or the counter would jump back to the full list.
  if (assignValueOnceToCarCounter) {
    setPhase(GameStatus::unloadingCars);
    carCounter = static_cast<int>(Cars.size());
    GameObject* truck = TransporterTruck.get();
    stopEngineOf(truck);
    if (truck) tagWithColliders(*truck, "Untagged");
    truckControllerFunc(truck, false);
    if (auto* rb = bodyOf(truck)) rb->isKinematic = true;
    assignValueOnceToCarCounter = false;
    showObject(fixedCameraToggler, true);
    showObject(truckCollisionPreventer, true);
    prepareForUnloading(Cars);
  }
  if (carCounter <= 0) return;
  if (WillCameraTop) setCameraMode(static_cast<int>(DrivingCameraMode::TOP));
  // Unloads from the end of the list. With 3 cars the counter is 3, so car 2 and marker 2 are
  // used; after deactivateLastCar() lowers it to 2, the next call hands over car 1.
  handOverUnloadingCar(Cars, carCounter - 1, carCounter - 1);
  hornClip = carHornClip;
}

// Parks the car UnloadCars() handed over and counts it out. The level is cleared on the step from
// 1 to 0, so a further call at 0 cannot clear it twice.
void ChangePlayerVehicle::deactivateLastCar() {
  carsControllerFunc(Cars, carCounter - 1, false, "Untagged");
  stopEngineOf(car(carCounter - 1));
  if (carCounter > 0) {
    --carCounter;
    if (carCounter == 0) clearLevel("the last car is out");
  }
}

// ---- extra cars ----

void ChangePlayerVehicle::loadExtraCars() {
  setCameraMode(static_cast<int>(DrivingCameraMode::TPS));
  setPhase(GameStatus::loadingCars);
  hornClip = carHornClip;
  showObject(fixedCameraToggler, true);
  // extraCarsCounter is the index of the next extra car here, and it grows by one per call. With 2
  // extra cars the first two calls hand over cars 0 and 1, and the third clears the level.
  if (extraCarsCounter >= static_cast<int>(extraCars.size())) {
    clearLevel("the extra cars are done");
    return;
  }
  GameObject* next = extraCars[static_cast<size_t>(extraCarsCounter)].get();
  if (extraCarsCounter > 0) {
    carsControllerFunc(extraCars, extraCarsCounter - 1, false, "Untagged");
    // Parking turned this collider off; it is switched back on so the parked extra car stays
    // solid.
    if (GameObject* parked = extraCars[static_cast<size_t>(extraCarsCounter - 1)].get())
      if (auto* col = parked->getComponent<Collider>()) col->setEnabled(true);
    carsControllerFunc(extraCars, extraCarsCounter, true, "Player");
    // Markers for extra cars follow those of the normal cars. With carCounter at 3, the last of 4
    // cars, the first extra car uses marker 4 and the second, at counter 1, uses marker 5.
    showEntry(checkPointsBeforeForLoading, carCounter + extraCarsCounter + 1, true);
    if (next) next->setActive(true);
    takeOver(next);
    showObject(ResetButton, false);
    if (next && next->transform().child(0)) next->transform().child(0)->gameObject().setActive(true);
    showExtrInstructionMessage();
  } else {
    carsControllerFunc(extraCars, 0, true, "Player");
    showEntry(checkPointsBeforeForLoading, carCounter + 1, true);
    if (next) next->setActive(true);
    takeOver(next);
    showInstructionMessage();
    // takeOver() stops and restarts only the new vehicle's engine, so the truck the player just
    // left has to be stopped explicitly.
    stopEngineOf(TransporterTruck.get());
    truckControllerFunc(TransporterTruck.get(), false);
  }
  ++extraCarsCounter;
}

void ChangePlayerVehicle::unloadExtraCars() {
  if (assignValueOnceToExtraCarCounter) {
    setPhase(GameStatus::unloadingCars);
    carCounter = static_cast<int>(Cars.size());
    if (TransporterTruck) tagWithColliders(*TransporterTruck, "Untagged");
    truckControllerFunc(TransporterTruck.get(), false);
    prepareForUnloading(extraCars);
    assignValueOnceToExtraCarCounter = false;
  }
  // Unlike carCounter, this counter is not reset to the list size: it keeps the number of extra
  // cars handed over while loading, and 0 means nothing to unload.
  if (extraCarsCounter <= 0) return;
  setCameraMode(static_cast<int>(DrivingCameraMode::TOP));
  // With 3 normal and 2 extra cars, counter 2 hands over extra car 1 with marker 2 + 3 - 1 = 4,
  // the last of the five.
  handOverUnloadingCar(extraCars, extraCarsCounter - 1, extraCarsCounter + static_cast<int>(Cars.size()) - 1);
}

void ChangePlayerVehicle::deactivateLastExtraCar() {
  carsControllerFunc(extraCars, extraCarsCounter - 1, false, "Untagged");
  if (extraCarsCounter > 0) {
    --extraCarsCounter;
    if (extraCarsCounter == 0) {
      // Once the last extra car is out the level goes on with the truck, where deactivateLastCar()
      // would clear it.
      truckControllerFunc(TransporterTruck.get(), true);
      takeOver(TransporterTruck.get());
    }
  }
}

// ---- free roam ----

void ChangePlayerVehicle::freeRoamVehicleChangerFunc() {
  for (auto& v : freeRoamVehicles)
    if (v) v->setActive(false);
  // In free roam carCounter is the index of the chosen vehicle. The others are already hidden by
  // this point, so a bad index leaves none visible.
  GameObject* chosen = carCounter >= 0 && carCounter < static_cast<int>(freeRoamVehicles.size())
                           ? freeRoamVehicles[static_cast<size_t>(carCounter)].get()
                           : nullptr;
  if (!chosen) {
    log::error("{}: there is no free-roam vehicle {}", describe(), carCounter);
    return;
  }
  chosen->setActive(true);
  carsControllerFunc(freeRoamVehicles, carCounter, true, "Player");
  takeOver(chosen);
  if (Transform* first = chosen->transform().child(0)) first->gameObject().setActive(true);
  deactivteFreeRoamCheckPoints();
}

void ChangePlayerVehicle::deactivteFreeRoamCheckPoints() {
  for (auto& m : freeRoamCheckPoints)
    if (m) m->setActive(false);
  invoke("activateCheckPoints", kFreeRoamMarkersDelay);
}

void ChangePlayerVehicle::activateCheckPoints() {
  // freeRoamCheckPoints runs parallel to freeRoamVehicles; the marker of the vehicle being driven
  // stays hidden.
  for (int i = 0; i < static_cast<int>(freeRoamCheckPoints.size()); ++i)
    if (i != carCounter) showObject(freeRoamCheckPoints[static_cast<size_t>(i)], true);
}

void ChangePlayerVehicle::addForceOnVehicle() {
  GameObject* v = carCounter >= 0 && carCounter < static_cast<int>(freeRoamVehicles.size())
                      ? freeRoamVehicles[static_cast<size_t>(carCounter)].get()
                      : nullptr;
  Rigidbody* rb = bodyOf(v);
  if (!rb) {
    log::error("{}: no free-roam vehicle body to push", describe());
    return;
  }
  rb->addForce(v->transform().forward() * kFreeRoamPush);
}

// ---- driving ----

void ChangePlayerVehicle::playHorn() {
  if (!hornSource) {
    log::error("{}: hornSource is not set", describe());
    return;
  }
  hornSource->playOneShot(hornClip);
}

void ChangePlayerVehicle::checkDrivingInput() {
  VehicleController* vc = controllerOf(currentVehicle.get());
  // Throttle is applied only when direction() is 1; otherwise the call has no effect and no reset
  // is scheduled.
  if (!vc || vc->direction() != 1) return;
  vc->throttleInput = 1.0f;
  invoke("disableDrivingInput", kDrivingInputSeconds);
}

void ChangePlayerVehicle::disableDrivingInput() {
  // Looks up currentVehicle again, so if control changed during the delay it is the new vehicle
  // whose throttle is cleared.
  if (auto* vc = controllerOf(currentVehicle.get())) vc->throttleInput = 0.0f;
}

void ChangePlayerVehicle::toggleCameraModeToTps() { setCameraMode(static_cast<int>(DrivingCameraMode::TPS)); }

void ChangePlayerVehicle::toggleEngineSound() {
  stopEngineOf(currentVehicle.get());
  // startEngine() reads currentVehicle when the delay is over, so a hand-over in between starts
  // the newer vehicle's engine.
  invoke("startEngine", kEngineRestartDelay);
}

void ChangePlayerVehicle::startEngine() {
  if (auto* vc = controllerOf(currentVehicle.get())) vc->startEngine();
}

// ---- instructions ----

Task ChangePlayerVehicle::showInstruction(int i) {
  // Control is taken away before the delay and given back by disableInstructionPanel(), or sooner
  // for a corner message.
  if (auto* vc = controllerOf(currentVehicle.get())) vc->setCanControl(false);
  co_await WaitSeconds(kPanelDelay);
  showObject(selectInstructionPanel, true);
  // An index without a text still opens the panel and sets the reading state, but leaves the label
  // as it was.
  if (i >= 0 && i < static_cast<int>(instructionString.size())) {
    const std::string& text = instructionString[static_cast<size_t>(i)];
    if (selectInstructionText) selectInstructionText->setText(text);
    if (gameManager) gameManager->showObjective(text);
    // A new message replaces one still being typed.
    stopSequence("showIns");
    // showIns() takes its message by value, so the typing keeps its own copy across waits and does
    // not depend on instructionString. The label is emptied when typing begins, which replaces the
    // full text set above.
    startSequence(showIns(text), "showIns");
  }
  if (gameManager) gameManager->currentState = GameControllerNEW::GameState::readingInstrucion;
}

Task ChangePlayerVehicle::showIns(std::string message) {
  Ref<Text> label = selectInstructionText;
  if (label) label->setText("");
  // Each character is due 0.07 s after the previous one's due time (not after
  // the frame that showed it), so n characters take 0.07 * n seconds.
  const double begin = Time::time();
  size_t typed = 0;
  for (size_t i = 0; i < message.size(); ++typed) {
    const size_t next = nextCharacter(message, i);
    // Waits for what is left until this character's due time. If character 1, due at 0.07 s,
    // appears at 0.10 s, character 2 is still due at 0.14 s and waits only 0.04 s, so late frames
    // do not add up.
    co_await WaitSeconds(begin + kTypeInterval * static_cast<double>(typed + 1) - Time::time());
    if (label) label->setText(label->text + message.substr(i, next - i));
    i = next;
  }
}

void ChangePlayerVehicle::showInstructionMessage() {
  switch (currentGameStatus) {
    case GameStatus::loadingCars:
      startSequence(showInstruction(0), "showInstruction");
      log::info("mcg dikhao loading cars");
      break;
    case GameStatus::carryingCars:
      startSequence(showInstruction(1), "showInstruction");
      log::info("mcg dikhao carrying cars");
      break;
    case GameStatus::unloadingCars:
      // Unloading has no instruction of its own: the phase is logged and no panel opens.
      log::info("mcg dikhao unloading cars");
      break;
    case GameStatus::none:
      break;
  }
}

void ChangePlayerVehicle::showExtrInstructionMessage() {
  // The selection has to be made before the message starts, and it lasts until
  // disableInstructionPanel() returns to the primary pair.
  selectInstructionPanel = instructionPanelSecondry;
  selectInstructionText = instructionTextSecondry;
  showInstructionMessage();
  // The player keeps driving while the corner message is typed.
  if (auto* vc = controllerOf(currentVehicle.get())) vc->setCanControl(true);
  invoke("disableInstructionPanel", kSecondaryMessageSeconds);
}

void ChangePlayerVehicle::disableInstructionPanel() {
  // The open panel must be hidden before usePrimaryPanel() changes the selection, or a corner
  // panel would stay on screen.
  showObject(selectInstructionPanel, false);
  if (engine().activeSceneIndex() != 1 && playableDirector) playableDirector->setActive(false);
  // Unlocks whichever vehicle is current now, which may differ from the one locked when the
  // message began.
  if (auto* vc = controllerOf(currentVehicle.get())) vc->setCanControl(true);
  if (gameManager) gameManager->currentState = GameControllerNEW::GameState::isGamePlay;
  usePrimaryPanel();
}

void ChangePlayerVehicle::showMessageOnExternalEvent(int value) {
  startSequence(showInstruction(value), "showInstruction");
}

}  // namespace at
