#pragma once
// The vehicle switcher of the levels built from a fixed line-up of cars: it
// moves the player from vehicle to vehicle. Cars are driven into the truck
// one after another and then the truck is handed over to carry them, or cars
// are unloaded from the truck one by one, or the player switches between
// free-roam vehicles, or the car wash hands over the next car.
//
// It tracks the phase of the level (GameStatus), enables and disables the
// physics, driving and camera components of each vehicle as it changes hands,
// types the phase's instruction, restarts the engine of the vehicle that
// takes over, and ends the level through the level controller when the last
// car is done. The deck and unloading parking triggers and the car wash drive
// it; other components reach it through `instance`.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"
#include "transport/VehicleSwitcher.h"
#include "world/PlayerVehicleSource.h"

namespace at {

class AudioSource;
class DrivingCamera;
class GameControllerNEW;
class Text;

class ChangePlayerVehicle : public Component, public VehicleSwitcher, public PlayerVehicleSource {
  AT_COMPONENT(ChangePlayerVehicle, Component)
 public:
  static void describe(Type<ChangePlayerVehicle>& t);

  AT_NESTED_ENUM_CLASS(GameStatus, loadingCars = 0, carryingCars = 1, unloadingCars = 2, none = 3)

  // The live switcher, set at start.
  static Ref<ChangePlayerVehicle> instance;

  // The cars in driving order (replaced by the spawned cars when unloading).
  std::vector<Ref<GameObject>> Cars;
  // Loaded or unloaded one by one after Cars.
  std::vector<Ref<GameObject>> extraCars;
  // The trucks, by garage index.
  std::vector<TemplateRef> TransporterTrucks;
  Ref<GameObject> TransporterTruck;
  Ref<GameObject> truckPoisiton;  // where a spawned truck goes
  // The car in hand: an index into Cars, or into freeRoamVehicles.
  int carCounter = 0;
  int extraCarsCounter = 0;
  Ref<GameControllerNEW> gameManager;  // found at start
  // A parking trigger holds the player (set and cleared by the deck triggers).
  bool singleCall = false;
  // The first unloading step still has to prepare the truck.
  bool assignValueOnceToCarCounter = false;
  bool assignValueOnceToExtraCarCounter = false;
  // The level's kind; the first one set, in this order, decides the start.
  bool loadOnly = false;
  bool carryAndUnload = false;
  bool unloadOnly = false;
  bool loadAndCarry = false;
  bool freeRoamMode = false;
  bool isChopperLevel = false;
  // After the last car the player takes over the truck.
  bool switchControlsToTruck = false;
  // Spawn the garage truck in loading levels.
  bool LoadCarsInTruck = false;
  // Route markers by car index (extra cars continue after Cars).
  std::vector<Ref<GameObject>> checkPointsBeforeForLoading;
  std::vector<Ref<GameObject>> checkPointsForUnloading;
  Ref<GameObject> truckCheckpoints;
  Ref<GameObject> instructionPanelPrimary;
  Ref<Text> instructionTextPrimary;
  Ref<GameObject> instructionPanelSecondry;
  Ref<Text> instructionTextSecondry;
  // The panel and text in use: primary unless a secondary message shows.
  Ref<GameObject> selectInstructionPanel;
  Ref<Text> selectInstructionText;
  // 0 loading, 1 carrying.
  std::vector<std::string> instructionString;
  // A barrier shown while cars drive to the truck.
  Ref<GameObject> truckCollisionPreventer;
  Ref<DrivingCamera> drivingCamera;  // taken from CamObject
  Ref<GameObject> CamObject;
  // The fixed-camera triggers, shown while cars are driven.
  Ref<GameObject> fixedCameraToggler;
  // The vehicle the player drives now.
  Ref<GameObject> currentVehicle;
  bool reSizeVehiles = false;
  std::vector<Ref<GameObject>> freeRoamVehicles;
  std::vector<Ref<GameObject>> freeRoamCheckPoints;
  Ref<GameObject> ResetButton;
  Ref<AudioSource> hornSource;
  AudioClip carHornClip;
  AudioClip truckHornClip;
  AudioClip hornClip;  // the horn of the vehicle in hand
  // A cutscene object hidden when the instruction panel closes outside scene 1.
  Ref<GameObject> playableDirector;
  // Unloading levels: which deck slots carry a car, and each slot's car.
  std::vector<bool> _ActiveCar;
  std::vector<TemplateRef> instCars;
  // The deck parking spots are turned to face forward before unloading.
  bool isReverseUnloading = false;
  bool WillCameraTop = true;
  GameStatus currentGameStatus = GameStatus::loadingCars;

