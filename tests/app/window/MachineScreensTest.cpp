// The machine levels on a 1280x720 screen: each machine's hold buttons lie
// on the screen clear of the driving controls and of each other, their
// names and key caps can be read. The machines are worked by their keys
// here. AT_SCREENSHOTS=DIR keeps the pictures (the README's come from here).
#include "ScreenFixture.h"

namespace at::screens {
namespace {

struct MachineLevel {
  const char* scene;
  const char* panel;                 // the panel's buttons, below /Machine
  std::vector<const char*> buttons;  // their names
  const char* work;                  // scenario lines that put the machine to work
};

class MachineScreens : public ScreenTest, public ::testing::WithParamInterface<MachineLevel> {
 protected:
  static bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
  }
};

bool light(Rgb c) { return c.brightness() > 0.8f; }

TEST_P(MachineScreens, HoldButtonsCanBeReadAndReachedBesideTheDrivingControls) {
  const MachineLevel& level = GetParam();
  start(1280, 720);
  play(std::string(R"(prefs set-int firstTime 1
prefs set-int secondTime 1
prefs set-int Controls 2
launch
until active /WelcomeCanvas/LoadingPanel == false within 16
load )") +
       level.scene + R"(
frames 2
until active /HUD/Loading == false within 10
click /HUD/Instructions/Box/OK
until get /Machine:VehicleController.engineRunning == true within 4
)" + level.work);
  const Picture p = shot();
  std::vector<Box> placed;
  for (const char* pedal : {"Left", "Right", "Gas", "Brake", "Handbrake"})
    placed.push_back(boxOf(std::string("/HUD/GamePlay/CarControls/") + pedal));
  for (const char* name : level.buttons) {
    SCOPED_TRACE(name);
    const std::string path = std::string("/Machine/") + level.panel + "/" + name;
    const Box b = boxOf(path);
    EXPECT_GE(b.x0, 0);
    EXPECT_LE(b.x1, 1280);
    EXPECT_GE(b.y0, 0);
    EXPECT_LE(b.y1, 720);
    EXPECT_GE(b.y1 - b.y0, 60);  // a finger's (and a mouse's) worth at this size
    for (const Box& other : placed) EXPECT_FALSE(overlap(b, other));
    placed.push_back(b);
    const Box label = boxOf(path + "/Label");
    EXPECT_GT(p.count(label.x0, label.y0, label.x1, label.y1, light), 60);  // its name is drawn
    const Box cap = boxOf(path + "/KeyHint");
    EXPECT_GT(p.count(cap.x0, cap.y0, cap.x1, cap.y1, light), 10);  // and its key
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MachineScreens,
                         ::testing::Values(
                             // The first pallet on the dock, the forks on their way to the second.
                             MachineLevel{"Forklift1",
                                          "ForkControls",
                                          {"Raise", "Lower"},
                                          R"(input throttle 0.5
until exists /Machine/Mast/Forks/Pallet1 == true within 10
input throttle 0
key down r
until get /Machine/Mast/Forks.localPosition.y > 1.05 within 5
key up r
input throttle 0.5
until exists /DockSpot1/Volume/Pallet1 == true within 12
input throttle 0
input brake 1
until get /Machine.position.z < 19 within 8
input brake 0
input handbrake 1
key down f
advance 0.6
key up f
)"},
                             // The crate carried high to the flatbed; the panel up in its drop zone.
                             MachineLevel{"Forklift2",
                                          "ForkControls/Panel",
                                          {"Raise", "Lower"},
                                          R"(input throttle 0.5
until get /Machine/Mast/Arms/Detector:ForkLiftDetector.isLifting == true within 10
input throttle 0
advance 3
input throttle 0.5
until active /Machine/ForkControls/Panel == true within 15
input throttle 0
advance 0.5
)"},
                             // Earth in the bucket, the boom raised, swinging over the truck.
                             MachineLevel{"Excavator1",
                                          "ExcavatorControls",
                                          {"Button1", "Button2", "Button4", "Button3", "Button7", "Button8",
                                           "Button5", "Button6"},
                                          R"(input throttle 0.6
until get /Machine.position.z > -0.4 within 10
input throttle 0
input handbrake 1
key down f
until exists /Machine/Upper/Boom/Dipper/Bucket/Earth1 == true within 5
key up f
key down r
advance 2
key up r
key down e
advance 2.4
key up e
)"},
                             // Rubble in the raised cup, on the way to the truck.
                             MachineLevel{"Bulldozer1",
                                          "DozerControls",
                                          {"Button1", "Button2", "Button4", "Button3"},
                                          R"(input throttle 0.6
until exists /Machine/Arm/Cup/Rubble1 == true within 10
input throttle 0
input handbrake 1
key down r
advance 4
key up r
input handbrake 0
input throttle 0.5
advance 3
input throttle 0
)"}),
                         [](const auto& test) { return std::string(test.param.scene); });

}  // namespace
}  // namespace at::screens
