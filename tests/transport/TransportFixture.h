#pragma once
// A transport scene built in code: the level controller with the pieces of
// its HUD the missions touch, the follow camera and camera brain, weather and
// the message feed, the mission controller, and car and truck templates in a
// temporary content folder. Plus a stand-in for the vehicle switcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameControllerNEW.h"
#include "platform/camera/CameraBrain.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/log/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/DrivingCamera.h"
#include "support/Frames.h"
#include "support/TempContent.h"
#include "transport/CarTransportController.h"
#include "transport/VehicleSwitcher.h"
#include "world/PassengerMsgsController.h"
#include "world/SkyboxChanger.h"

namespace transporttest {

using testsupport::frames;
using testsupport::kFrame;
using testsupport::runFor;
using testsupport::runUntil;

using TempContent = testsupport::TempContent;

// Stands in for the vehicle switcher: the fields and operations the deck
// triggers use, with a journal of the calls.
class FakeSwitcher : public at::Component, public at::VehicleSwitcher {
 public:
  bool singleCall = false;
  bool unloadOnly = false;
  std::vector<bool> _ActiveCar;
  at::Ref<at::GameObject> TransporterTruck;
  std::vector<std::string> calls;
  void awake() override { at::provide<at::VehicleSwitcher>(*this); }
  bool holdsPlayer() const override { return singleCall; }
  void setHoldsPlayer(bool held) override { singleCall = held; }
  bool unloadsOnly() const override { return unloadOnly; }
  std::vector<bool> deckSlots() const override { return _ActiveCar; }
  at::GameObject* truck() const override { return TransporterTruck.get(); }
  at::GameObject* drivenVehicle() const override { return nullptr; }
  void changeTargrtVehicle() override { calls.push_back("changeTargrtVehicle"); }
  void deactivateLastCar() override { calls.push_back("deactivateLastCar"); }
  void UnloadCars() override { calls.push_back("UnloadCars"); }
  at::Component& switcherComponent() override { return *this; }
};

// The car, truck and ship templates (see TransportFixture.cpp).
void writeTemplates(const TempContent& content);

// The transport scene. Objects are made in the constructor; the mission
// controller's table is filled by the test before the first frame.
class TransportScene : public ::testing::Test {
 protected:
  TransportScene();
  ~TransportScene() override;

  // An empty object at a pose (spawn points, camera poses, staging poses).
  at::GameObject& pose(const std::string& name, at::Vec3 position, float yawDegrees = 0);
  at::TemplateRef templ(const std::string& name) { return library->findTemplate(name); }
  // A level entry with the two test cars, the truck spawn and the camera poses.
  at::CarTransportController::MissionInfo mission(int level, at::CarTransportController::MissionType type);
  // Chooses the level and runs the first frame (every start step).
  void startLevel(int level);

  at::GameObject* truck() const { return missions->playerTruck.get(); }
  at::GameObject* car(size_t i) const { return missions->car(i); }
  at::GameObject* deckCar(size_t i) const;
  at::GameObject* parkingStop(size_t i) const;
  at::Animator* deckAnimator() const;
  std::string sky() const;  // name of the sky material now set
  std::string typed() const { return instructionText->text; }

  TempContent content;
  at::Engine engine;
  std::shared_ptr<at::ContentLibrary> library;
  at::LogCapture logs;

  at::GameControllerNEW* level = nullptr;
  at::CarTransportController* missions = nullptr;
  at::SkyboxChanger* weather = nullptr;
  at::PassengerMsgsController* feed = nullptr;
  at::DrivingCamera* camera = nullptr;
  at::CameraBrain* brain = nullptr;
  at::Text* instructionText = nullptr;
  at::GameObject* instructionsPanel = nullptr;
  at::GameObject* gamePlayPanel = nullptr;
  at::GameObject* initialCamera = nullptr;
  at::GameObject* finalCamera = nullptr;
  at::GameObject* finalCutScene = nullptr;
  at::GameObject* carControls = nullptr;
  at::GameObject* tempCamera = nullptr;
  int headlightPresses = 0;

  // Scene pieces of the crane and ship levels.
  at::GameObject* craneSet = nullptr;
  at::GameObject* ship = nullptr;
  at::GameObject* mobileCraneSet = nullptr;
  at::GameObject* mobileCrane = nullptr;
};

}  // namespace transporttest
