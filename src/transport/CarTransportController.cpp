/*
 * Builds and runs a car-carrying level from the mission record that matches the saved level
 * number. On start the record is copied, its cars and the chosen truck are spawned, the level
 * cameras are posed, and the mission type decides which vehicle the player gets first. Later steps
 * come from delayed calls made by name and from CarParkedInTruck, which passes play from one car
 * to the other. Order matters: the trailer is found through the truck and the deck slots through
 * the trailer, so the decks can't be looked up before the truck exists.
 */
#include "transport/CarTransportController.h"

#include <exception>

#include "core/GameControllerNEW.h"
#include "machines/CraneControls.h"
#include "platform/camera/CameraBrain.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "shared/SavedKeys.h"
#include "transport/CarParkInTruck.h"
#include "transport/Trailers.h"
#include "transport/VehicleHandOver.h"
#include "transport/truckRigidBodyController.h"
#include "world/SkyboxChanger.h"

namespace at {

using MissionType = CarTransportController::MissionType;
using GameState = GameControllerNEW::GameState;

// Filled in awake. Other subsystems can reach it through the type registry by the string
// "Instance", without including this class.
Ref<CarTransportController> CarTransportController::Instance;

// ---- records ----

void CarTransportController::VehicleInfo::describe(Type<VehicleInfo>& t) {
  t.name("CarTransportController.VehicleInfo")
      .field("objectTemplate", &VehicleInfo::objectTemplate)
      .field("spawnPoint", &VehicleInfo::spawnPoint);
}

void CarTransportController::CraneTransformInfo::describe(Type<CraneTransformInfo>& t) {
  t.name("CarTransportController.CraneTransformInfo")
      .field("CarPick1", &CraneTransformInfo::CarPick1)
      .field("CarPick2", &CraneTransformInfo::CarPick2)
      .field("CarDrop1", &CraneTransformInfo::CarDrop1)
      .field("CarDrop2", &CraneTransformInfo::CarDrop2)
      .field("TrigPos1", &CraneTransformInfo::TrigPos1)
      .field("TrigPos2", &CraneTransformInfo::TrigPos2)
      .field("ShipPos", &CraneTransformInfo::ShipPos)
      .field("CranePos", &CraneTransformInfo::CranePos);
}

void CarTransportController::MobileCraneInfo::describe(Type<MobileCraneInfo>& t) {
  t.name("CarTransportController.MobileCraneInfo")
      .field("MobileCranePos", &MobileCraneInfo::MobileCranePos)
      .field("pickpoint", &MobileCraneInfo::pickpoint)
      .field("droppoint", &MobileCraneInfo::droppoint);
}

void CarTransportController::MissionInfo::describe(Type<MissionInfo>& t) {
  t.name("CarTransportController.MissionInfo")
      .field("level", &MissionInfo::level)
      .field("type", &MissionInfo::type)
      .field("TruckSpawn", &MissionInfo::TruckSpawn)
      .field("InitialCameraPos", &MissionInfo::InitialCameraPos)
      .field("FinalCameraPos", &MissionInfo::FinalCameraPos)
      .field("FinalCutScenePos", &MissionInfo::FinalCutScenePos)
      .field("Instructions", &MissionInfo::Instructions)
      .field("openingTime", &MissionInfo::openingTime)
      .field("TransportCars", &MissionInfo::TransportCars)
      .field("CraneData", &MissionInfo::CraneData)
      .field("mobielCraneData", &MissionInfo::mobielCraneData);
}

// ---- registration ----

AT_REGISTER(CarTransportController)

void CarTransportController::describe(Type<CarTransportController>& t) {
  // These strings are used elsewhere as well: the delayed calls below name operations such as
  // "Skipfunction", and a field path such as "activeLevelMission.type" is resolved through the
  // field names. Renaming one here means changing its users too.
  t.field("Instance", &CarTransportController::Instance)
      .field("missions", &CarTransportController::missions)
      .field("truckTemplates", &CarTransportController::truckTemplates)
      .field("instantiatedCars", &CarTransportController::instantiatedCars)
      .field("activeLevelMission", &CarTransportController::activeLevelMission)
      .field("playerTruck", &CarTransportController::playerTruck)
      .field("myActiveTrailer", &CarTransportController::myActiveTrailer)
      .field("craneParentObject", &CarTransportController::craneParentObject)
      .field("staticCrane", &CarTransportController::staticCrane)
      .field("carToPick1", &CarTransportController::carToPick1)
      .field("carToPick2", &CarTransportController::carToPick2)
      .field("carToDrop1", &CarTransportController::carToDrop1)
      .field("carToDrop2", &CarTransportController::carToDrop2)
      .field("dropTrig1", &CarTransportController::dropTrig1)
      .field("dropTrig2", &CarTransportController::dropTrig2)
      .field("dummyShip", &CarTransportController::dummyShip)
      .field("shipControlable", &CarTransportController::shipControlable)
      .field("mobileCraneParentObject", &CarTransportController::mobileCraneParentObject)
      .field("mobileCrane", &CarTransportController::mobileCrane)
      .field("mobileCranePick", &CarTransportController::mobileCranePick)
      .field("mobileCraneDrop", &CarTransportController::mobileCraneDrop)
      .field("CurrentMissionType", &CarTransportController::CurrentMissionType)
      .op("SetActiveLevel", &CarTransportController::SetActiveLevel)
      .op("StartMission", &CarTransportController::StartMission)
      .op("SetGamePlayByMissionType", &CarTransportController::SetGamePlayByMissionType)
      .op("showIns", &CarTransportController::showIns)
      .op("FindTrailer", &CarTransportController::FindTrailer)
      .op("Startrain", &CarTransportController::Startrain)
      .op("ActivateParkingInTruck", &CarTransportController::ActivateParkingInTruck)
      .op("ActivateParkingOutOfTruck", &CarTransportController::ActivateParkingOutOfTruck)
      .op("SetCranePositions", &CarTransportController::SetCranePositions)
      .op("CarParkedInTruck", &CarTransportController::CarParkedInTruck)
      .op("Skipfunction", &CarTransportController::Skipfunction)
      .op("SkipfunctionforUnloadCars", &CarTransportController::SkipfunctionforUnloadCars);
}

// ---- small helpers ----

namespace {

GameControllerNEW* level() { return GameControllerNEW::instance.get(); }

DrivingCamera* followCamera() {
  GameControllerNEW* gc = level();
  return gc ? gc->drivingCamera.get() : nullptr;
}

// Copies the world position and rotation of `from` onto `to`.
void copyPose(GameObject* to, GameObject* from) {
  // With either end unset nothing moves, so a position left blank in a mission record keeps the
  // object where the scene put it. Scale and parent are not copied.
  if (!to || !from) return;
  to->transform().setPositionAndRotation(from->transform().position(), from->transform().rotation());
}

void copyPose(const Ref<GameObject>& to, const Ref<GameObject>& from) { copyPose(to.get(), from.get()); }

void setPlayer(GameObject* v) { GameControllerNEW::playerRef = v; }

SkyboxChanger* weather() {
  // Looked up afresh for each change of weather. A scene without the object costs a log line, and
  // the callers then skip their change.
  if (!SkyboxChanger::instance) log::error("CarTransportController: no SkyboxChanger in this scene");
  return SkyboxChanger::instance.get();
}

void setDay() {
  if (auto* w = weather()) w->setDayMode();
}
void setEvening() {
  if (auto* w = weather()) w->setEveningMode();
}
void setNight() {
  if (auto* w = weather()) w->setNightMode();
}

// The full hand-over of a car: marker, controller, camera, camera settings,
// driver control.
void handToPlayer(GameObject* car) {
  // Both Skip functions use this to give the next car its turn. The opening routines make similar
  // calls themselves, because they mix in other steps for the truck or the weather.
  setPlayer(car);
  handover::markerOn(car);
  handover::controller(car, true);
  handover::cameraTo(followCamera(), car);
  handover::cameraSettings(car, true);
  handover::driver(car, true);
}

// The mobile crane's control panel (machines subsystem).
void showMobileCraneCanvas(bool shown) {
  if (auto* crane = provided<MobileCraneControls>(engine()))
    crane->showControls(shown);
  else
    log::info("there is no mobile crane in this scene");
}

// The index just after the UTF-8 character that starts at `i` (a letter of
// an instruction may take several bytes).
size_t nextCharacter(const std::string& s, size_t i) {
  // The top bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so that
  // character takes two bytes, and 0xE2 shifted right by 4 is 0xE, so three. A byte that fits no
  // pattern counts as one, which keeps the caller's loop moving, and the final min stops a
  // character cut short from running past the end.
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t len = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 1;
  return std::min(s.size(), i + len);
}

}  // namespace

GameObject* CarTransportController::car(size_t index) const {
  // The index follows the order of the mission's TransportCars. Null covers both a car that was
  // not listed and one whose spawning failed.
  return index < instantiatedCars.size() ? instantiatedCars[index].get() : nullptr;
}

truckRigidBodyController* CarTransportController::trailerDeck() const {
  return myActiveTrailer ? myActiveTrailer->getComponentInChildren<truckRigidBodyController>(true) : nullptr;
}

CarParkInTruck* CarTransportController::trailerSlots() const {
  // Slots beside the deck controller are preferred; a search of the whole trailer is the fallback.
  // Both routes start from myActiveTrailer, so the result is null until StartMission has set it.
  if (auto* deck = trailerDeck())
    if (auto* slots = deck->getComponent<CarParkInTruck>()) return slots;
  return myActiveTrailer ? myActiveTrailer->getComponentInChildren<CarParkInTruck>(true) : nullptr;
}

Trailers* CarTransportController::truckTrailers() const {
  return playerTruck ? playerTruck->getComponentInChildren<Trailers>(true) : nullptr;
}

// ---- lifecycle ----

void CarTransportController::awake() {
  Instance = this;
  provide<MissionSource>(*this);
}

void CarTransportController::start() {
  // With no saved level the first one is played.
  SetActiveLevel(engine().prefs().getInt(keys::CurrentLevel, 1));
  // Long instructions get a longer opening, so that they are read to the end.
  if (hasActiveLevelMission_ && activeLevelMission.openingTime > 0)
    if (GameControllerNEW* gc = level()) gc->setOpeningTime(activeLevelMission.openingTime);
  // The mission record is what counts here: StartMission ignores its argument and reads the type
  // from activeLevelMission. If no record was found, it logs that and spawns nothing.
  StartMission(activeLevelMission.type);
  // Written after the set-up, and left at its earlier value when the level has no record.
  if (hasActiveLevelMission_) CurrentMissionType = activeLevelMission.type;
}

// ---- set-up ----

void CarTransportController::SetActiveLevel(int level) {
  // Cleared before the search, so a level without a record ends with a blank mission instead of
  // the previous one. If two records carry the same level number, the first in the list wins.
  hasActiveLevelMission_ = false;
  activeLevelMission = MissionInfo{};
  for (const MissionInfo& m : missions) {
    if (m.level != level) continue;
    activeLevelMission = m;
    hasActiveLevelMission_ = true;
    return;
  }
}

void CarTransportController::StartMission(MissionType) {
  if (!hasActiveLevelMission_) {
    log::error("Active level mission data not found.");
    return;
  }
  const MissionInfo& m = activeLevelMission;

  // A car that cannot be spawned is logged and the loop goes on, so one bad entry does not stop
  // the level.
  for (size_t i = 0; i < m.TransportCars.size(); ++i) {
    const VehicleInfo& info = m.TransportCars[i];
    GameObject* spawned = nullptr;
    if (!info.objectTemplate) {
      log::error("CarTransportController: level {} car {} has no template", m.level, i);
    } else if (!info.spawnPoint) {
      log::error("CarTransportController: level {} car {} has no spawn point", m.level, i);
    } else {
      const Transform& at = info.spawnPoint->transform();
      spawned = engine().instantiate(info.objectTemplate, at.position(), at.rotation());
    }
    // An empty entry keeps the positions: car 1 stays the second car.
    instantiatedCars.emplace_back(spawned);
  }
  // Only the first car starts visible. The second is hidden until Skipfunction brings it in after
  // the first has been loaded; the unloading mission shows both straight away.
  if (!instantiatedCars.empty()) setActiveIfSet(car(0), true);
  if (instantiatedCars.size() > 1) setActiveIfSet(car(1), false);

  if (m.TruckSpawn) {
    // The saved choice is checked against the list before use, since the number comes from the
    // store and the list from the scene. A bad number or an empty template leaves playerTruck as
    // it was.
    const int index = engine().prefs().getInt(keys::SelectedTruck, 0);
    if (index < 0 || index >= static_cast<int>(truckTemplates.size()) ||
        !truckTemplates[static_cast<size_t>(index)]) {
      log::error("CarTransportController: no truck template {}", index);
    } else {
      const Transform& at = m.TruckSpawn->transform();
      playerTruck =
          engine().instantiate(truckTemplates[static_cast<size_t>(index)], at.position(), at.rotation());
    }
  }

  if (GameControllerNEW* gc = level()) {
    // Each camera moves only if the record gives it a position; the others stay as placed in the
    // scene.
    if (m.InitialCameraPos) copyPose(gc->InitialCamera, m.InitialCameraPos);
    if (m.FinalCameraPos) copyPose(gc->FinalCamera, m.FinalCameraPos);
    if (m.FinalCutScenePos) copyPose(gc->FinalCutScene, m.FinalCutScenePos);
  } else {
    log::error("CarTransportController: no GameControllerNEW in this scene");
  }

  // Every later step works on the truck.
  if (!m.TruckSpawn) return;

  // Must come before SetGamePlayByMissionType: crane staging reads the deck slots through
  // myActiveTrailer at once. Trailers has to have picked its ActiveTrailer by this point.
  if (Trailers* trailers = truckTrailers())
    myActiveTrailer = trailers->ActiveTrailer;
  else
    log::error("CarTransportController: the truck has no Trailers");

  SetGamePlayByMissionType();
}

void CarTransportController::typeInstruction(size_t index) {
  GameControllerNEW* gc = level();
  if (!gc) return;
  const auto& texts = activeLevelMission.Instructions;
  // Instruction 0 opens a mission and 1 is shown between the two cars, so a mission that loads or
  // unloads two cars needs two texts. With a text missing, the state and the label stay unchanged.
  if (index >= texts.size()) {
    log::error("CarTransportController: level {} has no instruction {}", activeLevelMission.level, index);
    return;
  }
  gc->currentState = GameState::readingInstrucion;
  gc->showObjective(texts[index]);
  // A new instruction replaces one still being typed, so that two never mix
  // their letters on the one label.
  stopSequence("showIns");
  // The name given here is the one stopSequence uses to find the running text, so the two strings
  // must match.
  startSequence(showIns(texts[index]), "showIns");
}

void CarTransportController::setBlendCut(bool cut) {
  GameControllerNEW* gc = level();
  CameraBrain* brain =
      gc && gc->Braincamera ? gc->Braincamera->getComponentInChildren<CameraBrain>(true) : nullptr;
  if (!brain) {
    log::error("CarTransportController: no camera brain on the level controller's Braincamera");
    return;
  }
  // Turning the cut off sets EaseIn, whatever style the scene had before; no earlier style is
  // remembered.
  brain->defaultBlendStyle = cut ? CameraBlendStyle::Cut : CameraBlendStyle::EaseIn;
}

void CarTransportController::SetGamePlayByMissionType() {
  // Runs last in the set-up. The routines take no arguments and work on the members StartMission
  // has filled, so calling this operation alone relies on those being in place.
  switch (activeLevelMission.type) {
    case MissionType::EmptyTruck:
      startEmptyTruck();
      break;
    case MissionType::LoadCarsInTruck:
      startLoadCars();
      break;
    case MissionType::TransportLoadedCars:
      startTransportLoaded();
      break;
    case MissionType::UnloadCarsFromTruck:
      startUnloadCars();
      break;
    case MissionType::Craneloading:
      startPortCrane();
      break;
    case MissionType::shipcarry:
      startShip();
      break;
    case MissionType::MobileCrane:
      startMobileCrane();
      break;
  }
}

// The trailer's trigger volume: the box collider beside the truck's Trailers.
void CarTransportController::enableTrailerTrigger() {
  if (Trailers* trailers = truckTrailers()) {
    if (auto* box = trailers->getComponent<BoxCollider>()) box->setEnabled(true);
    trailers->ResetCamera();
  }
}

void CarTransportController::startEmptyTruck() {
  // The mission without cars to handle: the truck is handed over at once and no delayed step is
  // scheduled.
  GameObject* truck = playerTruck.get();
  setDay();
  setPlayer(truck);
  handover::markerOn(truck);
  handover::driver(truck, false);
  handover::controller(truck, true);
  // The truck is spawned at run time, so no scene can point the follow
  // camera at it; the hand-over does.
  handover::cameraTo(followCamera(), truck);
  handover::cameraSettings(truck, true);
  typeInstruction(0);
}

void CarTransportController::startLoadCars() {
  // The player begins in car 0 with the truck standing still. The deck opens a second later, and
  // CarParkedInTruck(1) then moves play on to car 1.
  GameObject* truck = playerTruck.get();
  GameObject* car0 = car(0);
  setPlayer(car0);
  enableTrailerTrigger();
  // A kinematic body is not pushed by contacts or gravity, so the truck stays put while cars drive
  // onto it.
  handover::kinematic(truck, true);
  handover::markerOn(car0);
  handover::controller(car0, true);
  handover::cameraTo(followCamera(), car0);
  handover::cameraSettings(car0, true);
  typeInstruction(0);
  setEvening();
  handover::driver(car0, true);
  invoke("ActivateParkingInTruck", 1);
}

void CarTransportController::startTransportLoaded() {
  // The cars here are the models on the deck slots, not drivable ones: FindTrailer shows them
  // after half a second. The day setting comes first and rain follows 15 seconds in.
  GameObject* truck = playerTruck.get();
  setPlayer(truck);
  handover::markerOn(truck);
  handover::driver(truck, false);
  handover::controller(truck, true);
  handover::cameraTo(followCamera(), truck);
  handover::cameraSettings(truck, true);
  typeInstruction(0);
  invoke("FindTrailer", 0.5);
  setDay();
  invoke("Startrain", 15);
}

void CarTransportController::startUnloadCars() {
  // Unloading runs in the reverse order of loading: car 1 leaves the lower deck first, and car 0
  // follows from the upper deck after CarParkedInTruck(2).
  GameObject* truck = playerTruck.get();
  GameObject* car0 = car(0);
  GameObject* car1 = car(1);
  setDay();
  setPlayer(car1);
  setActiveIfSet(car0, true);
  // StartMission has just hidden this car, so it has to be shown before it is handed over.
  setActiveIfSet(car1, true);
  enableTrailerTrigger();
  handover::kinematic(truck, true);
  handover::controller(truck, true);
  handover::driver(truck, false);
  handover::stopEngine(truck);
  handover::controller(car1, true);
  handover::markerOn(car1);
  handover::cameraTo(followCamera(), car1);
  handover::cameraSettings(car1, true);
  typeInstruction(0);
  handover::driver(car1, true);
  // The cars are still at their spawn points now; the delayed call moves them onto the decks and
  // opens the lower one.
  invoke("ActivateParkingOutOfTruck", 0.5);
}

void CarTransportController::startPortCrane() {
  GameControllerNEW* gc = level();
  GameObject* truck = playerTruck.get();
  // Staging comes before the crane's parent object is switched on, so the crane and its cars are
  // already in place when they appear.
  SetCranePositions();
  if (gc) {
    setActiveIfSet(gc->carcontrols, false);
    setActiveIfSet(gc->InitialCamera, false);
  }
  // The truck is still recorded as the player's vehicle, though its controller is switched off and
  // the driving controls are hidden.
  setPlayer(truck);
  handover::controller(truck, false);
  setActiveIfSet(craneParentObject, true);
  setDay();
  typeInstruction(0);
}

void CarTransportController::startShip() {
  GameObject* truck = playerTruck.get();
  setNight();
  invoke("Startrain", 10);
  setActiveIfSet(shipControlable, true);
  handover::controller(truck, false);
  // The truck is spawned like in any other mission and then put away, because the ship takes its
  // place as the player's vehicle.
  setActiveIfSet(truck, false);
  GameObject* ship = shipControlable.get();
  setPlayer(ship);
  handover::controller(ship, true);
  handover::cameraSettings(ship, true);
  handover::cameraTo(followCamera(), ship);
  handover::markerOn(ship);
  // The truck's spawn point doubles as the ship's starting place, so a ship mission has to fill in
  // TruckSpawn as well.
  copyPose(ship, activeLevelMission.TruckSpawn.get());
  typeInstruction(0);
}

void CarTransportController::startMobileCrane() {
  GameControllerNEW* gc = level();
  GameObject* truck = playerTruck.get();
  // The truck is held still because the crane sets its car down on the trailer's deck.
  handover::freezeAll(truck);
  setActiveIfSet(mobileCrane, true);
  SetCranePositions();
  // The camera lets go of its former target before it is given the crane a few lines further down.
  if (DrivingCamera* cam = followCamera()) cam->RemoveTarget();
  setActiveIfSet(mobileCraneParentObject, true);
  if (gc) setActiveIfSet(gc->InitialCamera, true);
  GameObject* crane = mobileCrane.get();
  handover::cameraTo(followCamera(), crane);
  handover::controller(crane, true);
  handover::cameraSettings(crane, true);
  // Shown again once the crane has been parked at its working place.
  showMobileCraneCanvas(false);
  setPlayer(crane);
  handover::markerOn(crane);
  typeInstruction(0);
}

Task CarTransportController::showIns(std::string message) {
  // The message is taken by value because the task outlives the call that started it: its text
  // must last through the waits, even if the mission record is replaced meanwhile.
  GameControllerNEW* gc = level();
  if (!gc || !gc->selectInstructionText) {
    log::error("CarTransportController: no instruction label for \"{}\"", message);
    co_return;
  }
  Ref<Text> label = gc->selectInstructionText;
  label->setText("");
  setActiveIfSet(gc->InstructionsPanel, true);
  // Each letter is due 0.07 s after the previous one's due time (not after
  // the frame that showed it), so n letters take 0.07 * n seconds.
  const double begin = Time::time();
  // Two counters run side by side: typed counts characters and sets the timing, while i counts
  // bytes and sets the place in the string. An accented letter of two bytes therefore takes one
  // interval, not two.
  size_t typed = 0;
  for (size_t i = 0; i < message.size(); ++typed) {
    // The third letter is due at begin + 0.21. If the second appeared late, at 0.16 instead of
    // 0.14, the next wait shrinks to 0.05, and the delay does not add up over a long text.
    const double due = begin + kTypeInterval * static_cast<double>(typed + 1);
    co_await WaitSeconds(due - Time::time());
    const size_t next = nextCharacter(message, i);
    label->setText(label->getText() + message.substr(i, next - i));
    i = next;
  }
}

void CarTransportController::FindTrailer() {
  CarParkInTruck* slots = trailerSlots();
  if (!slots) {
    log::error("CarTransportController: the trailer has no CarParkInTruck");
    return;
  }
  // Covers the four deck slots. A trailer with fewer is fine, because deckCar gives null past the
  // end of its list.
  for (size_t i = 0; i < 4; ++i) setActiveIfSet(slots->deckCar(i), true);
}

void CarTransportController::Startrain() {
  if (auto* w = weather()) w->startRain();
}

void CarTransportController::ActivateParkingInTruck() {
  truckRigidBodyController* deck = trailerDeck();
  if (!deck) {
    log::error("CarTransportController: the trailer has no truckRigidBodyController");
    return;
  }
  // Only the upper deck and its spot are offered at first. The lower deck and spot 1 follow in
  // CarParkedInTruck(1), once the first car is in.
  deck->openTop();
  if (CarParkInTruck* slots = trailerSlots()) setActiveIfSet(slots->parkingStop(0), true);
}

void CarTransportController::ActivateParkingOutOfTruck() {
  CarParkInTruck* slots = trailerSlots();
  // Turns a missing object into an exception that names it, so the log tells which car or slot was
  // absent.
  auto need = [](GameObject* o, const char* what) -> GameObject& {
    if (!o) throw NullReference(what);
    return *o;
  };
  try {
    if (!slots) throw NullReference("the trailer has no CarParkInTruck");
    GameObject& car0 = need(car(0), "car 0 is missing");
    GameObject& car1 = need(car(1), "car 1 is missing");
    car0.transform().setPosition(need(slots->deckCar(0), "deck slot 0 is missing").transform().position());
    car1.transform().setPosition(need(slots->deckCar(1), "deck slot 1 is missing").transform().position());
  } catch (const std::exception& e) {
    log::error("CarTransportController: placing the cars on the decks failed: {}", e.what());
    // Passed on after logging, so the rest of the method does not run. The loop below depends on
    // this: it uses both cars without checking them for null.
    throw;
  }
  for (GameObject* c : {car(0), car(1)}) {
    if (auto* vc = c->getComponent<VehicleController>()) {
      // Both cars get the same torque and top speed for driving off the decks, whatever their
      // templates had.
      vc->setEngineTorque(500);
      vc->setTopSpeed(100);
    }
    handover::unfreeze(c);
  }
  // Car 0 waits on the upper deck until its turn.
  handover::kinematic(car(0), true);
  truckRigidBodyController* deck = trailerDeck();
  if (!deck) {
    log::error("CarTransportController: the trailer has no truckRigidBodyController");
    return;
  }
  // The deck's body is made kinematic before its lower part opens, so the cars standing on it do
  // not push it.
  handover::kinematic(&deck->gameObject(), true);
  deck->openBottom();
}

// ---- crane staging ----

void CarTransportController::SetCranePositions() {
  // Other mission types have no crane, so for them this does nothing.
  switch (activeLevelMission.type) {
    case MissionType::MobileCrane:
      stageMobileCrane();
      break;
    case MissionType::Craneloading:
      // The layout is chosen by the level number, not by the record's contents: a Craneloading
      // mission numbered 9 takes its cars from the trailer even if its CarPick1 and CarPick2 are
      // filled in.
      if (activeLevelMission.level == 8)
        stagePortCraneOnQuay();
      else
        stagePortCraneOnTrailer();
      break;
    default:
      break;
  }
}

void CarTransportController::stageMobileCrane() {
  CarParkInTruck* slots = trailerSlots();
  // There is one set of scene objects, so with several records a later one overwrites the
  // positions of an earlier one. Without deck slots the drop point stays where it is.
  for (const MobileCraneInfo& info : activeLevelMission.mobielCraneData) {
    copyPose(mobileCrane, info.MobileCranePos);
    copyPose(mobileCranePick, info.pickpoint);
    // The crane sets its car down on the upper deck.
    copyPose(mobileCraneDrop.get(), slots ? slots->deckCar(0) : nullptr);
  }
}

// Level 8 picks its cars from fixed spots on the quay.
void CarTransportController::stagePortCraneOnQuay() {
  // Here the pick-up places come from the record, so the trailer's slots play no part and the cars
  // keep their parent and scale.
  for (const CraneTransformInfo& info : activeLevelMission.CraneData) {
    copyPose(carToPick1, info.CarPick1);
    copyPose(carToPick2, info.CarPick2);
    copyPose(carToDrop1, info.CarDrop1);
    copyPose(carToDrop2, info.CarDrop2);
    copyPose(staticCrane, info.CranePos);
    copyPose(dummyShip, info.ShipPos);
    copyPose(dropTrig1, info.TrigPos1);
    copyPose(dropTrig2, info.TrigPos2);
  }
}

// The cars are taken off the truck: they ride on the trailer until lifted.
void CarTransportController::stagePortCraneOnTrailer() {
  CarParkInTruck* slots = trailerSlots();
  // The crane takes slots 0 and 2, unlike the driven cars, which use 0 and 1.
  GameObject* slot0 = slots ? slots->deckCar(0) : nullptr;
  GameObject* slot2 = slots ? slots->deckCar(2) : nullptr;
  if (Transform* trailer = myActiveTrailer ? &myActiveTrailer->transform() : nullptr) {
    // The slots and the cars are put under the same parent before any scale is copied, because a
    // local scale is relative to its parent. On a trailer scaled by 2, a slot and a car both at
    // 0.5 come out the same size; under different parents they might not.
    for (GameObject* o : {slot0, slot2, carToPick1.get(), carToPick2.get()})
      if (o) o->transform().setParent(trailer);
  } else {
    log::error("CarTransportController: no trailer to stage the crane cars on");
  }
  auto takeSlot = [](GameObject* to, GameObject* slot) {
    if (!to || !slot) return;
    copyPose(to, slot);
    to->transform().setLocalScale(slot->transform().localScale());
  };
  // CarPick1 and CarPick2 are not read here, since the slots supply those places. The drop, crane,
  // ship and trigger positions still come from the record.
  for (const CraneTransformInfo& info : activeLevelMission.CraneData) {
    takeSlot(carToPick1.get(), slot0);
    takeSlot(carToPick2.get(), slot2);
    copyPose(carToDrop1, info.CarDrop1);
    copyPose(carToDrop2, info.CarDrop2);
    copyPose(staticCrane, info.CranePos);
    copyPose(dummyShip, info.ShipPos);
    copyPose(dropTrig1, info.TrigPos1);
    copyPose(dropTrig2, info.TrigPos2);
  }
}

// ---- interludes ----

void CarTransportController::CarParkedInTruck(int i) {
  // The argument tells which interlude to play: 1 after the first car is loaded, 2 after the first
  // is unloaded. Other values change nothing.
  GameControllerNEW* gc = level();
  truckRigidBodyController* deck = trailerDeck();
  CarParkInTruck* slots = trailerSlots();
  if (i == 1) {
    if (deck) {
      deck->closeTop();
      deck->openBottom();
    }
    if (Trailers* trailers = truckTrailers()) trailers->ResetCamera();
    // Set before InitialCamera is switched on, so the change to that view is a jump and not a
    // glide.
    setBlendCut(true);
    if (slots) setActiveIfSet(slots->parkingStop(0), false);
    // The driven car vanishes and the model on upper slot 0 appears in its place, so no loose body
    // is left standing on the deck.
    setActiveIfSet(car(0), false);
    if (gc) setActiveIfSet(gc->GamePlayPanel, false);
    if (slots) setActiveIfSet(slots->deckCar(0), true);
    if (gc) setActiveIfSet(gc->InitialCamera, true);
    handover::kinematic(playerTruck.get(), true);
    typeInstruction(1);
    // At 0.07 seconds a letter, about 57 letters can be typed in these four seconds before car 1
    // is handed over.
    invoke("Skipfunction", 4);
    if (slots) setActiveIfSet(slots->parkingStop(1), true);
  } else if (i == 2) {
    if (deck) {
      // The decks swap: the lower one, now empty, closes, and the upper one opens for car 0.
      deck->closeBottom();
      deck->openTop();
    }
    setBlendCut(true);
    GameObject* car1 = car(1);
    // Car 1 stays visible where it was parked; only its controls and camera settings are taken
    // away, since car 0 is the next to be driven.
    handover::controller(car1, false);
    handover::driver(car1, false);
    if (gc) setActiveIfSet(gc->GamePlayPanel, false);
    handover::cameraSettings(car1, false);
    if (gc) setActiveIfSet(gc->InitialCamera, true);
    typeInstruction(1);
    // Two seconds leave time for about 28 letters of the instruction.
    invoke("SkipfunctionforUnloadCars", 2);
  }
}

void CarTransportController::Skipfunction() {
  GameObject* car1 = car(1);
  // Car 1 has been hidden since StartMission, so it is shown before the player receives it.
  setActiveIfSet(car1, true);
  handToPlayer(car1);
  if (GameControllerNEW* gc = level()) gc->SkipPressed();
  // Done last, so the cut stays in force until the hand-over and SkipPressed have run; later
  // camera changes ease in again.
  setBlendCut(false);
}

void CarTransportController::SkipfunctionforUnloadCars() {
  GameObject* car0 = car(0);
  // Car 0 has been kinematic since ActivateParkingOutOfTruck and would not respond to driving
  // forces, so it is released before the hand-over.
  handover::kinematic(car0, false);
  handover::unfreeze(car0);
  handToPlayer(car0);
  if (GameControllerNEW* gc = level()) gc->SkipPressed();
  setBlendCut(false);
}

}  // namespace at
