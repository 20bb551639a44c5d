// What the level controller does through the other subsystems' singletons,
// reached by name: the crane control panels on pause, resume, game over and
// the crane skip, and a scene that has none of them.
#include "LevelFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/DrivingCamera.h"

using namespace coretest;

namespace {

// Stand-ins with the names, singletons and fields the controller looks for.
enum class MissionType {
  EmptyTruck,
  LoadCarsInTruck,
  TransportLoadedCars,
  UnloadCarsFromTruck,
  Craneloading,
  shipcarry,
  MobileCrane
};
AT_ENUM(MissionType, {{"EmptyTruck", 0},
                      {"LoadCarsInTruck", 1},
                      {"TransportLoadedCars", 2},
                      {"UnloadCarsFromTruck", 3},
                      {"Craneloading", 4},
                      {"shipcarry", 5},
                      {"MobileCrane", 6}})

class CarTransportController : public at::Component {
  AT_COMPONENT(CarTransportController, at::Component)
 public:
  static void describe(at::Type<CarTransportController>& t) {
    t.field("Instance", &CarTransportController::Instance)
        .field("CurrentMissionType", &CarTransportController::CurrentMissionType);
  }
  static at::Ref<CarTransportController> Instance;
  MissionType CurrentMissionType = MissionType::EmptyTruck;
};
at::Ref<CarTransportController> CarTransportController::Instance;
AT_REGISTER(CarTransportController)

class MobileCraneController : public at::Component {
  AT_COMPONENT(MobileCraneController, at::Component)
 public:
  static void describe(at::Type<MobileCraneController>& t) {
    t.field("Instance", &MobileCraneController::Instance)
        .field("controllerCanvas", &MobileCraneController::controllerCanvas);
  }
  static at::Ref<MobileCraneController> Instance;
  at::Ref<at::Canvas> controllerCanvas;
};
at::Ref<MobileCraneController> MobileCraneController::Instance;
AT_REGISTER(MobileCraneController)

class StaticCraneController : public at::Component {
  AT_COMPONENT(StaticCraneController, at::Component)
 public:
  static void describe(at::Type<StaticCraneController>& t) {
    t.field("instance", &StaticCraneController::instance)
        .field("controllerCanvas", &StaticCraneController::controllerCanvas);
  }
  static at::Ref<StaticCraneController> instance;
  at::Ref<at::Canvas> controllerCanvas;
};
at::Ref<StaticCraneController> StaticCraneController::instance;
AT_REGISTER(StaticCraneController)

class MissionCalls : public LevelTest {
 protected:
  void mission(MissionType type) {
    auto& c = engine.createObject("Missions").addComponent<CarTransportController>();
    c.CurrentMissionType = type;
    CarTransportController::Instance.reset(&c);
  }
  at::GameObject& mobileCrane() {
    auto& crane = engine.createObject("MobileCrane").addComponent<MobileCraneController>();
    auto& canvas = engine.createObject("CraneControls");
    crane.controllerCanvas.reset(&canvas.addComponent<at::Canvas>());
    MobileCraneController::Instance.reset(&crane);
    return canvas;
  }
  at::GameObject& portCrane() {
    auto& crane = engine.createObject("PortCrane").addComponent<StaticCraneController>();
    auto& canvas = engine.createObject("PortCraneControls");
    canvas.setActive(false);
    crane.controllerCanvas.reset(&canvas.addComponent<at::Canvas>());
    StaticCraneController::instance.reset(&crane);
    return canvas;
  }
  void TearDown() override {
    CarTransportController::Instance.reset();
    MobileCraneController::Instance.reset();
    StaticCraneController::instance.reset();
  }
};

TEST_F(MissionCalls, MobileCranePanelReturnsOnResumeOnlyOnceTheCraneIsParked) {
  mission(MissionType::MobileCrane);
  auto& canvas = mobileCrane();
  playing();
  EXPECT_EQ(gc->missionType(), "MobileCrane");
  gc->gamePaused();
  EXPECT_FALSE(canvas.activeSelf());
  gc->gamePausedOptions(0);
  EXPECT_FALSE(canvas.activeSelf());  // not parked yet
  gc->levelFinished = true;           // the crane's parking completed
  gc->gamePaused();
  EXPECT_FALSE(canvas.activeSelf());
  gc->gamePausedOptions(0);
  EXPECT_TRUE(canvas.activeSelf());
}

TEST_F(MissionCalls, PortCranePanelGoesWithPauseAndGameOverAndComesBackOnResume) {
  mission(MissionType::Craneloading);
  auto& canvas = portCrane();
  playing();
  canvas.setActive(true);
  gc->gamePaused();
  EXPECT_FALSE(canvas.activeSelf());
  gc->gamePausedOptions(0);
  EXPECT_TRUE(canvas.activeSelf());
  gc->gameOver();
  EXPECT_FALSE(canvas.activeSelf());
}

TEST_F(MissionCalls, CraneSkipHandsTheLevelToThePortCrane) {
  mission(MissionType::Craneloading);
  auto& canvas = portCrane();
  auto& cameraObject = engine.createObject("DrivingCamera");
  auto& camera = cameraObject.addComponent<at::DrivingCamera>();
  build([&](G& g) { g.drivingCamera.reset(&camera); });
  frames(1);
  gc->SkipPressed();
  EXPECT_EQ(gc->currentState, State::isGamePlay);
  EXPECT_TRUE(shown(gc->GamePlayPanel));
  EXPECT_TRUE(gc->GamePlayPanel->transform().child(0)->gameObject().activeSelf());
  EXPECT_FALSE(gc->GamePlayPanel->transform().child(1)->gameObject().activeSelf());
  EXPECT_FALSE(shown(gc->InitialCamera));
  EXPECT_FALSE(shown(gc->InstructionsPanel));
  EXPECT_FALSE(cameraObject.activeSelf());
  EXPECT_TRUE(canvas.activeSelf());
}

TEST_F(MissionCalls, OtherMissionsLeaveTheCranePanelsAlone) {
  mission(MissionType::TransportLoadedCars);
  auto& mobile = mobileCrane();
  playing();
  gc->gamePaused();
  gc->gameOver();
  EXPECT_TRUE(mobile.activeSelf());
}

TEST_F(MissionCalls, MissingSingletonsAreALogLineNotACrash) {
  struct Case {
    const char* what;
    bool missions;
    MissionType type;
    const char* line;
  };
  for (Case c :
       {Case{"no mission controller", false, MissionType::EmptyTruck,
             "CarTransportController.Instance is not set"},
        Case{"no mobile crane", true, MissionType::MobileCrane, "MobileCraneController.Instance is not set"},
        Case{"no port crane", true, MissionType::Craneloading,
             "StaticCraneController.instance is not set"}}) {
    SCOPED_TRACE(c.what);
    CarTransportController::Instance.reset();
    if (c.missions) mission(c.type);
    at::LogCapture log;
    if (!gc) playing();
    gc->gamePaused();
    gc->gamePausedOptions(0);
    gc->SkipPressed();
    gc->gameOver();
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_TRUE(shown(gc->gameOverDialogue));
    gc->gameOverDialogue->setActive(false);
    engine.setTimeScale(1);
  }
}

}  // namespace
