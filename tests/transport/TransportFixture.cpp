/*
 * Builds a small transport level for the tests: JSON templates for a car, two trucks and a chat
 * entry go into a temporary content folder, and the remaining scene objects are made in code. The
 * scene's constructor writes the folder, opens a content library on it and wires the level,
 * weather and mission controllers to those objects. A test then fills in missions, for which
 * mission() supplies a ready description, and calls startLevel() to store the level number and run
 * a frame. The small getters at the end read the deck and sky state back through the live
 * controllers.
 */
#include "TransportFixture.h"

#include <fstream>
#include <random>

#include "platform/looks/Material.h"
#include "platform/looks/RenderSettings.h"
#include "platform/misc/Minimap.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/VehicleController.h"
#include "shared/SavedKeys.h"
#include "transport/CarParkInTruck.h"
#include "transport/truckRigidBodyController.h"

namespace transporttest {

using namespace at;

namespace {

// A car-carrier trailer: deck animator, its own body, two parking stops and
// four deck slots (0 upper front, 1 lower front, 2 upper rear, 3 lower rear).
std::string trailerJson(int index) {
  const std::string name = "Trailer" + std::to_string(index);
  // References inside a template are written as paths below the truck's root, so this prefix has
  // to match the nesting in truckJson. Index 1 gives Carrier/Trailer1, and its first stop becomes
  // Carrier/Trailer1/Stop0.
  const std::string at = "Carrier/" + name;
  // Each spliced value sits between two raw string pieces, and the JSON quotes around it belong to
  // those pieces. Both trailers start inactive, which also hides the stops, although these carry
  // no inactive flag of their own.
  return R"({"name": ")" + name + R"(", "active": false, "position": [0, 0, -9],
    "components": [
      {"type": "Animator"},
      {"type": "Rigidbody", "useGravity": false, "mass": 4000},
      {"type": "truckRigidBodyController", "_anim": ")" +
         at + R"("},
      {"type": "CarParkInTruck",
       "parkingStops": [")" +
         at + R"(/Stop0", ")" + at + R"(/Stop1"],
       "CarsToCarry": [")" +
         at + R"(/Deck0", ")" + at + R"(/Deck1", ")" + at + R"(/Deck2", ")" + at + R"(/Deck3"]}],
    "children": [
      {"name": "Stop0", "position": [0, 3, 2]},
      {"name": "Stop1", "position": [0, 1, 2]},
      {"name": "Deck0", "active": false, "position": [0, 3, 1], "scale": [0.8, 0.8, 0.8]},
      {"name": "Deck1", "active": false, "position": [0, 1, 1]},
      {"name": "Deck2", "active": false, "position": [0, 3, -4], "scale": [0.7, 0.7, 0.7]},
      {"name": "Deck3", "active": false, "position": [0, 1, -4]}]})";
}

// Both trucks share this body and differ only in name, which tells a test which template was
// spawned. The carrier's trigger box is 14 long and centred at z -9, so it spans z -16 to -2. The
// deck slots fall inside that: a trailer stands at z -9, which puts its front slots at -8 and its
// rear ones at -13.
std::string truckJson(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "Rigidbody", "useGravity": false, "mass": 8000},
      {"type": "VehicleController", "enabled": false},
      {"type": "VehicleCameraConfig", "enabled": false, "distance": 12, "height": 4},
      {"type": "MinimapMarker", "enabled": false}],
    "children": [
      {"name": "Carrier", "components": [
         {"type": "Trailers", "AllTrailers": ["Carrier/Trailer0", "Carrier/Trailer1"]},
         {"type": "BoxCollider", "enabled": false, "isTrigger": true, "size": [3, 4, 14], "center": [0, 2, -9]}],
       "children": [)" +
         trailerJson(0) + ", " + trailerJson(1) + "]}]}";
}

}  // namespace

// Has to run before the content library is opened on the folder. The build list names no scenes
// because the scene objects are created in code.
void writeTemplates(const TempContent& content) {
  content.write("buildlist.json", R"({"layers": ["Default"], "scenes": []})");
  // The box is 1.4 high with its centre at 0.7, so its underside lies at the car's origin and a
  // car placed at height 0 rests exactly on that plane.
  content.write("templates/car.json", R"({"name": "Car", "components": [
      {"type": "Rigidbody", "useGravity": false, "mass": 1200},
      {"type": "BoxCollider", "size": [1.8, 1.4, 4.2], "center": [0, 0.7, 0]},
      {"type": "VehicleController", "enabled": false},
      {"type": "VehicleCameraConfig", "enabled": false, "distance": 7, "height": 2.5},
      {"type": "MinimapMarker", "enabled": false}]})");
  content.write("templates/truck0.json", truckJson("ArmyTruck"));
  content.write("templates/truck1.json", truckJson("HeavyTruck"));
  content.write("templates/chatEntry.json", R"({"name": "Entry", "children": [
      {"name": "Picture", "components": [{"type": "Image"}]},
      {"name": "Line", "components": [{"type": "Text"}]}]})");
}