  void awake() override;
  void start() override;

  // ---- VehicleSwitcher ----
  bool holdsPlayer() const override { return singleCall; }
  void setHoldsPlayer(bool held) override { singleCall = held; }
  bool unloadsOnly() const override { return unloadOnly; }
  std::vector<bool> deckSlots() const override { return _ActiveCar; }
  GameObject* truck() const override { return TransporterTruck.get(); }
  GameObject* drivenVehicle() const override { return currentVehicle.get(); }
  Component& switcherComponent() override { return *this; }

  // ---- PlayerVehicleSource ----
  GameObject* currentPlayerVehicle() const override { return currentVehicle.get(); }

  // ---- hand-over primitives (they use none of the switcher's state) ----
  // The truck's VehicleCameraConfig, VehicleController and collider enabled
  // or disabled.
  static void truckControllerFunc(GameObject* truck, bool truckController);
  // The car at carNo handed to the player (true) or parked (false), tagged
  // desiredTag.
  static void carsControllerFunc(const std::vector<Ref<GameObject>>& carsToBeTransported, int carNo,
                                 bool carController, const std::string& desiredTag);

  // ---- operations ----
  void changeTargrtVehicle() override;
  void changeTargrtVehicleCarWash();
  void unloadCarsMethod();
  void UnloadCars() override;
  void deactivateLastCar() override;
  void loadExtraCars();
  void unloadExtraCars();
  void deactivateLastExtraCar();
  void loadTransporterTruck();
  void startFromTruck();
  void freeRoamVehicleChangerFunc();
  void deactivteFreeRoamCheckPoints();
  void activateCheckPoints();
  void showMessageOnExternalEvent(int value);
  void playHorn();
  void checkDrivingInput();
  void disableDrivingInput();
  void addForceOnVehicle();
  void toggleCameraModeToTps();
  void startEngine();
  void MakeTruckNonKinematic();
  void disableTruckCheckPoints();
  void disableInstructionPanel();
  void toggleEngineSound();

  // ---- instructions ----
  Task showInstruction(int i);
  Task showIns(std::string message);
  void showInstructionMessage();
  void showExtrInstructionMessage();

  // Seconds between typed characters, before the panel shows, until the
  // engine restarts, and until a secondary message closes.
  static constexpr double kTypeInterval = 0.07;
  static constexpr double kPanelDelay = 1.0;
  static constexpr double kEngineRestartDelay = 3.0;
  static constexpr double kSecondaryMessageSeconds = 7.0;
  static constexpr double kDrivingInputSeconds = 3.0;
  static constexpr double kFreeRoamMarkersDelay = 5.0;
  static constexpr float kResizedScale = 1.4f;
  static constexpr float kUnloadSpawnHeight = 0.7f;
  static constexpr float kFreeRoamPush = 100000.0f;

 private:
  // The vehicle in hand becomes the player's: the level controller's
  // playerRef, the follow camera, its minimap marker, and an engine restart.
  void takeOver(GameObject* vehicle);
  // The truck hand-over at the end of loading (and at start); `announce`
  // types the carrying instruction when the phase changes.
  void truckHandOver(bool announce);
  // Loading: the car in hand is parked (and hidden when `hideParked`) and
  // the next car of Cars is handed to the player with its route marker.
  void handOverToNextCar(bool hideParked);
  // Unloading: car `index` of `list` is handed to the player, with the
  // unloading route marker `marker`.
  void handOverUnloadingCar(const std::vector<Ref<GameObject>>& list, int index, int marker);
  // The level controller clears the level; without one, `why` is logged.
  void clearLevel(const char* why);
  // Changes the phase; a change shows the new phase's instruction.
  void setPhase(GameStatus status);
  void usePrimaryPanel();
  void setCameraMode(int mode);
  static void showObject(const Ref<GameObject>& o, bool on);
  static void showEntry(const std::vector<Ref<GameObject>>& list, int index, bool on);
  static void stopEngineOf(GameObject* vehicle);
  static void prepareForUnloading(const std::vector<Ref<GameObject>>& cars);
  GameObject* car(int index) const;
};

}  // namespace at
