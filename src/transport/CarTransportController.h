#pragma once
// The mission controller of the transport scene. It carries the table of all
// transport levels (one MissionInfo per level number) and, at start, builds
// the level chosen in the menu: spawns the level's cars and the garage truck,
// places the intro, final and cutscene cameras, hands control to the vehicle
// the mission type starts with, sets the time of day and rain, and types the
// first instruction. Later it stages the crane pieces and runs the interlude
// between the first and the second car of the car-driving levels.
//
// Other components reach it through `Instance` and read `CurrentMissionType`
// to know which kind of level is running.
#include <string>
#include <vector>

#include "core/MissionSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Trailers;
class truckRigidBodyController;
class CarParkInTruck;

class CarTransportController : public Component, public MissionSource {
  AT_COMPONENT(CarTransportController, Component)
 public:
  static void describe(Type<CarTransportController>& t);

  // Declared below the level controller, which reads it (core/MissionSource.h).
  using MissionType = at::MissionType;

  // A car of the level: its template and where the copy is spawned.
  struct VehicleInfo {
    TemplateRef objectTemplate;
    Ref<GameObject> spawnPoint;
    static void describe(Type<VehicleInfo>& t);
  };

  // Port-crane staging poses of one crane level (positions and rotations are
  // copied from these objects).
  struct CraneTransformInfo {
    Ref<GameObject> CarPick1;  // level 8 only: where the cars to pick wait
    Ref<GameObject> CarPick2;
    Ref<GameObject> CarDrop1;
    Ref<GameObject> CarDrop2;
    Ref<GameObject> TrigPos1;
    Ref<GameObject> TrigPos2;
    Ref<GameObject> ShipPos;
    Ref<GameObject> CranePos;
    static void describe(Type<CraneTransformInfo>& t);
  };

  // Mobile-crane staging poses of one crane level.
  struct MobileCraneInfo {
    Ref<GameObject> MobileCranePos;
    Ref<GameObject> pickpoint;
    // Carried by the record only; the drop marker takes the trailer's
    // upper-deck slot instead.
    Ref<GameObject> droppoint;
    static void describe(Type<MobileCraneInfo>& t);
  };

  // One transport level.
  struct MissionInfo {
    int level = 0;
    MissionType type = MissionType::EmptyTruck;
    Ref<GameObject> TruckSpawn;  // for shipcarry: where the ship is placed
    Ref<GameObject> InitialCameraPos;
    Ref<GameObject> FinalCameraPos;
    Ref<GameObject> FinalCutScenePos;
    // 0 is typed when the level starts, 1 at the mid-level interlude.
    std::vector<std::string> Instructions;
    // Seconds the opening shows before play starts; 0 keeps the level
    // controller's `_skipTimer`.
    float openingTime = 0;
    // Spawned in order: position 0 becomes car 0, position 1 car 1.
    std::vector<VehicleInfo> TransportCars;
    std::vector<CraneTransformInfo> CraneData;
    std::vector<MobileCraneInfo> mobielCraneData;
    static void describe(Type<MissionInfo>& t);
  };

  // The live controller, set when it is created.
  static Ref<CarTransportController> Instance;

  std::vector<MissionInfo> missions;
  // The trucks, indexed by "SelectedTruck" (the garage's truck order).
  std::vector<TemplateRef> truckTemplates;
  // The cars spawned for the running level, in TransportCars order.
  std::vector<Ref<GameObject>> instantiatedCars;
  // The running level's entry (valid while hasActiveLevelMission()).
  MissionInfo activeLevelMission;
  Ref<GameObject> playerTruck;
  Ref<GameObject> myActiveTrailer;

  // Port crane set (hidden until a Craneloading level) and its staged pieces.
  Ref<GameObject> craneParentObject;
  Ref<GameObject> staticCrane;
  Ref<GameObject> carToPick1;
  Ref<GameObject> carToPick2;
  Ref<GameObject> carToDrop1;
  Ref<GameObject> carToDrop2;
  Ref<GameObject> dropTrig1;
  Ref<GameObject> dropTrig2;
  Ref<GameObject> dummyShip;
  // The drivable ship, hidden until a shipcarry level.
  Ref<GameObject> shipControlable;
  // Mobile crane set, the crane vehicle and its pick and drop markers.
  Ref<GameObject> mobileCraneParentObject;
  Ref<GameObject> mobileCrane;
  Ref<GameObject> mobileCranePick;
  Ref<GameObject> mobileCraneDrop;

  // EmptyTruck until the level has been set up.
  MissionType CurrentMissionType = MissionType::EmptyTruck;

  void awake() override;
  MissionType currentMissionType() const override { return CurrentMissionType; }
  void start() override;

  // ---- set-up ----
  void SetActiveLevel(int level);
  // The argument is not used: the type comes from activeLevelMission.
  void StartMission(MissionType missionType);
  void SetGamePlayByMissionType();
  // Types `message` onto the level controller's instruction label, one
  // character every 0.07 s of game time.
  Task showIns(std::string message);
  void FindTrailer();
  void Startrain();
  void ActivateParkingInTruck();
  void ActivateParkingOutOfTruck();

  // ---- crane staging and interludes ----
  void SetCranePositions();
  // 1: car 0 parked on the upper deck; 2: car 1 parked outside the truck.
  void CarParkedInTruck(int i);
  void Skipfunction();
  void SkipfunctionforUnloadCars();

  bool hasActiveLevelMission() const { return hasActiveLevelMission_; }
  // The trailer's components (nullptr without a trailer).
  truckRigidBodyController* trailerDeck() const;
  CarParkInTruck* trailerSlots() const;
  Trailers* truckTrailers() const;
  GameObject* car(size_t index) const;

  // Seconds between two typed characters of an instruction.
  static constexpr double kTypeInterval = 0.07;

 private:
  // The start of each mission type (SetGamePlayByMissionType picks one).
  void startEmptyTruck();
  void startLoadCars();
  void startTransportLoaded();
  void startUnloadCars();
  void startPortCrane();
  void startShip();
  void startMobileCrane();
  void enableTrailerTrigger();
  // The staging of each crane level (SetCranePositions picks one).
  void stageMobileCrane();
  void stagePortCraneOnQuay();
  void stagePortCraneOnTrailer();

  void typeInstruction(size_t index);
  void setBlendCut(bool cut);

  bool hasActiveLevelMission_ = false;
};

}  // namespace at