namespace {

// Makes in code the same kind of parked vehicle the templates describe, with its controller,
// camera settings and map marker switched off. The active flag is set before any component is
// added, so a hidden vehicle is never active while it is being put together. Gravity is off
// because the scene has no ground to hold the body up.
GameObject& vehicleObject(Engine& e, const std::string& name, GameObject* parent, bool active) {
  GameObject& v = e.createObject(name, parent);
  v.setActive(active);
  auto& rb = v.addComponent<Rigidbody>();
  rb.useGravity = false;
  v.addComponent<VehicleController>().setEnabled(false);
  v.addComponent<VehicleCameraConfig>().setEnabled(false);
  v.addComponent<MinimapMarker>().setEnabled(false);
  return v;
}

}  // namespace

TransportScene::TransportScene() {
  // The files must exist before the library is created on their folder, and the engine needs the
  // library before templates can be looked up.
  writeTemplates(content);
  library = std::make_shared<ContentLibrary>(content.dir());
  engine.setSceneSource(library);
  log::setEcho(false);

  // The level controller and the HUD pieces the missions use.
  GameObject& levelObj = engine.createObject("Level");
  level = &levelObj.addComponent<GameControllerNEW>();
  level->_skipTimer = 1000;
  level->presentLevelTimer = 1000;
  GameObject& hud = engine.createObject("HUD");
  instructionsPanel = &engine.createObject("Instructions", &hud);
  instructionsPanel->setActive(false);
  // The text is a child of the panel, so hiding the panel hides it too.
  instructionText = &engine.createObject("Text", instructionsPanel).addComponent<Text>();
  gamePlayPanel = &engine.createObject("GamePlay", &hud);
  gamePlayPanel->setActive(false);
  carControls = &engine.createObject("CarControls", &hud);
  initialCamera = &engine.createObject("InitialCamera");
  finalCamera = &engine.createObject("FinalCamera");
  finalCamera->setActive(false);
  finalCutScene = &engine.createObject("FinalCutScene");
  finalCutScene->setActive(false);
  GameObject& rig = engine.createObject("CameraRig");
  camera = &rig.addComponent<DrivingCamera>();
  GameObject& pivot = engine.createObject("Pivot", &rig);
  engine.createObject("Main", &pivot);
  tempCamera = &engine.createObject("Temp", &pivot);
  tempCamera->setActive(false);
  GameObject& brainObj = engine.createObject("Brain");
  brain = &brainObj.addComponent<CameraBrain>();
  level->InstructionsPanel = instructionsPanel;
  level->selectInstructionText = instructionText;
  level->GamePlayPanel = gamePlayPanel;
  level->carcontrols = carControls;
  level->InitialCamera = initialCamera;
  level->FinalCamera = finalCamera;
  level->FinalCutScene = finalCutScene;
  level->drivingCamera = camera;
  level->Braincamera = &brainObj;

  // Weather with three skies and a headlight button that counts its presses.
  GameObject& weatherObj = engine.createObject("Weather");
  weather = &weatherObj.addComponent<SkyboxChanger>();
  weather->DaySkybox.mySkybox = MaterialLibrary::current().get("Day");
  weather->EveningSkybox.mySkybox = MaterialLibrary::current().get("Evening");
  weather->NightSkybox.mySkybox = MaterialLibrary::current().get("Night");
  auto& lightsButton = engine.createObject("FrontLights", &hud).addComponent<Button>();
  // The listener keeps the address of this fixture, so the fixture must stay where it is for as
  // long as the button can fire.
  lightsButton.onClick.addListener([this] { ++headlightPresses; });
  weather->FrontLightButton = &lightsButton;
  GameObject& feedObj = engine.createObject("Feed");
  feed = &feedObj.addComponent<PassengerMsgsController>();

  // The crane, ship and mobile-crane pieces, hidden until their level.
  craneSet = &engine.createObject("PortCrane");
  craneSet->setActive(false);
  // The ship and the mobile crane are root objects with their own inactive flag. Showing the crane
  // set or the mobile crane set therefore does not show them.
  ship = &vehicleObject(engine, "Ship", nullptr, false);
  mobileCraneSet = &engine.createObject("MobileCraneSet");
  mobileCraneSet->setActive(false);
  mobileCrane = &vehicleObject(engine, "MobileCrane", nullptr, false);

  GameObject& missionObj = engine.createObject("Missions");
  missions = &missionObj.addComponent<CarTransportController>();
  // The order matters to tests that pick a truck by index: 0 is ArmyTruck and 1 is HeavyTruck.
  missions->truckTemplates = {templ("truck0"), templ("truck1")};
  missions->craneParentObject = craneSet;
  // Pairs each controller field with the name of the object made for it. The first pass creates
  // StaticCrane under the crane set and stores it in missions->staticCrane. As children of the
  // inactive set, all of these stay hidden until it is shown.
  for (auto [field, name] : std::vector<std::pair<Ref<GameObject> CarTransportController::*, const char*>>{
           {&CarTransportController::staticCrane, "StaticCrane"},
           {&CarTransportController::carToPick1, "Pick1"},
           {&CarTransportController::carToPick2, "Pick2"},
           {&CarTransportController::carToDrop1, "Drop1"},
           {&CarTransportController::carToDrop2, "Drop2"},
           {&CarTransportController::dropTrig1, "Trig1"},
           {&CarTransportController::dropTrig2, "Trig2"},
           {&CarTransportController::dummyShip, "DummyShip"}})
    missions->*field = &engine.createObject(name, craneSet);
  missions->shipControlable = ship;
  missions->mobileCraneParentObject = mobileCraneSet;
  missions->mobileCrane = mobileCrane;
  missions->mobileCranePick = &engine.createObject("CranePick", mobileCraneSet);
  missions->mobileCraneDrop = &engine.createObject("CraneDrop", mobileCraneSet);
}

