// What the level controller does through the other subsystems' interfaces
// (the mission controller's and the cranes'): the crane control panels on pause, resume, game over and
// the crane skip, and a scene that has none of them.
#include <algorithm>

#include "LevelFixture.h"
#include "core/MissionSource.h"
#include "machines/CraneControls.h"
#include "platform/engine/Provider.h"
#include "platform/vehicle/DrivingCamera.h"

using namespace coretest;

namespace {

using at::MissionType;

// Stand-ins for the mission controller and the cranes, behind the interfaces
// the level controller asks them through.
class FakeMissions : public at::Component, public at::MissionSource {
 public:
  // Read afresh at each currentMissionType() call, so a test may change it after the component has
  // been registered.
  MissionType type = MissionType::EmptyTruck;
  void awake() override { at::provide<at::MissionSource>(*this); }
  MissionType currentMissionType() const override { return type; }
};

// One body serves both crane interfaces: Controls is the base class and also the type the crane
// registers under, so a lookup for one kind of crane does not find the other.
template <typename Controls>
class FakeCrane : public at::Component, public Controls {
 public:
  // Must be set before the controller first calls showControls(), which dereferences it unchecked;
  // the fixture helpers below fill it right after adding the component.
  at::Ref<at::GameObject> canvas;
  void awake() override { at::provide<Controls>(*this); }
  void showControls(bool shown) override { canvas->setActive(shown); }
};

// A class of its own, not an alias like FakePortCrane, because this interface also asks for the
// crane's vehicle. Null means the crane has none to offer.
class FakeMobileCrane : public FakeCrane<at::MobileCraneControls> {
 public:
  at::GameObject* craneVehicle() const override { return nullptr; }
};
using FakePortCrane = FakeCrane<at::PortCraneControls>;

class MissionCalls : public LevelTest {
 protected:
  void mission(MissionType type) {
    missions = &engine.createObject("Missions").addComponent<FakeMissions>();
    missions->type = type;
  }
  // Returns the panel, left active as createObject() makes it, so a test sees at once when the
  // controller hides it.
  at::GameObject& mobileCrane() {
    auto& crane = engine.createObject("MobileCrane").addComponent<FakeMobileCrane>();
    auto& canvas = engine.createObject("CraneControls");
    crane.canvas.reset(&canvas);
    return canvas;
  }
  // Returns the panel already hidden, so finding it active later proves that something showed it.
  // A test about hiding has to switch it on first.
  at::GameObject& portCrane() {
    auto& crane = engine.createObject("PortCrane").addComponent<FakePortCrane>();
    auto& canvas = engine.createObject("PortCraneControls");
    canvas.setActive(false);
    crane.canvas.reset(&canvas);
    return canvas;
  }
  FakeMissions* missions = nullptr;
};

// Pausing hides the panel both times; what differs is the resume. With levelFinished still false
// the panel stays hidden, and once it is true the same option 0 brings it back.
TEST_F(MissionCalls, MobileCranePanelReturnsOnResumeOnlyOnceTheCraneIsParked) {
  mission(MissionType::MobileCrane);
  auto& canvas = mobileCrane();
  playing();
  EXPECT_EQ(gc->missionType(), MissionType::MobileCrane);
  EXPECT_EQ(gc->missionTypeName(), "MobileCrane");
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
  // portCrane() hands the panel over hidden, so without this line the check after the pause would
  // pass even if the pause did nothing.
  canvas.setActive(true);
  gc->gamePaused();
  EXPECT_FALSE(canvas.activeSelf());
  gc->gamePausedOptions(0);
  EXPECT_TRUE(canvas.activeSelf());
  gc->gameOver();
  EXPECT_FALSE(canvas.activeSelf());
}

// Uses build() and not playing(), because playing() presses skip itself and the skip is what is
// tested here. The panel starts hidden, so the last check shows that the skip switched it on.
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
  // Children follow the creation order in build(): child 0 is Speedo, child 1 is CraneHint. Both
  // start active, so the skip must switch off the second and leave the first on.
  EXPECT_TRUE(gc->GamePlayPanel->transform().child(0)->gameObject().activeSelf());
  EXPECT_FALSE(gc->GamePlayPanel->transform().child(1)->gameObject().activeSelf());
  EXPECT_FALSE(shown(gc->InitialCamera));
  EXPECT_FALSE(shown(gc->InstructionsPanel));
  EXPECT_FALSE(cameraObject.activeSelf());
  EXPECT_TRUE(canvas.activeSelf());
}

// The mobile crane is present and registered, yet its panel stays on through pause and game over:
// the mission type decides, not the mere presence of a crane.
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
       {Case{"no mission controller", false, MissionType::EmptyTruck, "there is no mission controller"},
        Case{"no mobile crane", true, MissionType::MobileCrane, "there is no mobile crane"},
        Case{"no port crane", true, MissionType::Craneloading, "there is no port crane"}}) {
    SCOPED_TRACE(c.what);
    // The cases share one engine, so the mission source of the previous case is withdrawn before
    // the next one is registered. In the first case nothing replaces it.
    at::withdraw<at::MissionSource>(engine);
    if (c.missions) mission(c.type);
    at::LogCapture log;
    // Only the first case builds the level; the later ones drive the same controller. The log
    // capture is already open, so lines written during the build count too.
    if (!gc) playing();
    gc->gamePaused();
    gc->gamePausedOptions(0);
    gc->SkipPressed();
    gc->gameOver();
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_TRUE(shown(gc->gameOverDialogue));
    // Undoes this round's game over, so that the next round's check of the dialogue depends on its
    // own gameOver() call.
    gc->gameOverDialogue->setActive(false);
    engine.setTimeScale(1);
  }
}

// Pause, resume, skip and game over all ask for the mission type: a career
// level without a mission controller says so once; a level of another mode
// (numbered in its own grid) has none on purpose and says nothing.
TEST_F(MissionCalls, AMissingMissionControllerIsSaidOnceAndOnlyInACareerLevel) {
  struct Case {
    const char* what;
    int levelNumber;
    size_t lines;
  };
  for (Case c : {Case{"career level", 0, 1}, Case{"stunt level", 7, 0}}) {
    SCOPED_TRACE(c.what);
    at::LogCapture log;
    // A new controller for each case, so that having spoken once in the career level cannot
    // silence the next case. The number is set before the controller's creation step.
    freshLevel([&](G& g) { g.levelNumber = c.levelNumber; });
    gc->SkipPressed();
    // With the skip before and the game over after, the three rounds make eight calls that need
    // the mission type, yet the career level may log one line only.
    for (int round = 0; round < 3; ++round) {
      gc->gamePaused();
      gc->gamePausedOptions(0);
    }
    gc->gameOver();
    EXPECT_FALSE(gc->missionType());
    const auto said = std::count_if(log.lines().begin(), log.lines().end(), [](const at::LogLine& line) {
      return line.text.find("there is no mission controller") != std::string::npos;
    });
    EXPECT_EQ(static_cast<size_t>(said), c.lines);
    engine.setTimeScale(1);
  }
}

}  // namespace