// Turns the log echo back on whatever it was before, so that later tests print again.
TransportScene::~TransportScene() { log::setEcho(true); }

// Adds a new empty object on every call, even for a name already in use. Keep the returned
// reference instead of searching by name, since two missions produce two objects called
// TruckSpawn.
GameObject& TransportScene::pose(const std::string& name, Vec3 position, float yawDegrees) {
  GameObject& o = engine.createObject(name);
  o.transform().setPositionAndRotation(position, quatFromEuler(Vec3(0, yawDegrees, 0)));
  return o;
}

// Only returns the description; the caller still has to give it to the controller. Each camera
// view has its own position and yaw, so a test can tell which one was applied.
CarTransportController::MissionInfo TransportScene::mission(int number,
                                                            CarTransportController::MissionType type) {
  CarTransportController::MissionInfo m;
  m.level = number;
  m.type = type;
  m.TruckSpawn = &pose("TruckSpawn", Vec3(40, 0, 20), 90);
  m.InitialCameraPos = &pose("IntroView", Vec3(0, 15, -30), 30);
  m.FinalCameraPos = &pose("FinalView", Vec3(100, 20, 0), 180);
  m.FinalCutScenePos = &pose("CutView", Vec3(-50, 5, 5), 45);
  m.Instructions = {"Park the first car", "Now the second car"};
  // The spots are 6 apart and a car is 1.8 wide, which leaves 4.2 between the two cars.
  m.TransportCars = {{templ("car"), &pose("CarSpot0", Vec3(0, 0, 0))},
                     {templ("car"), &pose("CarSpot1", Vec3(6, 0, 0), 180)}};
  return m;
}

// The level number is stored first because the controllers start during the frame that follows.
// Missions must be filled in before this call.
void TransportScene::startLevel(int number) {
  engine.prefs().setInt(keys::CurrentLevel, number);
  engine.frame(kFrame);
}

// Slots count as in the trailer template, so 0 is upper front and 3 is lower rear. Gives null
// while the controller has no trailer slots.
GameObject* TransportScene::deckCar(size_t i) const {
  auto* slots = missions->trailerSlots();
  return slots ? slots->deckCar(i) : nullptr;
}

GameObject* TransportScene::parkingStop(size_t i) const {
  auto* slots = missions->trailerSlots();
  return slots ? slots->parkingStop(i) : nullptr;
}

// Takes the animator from the deck controller's own reference, so a test watches the one that
// controller holds.
Animator* TransportScene::deckAnimator() const {
  auto* deck = missions->trailerDeck();
  return deck ? deck->_anim.get() : nullptr;
}

// Returns an empty string when no skybox is set.
std::string TransportScene::sky() const {
  const MaterialRef& m = RenderSettings::current().skybox();
  return m ? m->sourceName() : std::string();
}

}  // namespace transporttest
