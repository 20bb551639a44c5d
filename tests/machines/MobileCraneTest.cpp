// The mobile crane: its ten hold buttons applied per physics step with their
// limits, the feet with the speed test and the driving lock, the part
// highlight, the rope, the reset sequence, picking and dropping.
#include "MachinesFixture.h"

#include "machines/CS_Pickable.h"
#include "machines/MobileCraneController.h"
#include "platform/looks/Renderer.h"
#include "platform/misc/Rope.h"
#include "platform/vehicle/VehicleController.h"

namespace at::machinetest {
namespace {

// A crane built the way its template builds one: turntable, boom with three
// sections nested in it, two feet, a hook on a rope from the last section.
class MobileCrane : public MachinesTest {
 protected:
  // Builds the object tree first, then hands the controller its parts, and activates the root
  // last. The controller's coilScript is not assigned here: it finds the rope itself when it
  // starts.
  MobileCrane() {
    root = &object("Crane");
    root->setActive(false);  // configured before its creation step, as a scene does
    rigidbody = &root->addComponent<Rigidbody>();
    // Nothing holds the crane up in this scene; with gravity it would fall and pick up speed
    // beyond what drive() sets.
    rigidbody->useGravity = false;
    vehicle = &root->addComponent<VehicleController>();
    body = &part("Body", root, {0, 1, -2}, "Yellow");
    arm1 = &part("Arm1", body, {0, 1, 0}, "Boom");
    // Tilted well inside the boom's limits, so one step up and one step down are both possible
    // from here.
    arm1->transform().setLocalEulerAngles({0, 0, 30});
    // Each section hangs on the one before it, so the offsets add up along the boom: when all
    // three slide out by 0.05, the tip moves 0.15.
    arm2 = &part("Arm2", arm1, {5, 0, 0}, "Boom");
    arm3 = &part("Arm3", arm2, {3, 0, 0}, "Boom");
    arm4 = &part("Arm4", arm3, {3, 0, 0}, "Boom");
    feet1 = &part("Feet1", root, {-1.4f, 0.5f, 0}, "Steel");
    // Its material differs from the first foot's, so a test can tell whose material the feet carry
    // after the highlight.
    feet2 = &part("Feet2", root, {1.4f, 0.5f, 0}, "Rubber");
    hook = &movingVolume("Hook", "craneHook", {0, 0, 0}, root);
    auto& tip = object("Tip", {4, 0, 0}, arm4);
    rope = &tip.addComponent<Rope>();
    rope->end = hook;
    rope->length = 3;
    glow = MaterialLibrary::of(engine).get("Glow");
    crane = &root->addComponent<MobileCraneController>();
    crane->player = root;
    crane->body = body;
    crane->arm1 = arm1;
    crane->arm2 = arm2;
    crane->arm3 = arm3;
    crane->arm4 = arm4;
    crane->feet1 = feet1;
    crane->feet2 = feet2;
    crane->hook = hook;
    crane->materialToBeChangeWith = glow;
    crane->controllerCanvas = &object("Panel").addComponent<Canvas>();
    // This one value is the step of all three telescope sections, not just of arm4; the 0.05 in
    // the button table comes from it.
    crane->arm4AddForceValue = 0.05f;
    // The creation step runs now, with every field set. The frame after it lets the controller
    // start before a test presses a button.
    root->setActive(true);
    frames(1);
  }

  // Gives the part a shared material from the library, with a texture named after it ("Boom" has
  // "BoomTexture"), so a test can see which part's texture the highlight took over.
  GameObject& part(const std::string& name, GameObject* parent, Vec3 local, const std::string& material) {
    auto& go = object(name, local, parent);
    auto& r = go.addComponent<MeshRenderer>();
    MaterialRef m = MaterialLibrary::of(engine).get(material);
    m->setMainTexture(material + "Texture");
    r.setSharedMaterial(m);
    return go;
  }
  // Compared by identity with `glow` and named(): this relies on the library handing out the same
  // material each time for one name.
  MaterialRef materialOf(GameObject* go) { return go->getComponent<Renderer>()->sharedMaterial(); }
  MaterialRef named(const std::string& n) { return MaterialLibrary::of(engine).get(n); }
  float localX(GameObject* go) { return go->transform().localPosition().x; }
  float localY(GameObject* go) { return go->transform().localPosition().y; }
  void setLocalX(GameObject* go, float x) {
    Vec3 p = go->transform().localPosition();
    p.x = x;
    go->transform().setLocalPosition(p);
  }
  // Sets both feet, as the controller keeps the second at the first one's height.
  void setFeet(float y) {
    for (GameObject* f : {feet1, feet2}) {
      Vec3 p = f->transform().localPosition();
      p.y = y;
      f->transform().setLocalPosition(p);
    }
  }
  // Moving at `kmh` along its forward axis.
  void drive(float kmh) { rigidbody->setVelocity(Vec3(0, 0, kmh / 3.6f)); }
  // Holds `button` for `steps` physics steps.
  void hold(int button, int steps) {
    // The button has an effect only after Inititate(). Letting go also runs the release checks,
    // such as the driving lock of the feet.
    crane->startOperating(button);
    physicsSteps(steps);
    crane->stopOperating();
  }
  // Holds `button` until the part stops moving; the number of steps that moved it.
  int stepsUntilStill(int button, const std::function<float()>& read) {
    // Compares exactly: a part at its limit is no longer moved, so its value repeats to the bit.
    // The step that finds it still is not counted, and a part that never stops gives 1000.
    crane->startOperating(button);
    int moved = 0;
    for (int i = 0; i < 1000; ++i) {
      float before = read();
      physicsSteps(1);
      if (read() == before) break;
      ++moved;
    }
    crane->stopOperating();
    return moved;
  }

  GameObject *root, *body, *arm1, *arm2, *arm3, *arm4, *feet1, *feet2, *hook;
  Rigidbody* rigidbody;
  VehicleController* vehicle;
  Rope* rope;
  MaterialRef glow;
  MobileCraneController* crane;
};

// ---- buttons, one physics step each ----

struct Pose {
  // The table rows fill this by position, so the order of the fields matters: two angles in
  // degrees, then local positions, then the rope's length.
  float bodyYaw, boom, arm2, arm3, arm4, feet1, feet2, rope;
};

// One button and the difference it makes, not the resulting pose. At 50 steps a second, 0.4 of yaw
// is 20 degrees per second and 0.12 of boom is 6. Buttons 0 and 11 lie outside the ten and must
// move nothing.
struct ButtonRow {
  int button;
  Pose change;  // after one physics step of 0.02 s
};

class MobileCraneButtons : public MobileCrane, public ::testing::WithParamInterface<ButtonRow> {
 protected:
  // The yaw starts at 0, where a turn to the left can read as 359.6; wrapped it is -0.4, and the
  // plain difference of two poses is right. The boom stays near 30 and needs no wrapping.
  Pose pose() {
    return {wrapAngle(body->transform().localEulerAngles().y),
            arm1->transform().localEulerAngles().z,
            localX(arm2),
            localX(arm3),
            localX(arm4),
            localY(feet1),
            localY(feet2),
            rope->length};
  }
};

// Compares every field, including those expected to stay at 0, so a button that also moves some
// other part fails its row.
TEST_P(MobileCraneButtons, MoveTheirPartEveryPhysicsStep) {
  const ButtonRow& row = GetParam();
  crane->Inititate();
  Pose before = pose();
  hold(row.button, 1);
  Pose after = pose();
  EXPECT_NEAR(after.bodyYaw - before.bodyYaw, row.change.bodyYaw, 1e-4f);
  EXPECT_NEAR(after.boom - before.boom, row.change.boom, 1e-4f);
  EXPECT_NEAR(after.arm2 - before.arm2, row.change.arm2, 1e-5f);
  EXPECT_NEAR(after.arm3 - before.arm3, row.change.arm3, 1e-5f);
  EXPECT_NEAR(after.arm4 - before.arm4, row.change.arm4, 1e-5f);
  EXPECT_NEAR(after.feet1 - before.feet1, row.change.feet1, 1e-5f);
  EXPECT_NEAR(after.feet2 - before.feet2, row.change.feet2, 1e-5f);
  EXPECT_NEAR(after.rope - before.rope, row.change.rope, 1e-5f);
}

// Sections start inside their ranges (arm2 at 5, arm3 and arm4 at 3), the
// feet at their upper limit (0.5), the boom at 30 degrees.
INSTANTIATE_TEST_SUITE_P(
    Table, MobileCraneButtons,
    ::testing::Values(ButtonRow{1, {-0.4f, 0, 0, 0, 0, 0, 0, 0}}, ButtonRow{2, {0.4f, 0, 0, 0, 0, 0, 0, 0}},
                      ButtonRow{3, {0, 0.12f, 0, 0, 0, 0, 0, 0}}, ButtonRow{4, {0, -0.12f, 0, 0, 0, 0, 0, 0}},
                      ButtonRow{5, {0, 0, 0.05f, 0.05f, 0.05f, 0, 0, 0}},
                      ButtonRow{6, {0, 0, -0.05f, -0.05f, -0.05f, 0, 0, 0}},
                      ButtonRow{7, {0, 0, 0, 0, 0, -0.01f, -0.01f, 0}},
                      ButtonRow{8, {0, 0, 0, 0, 0, 0, 0, 0}},  // already at the top
                      ButtonRow{9, {0, 0, 0, 0, 0, 0, 0, 0.04f}},
                      ButtonRow{10, {0, 0, 0, 0, 0, 0, 0, -0.04f}}, ButtonRow{0, {0, 0, 0, 0, 0, 0, 0, 0}},
                      ButtonRow{11, {0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& test) { return "Button" + std::to_string(test.param.button); });

// Compares exactly, since a button that is not yet in operation must not touch the part at all.
// The last press shows that Inititate() alone makes the difference.
TEST_F(MobileCrane, ButtonsMoveNothingUntilInititate) {
  Quat turned = body->transform().localRotation();
  hold(1, 5);
  hold(5, 5);
  EXPECT_EQ(body->transform().localRotation(), turned);
  EXPECT_EQ(localX(arm2), 5.0f);
  crane->Inititate();
  hold(1, 1);
  EXPECT_NE(body->transform().localRotation(), turned);
}

// A limit only decides whether the next step is taken, so a part can end up to one step beyond it:
// 59.95 is still allowed and becomes 60.07, and 6.05 becomes 5.93. The remaining steps of each
// hold change nothing.
TEST_F(MobileCrane, BoomStopsAtItsLimitsTestedBeforeEachStep) {
  crane->Inititate();
  arm1->transform().setLocalEulerAngles({0, 0, 59.95f});
  hold(3, 5);
  EXPECT_NEAR(arm1->transform().localEulerAngles().z, 60.07f, 1e-2f);  // one step past, then no more
  arm1->transform().setLocalEulerAngles({0, 0, 6.05f});
  hold(4, 5);
  EXPECT_NEAR(arm1->transform().localEulerAngles().z, 5.93f, 1e-2f);
}

TEST_F(MobileCrane, TelescopeSectionsStopOneByOneAtTheirLimits) {
  crane->Inititate();
  // Whole steps from 0 are exact in floats, so the positions can be compared with EXPECT_EQ. The
  // limits lie halfway between steps, so rounding cannot decide whether one more is taken.
  crane->arm4AddForceValue = 1;
  crane->arm2ForwardLimit = 2.5f;
  crane->arm3ForwardLimit = 4.5f;
  crane->arm4ForwardLimit = 6.5f;
  for (GameObject* s : {arm2, arm3, arm4}) setLocalX(s, 0);
  // One row per physics step. arm2 at 2 is below 2.5 and goes on to 3, where it stops while the
  // others continue; arm3 stops the same way at 5 and arm4 at 7.
  const float expected[][3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {3, 4, 4}, {3, 5, 5},
                               {3, 5, 6}, {3, 5, 7}, {3, 5, 7}, {3, 5, 7}};
  crane->startOperating(5);
  for (const auto& e : expected) {
    physicsSteps(1);
    EXPECT_EQ(localX(arm2), e[0]);
    EXPECT_EQ(localX(arm3), e[1]);
    EXPECT_EQ(localX(arm4), e[2]);
  }
  crane->stopOperating();
  // Back in, each section down to its own backward limit.
  crane->arm2BackwardLimit = 2.5f;
  crane->arm3BackwardLimit = 0.5f;
  crane->arm4BackwardLimit = 4.5f;
  // Ten steps are more than enough: arm3 has the longest way, five steps from 5 to 0. arm2 stops
  // after one step at 2, and arm4 after three at 4.
  hold(6, 10);
  EXPECT_EQ(localX(arm2), 2.0f);
  EXPECT_EQ(localX(arm3), 0.0f);
  EXPECT_EQ(localX(arm4), 4.0f);
}

TEST_F(MobileCrane, FeetGoDownTenTimesMoreSlowlyThanTheyGoUp) {
  crane->Inititate();
  crane->feetUpLimit = 0.95f;
  crane->feetDownLimit = 0.005f;
  setFeet(1.0f);
  auto feet = [&] { return localY(feet1); };
  int down = stepsUntilStill(7, feet);
  EXPECT_NEAR(localY(feet1), 0.0f, 1e-4f);
  int up = stepsUntilStill(8, feet);
  EXPECT_NEAR(localY(feet1), 1.0f, 1e-4f);
  EXPECT_EQ(down, 100);
  EXPECT_EQ(up, 10);
  EXPECT_EQ(localY(feet2), localY(feet1));  // the second foot follows the first
}

// The speed is tested twice, at the press and again at the release, so the rows set the two
// separately. The heights 0.16 and 0.17 enclose the one below which driving is locked; the speeds
// 3.9 and 7.2 enclose the highest one allowed.
struct FeetRow {
  float feet;        // local y of feet1
  float pressKmh;    // crane speed when 7 is pressed
  float releaseKmh;  // and when it is released
  bool locks;
  bool refused;
};

class MobileCraneFeet : public MobileCrane, public ::testing::WithParamInterface<FeetRow> {};

// No physics step runs between press and release, so the feet are still at row.feet when the lock
// is decided. In the last row the crane stands still by then with its feet low, yet a refused
// press must not lock it.
TEST_P(MobileCraneFeet, ReleasingButtonSevenLowDownLocksDriving) {
  const FeetRow& row = GetParam();
  crane->Inititate();
  EventLog events;
  events.listen(crane->onFeetDown, "onFeetDown");
  setFeet(row.feet);
  drive(row.pressKmh);
  LogCapture logs;
  crane->startOperating(7);
  EXPECT_EQ(crane->playerNeedsSomething, !row.refused);
  // The error line appears exactly when the press is refused; an accepted press must not write it.
  EXPECT_EQ(logs.containsError("Speed is greater cant be slowed"), row.refused);
  drive(row.releaseKmh);
  crane->releaseButton(7);  // as the panel's button does
  EXPECT_EQ(vehicle->canControl, !row.locks);
  EXPECT_EQ(events.count("onFeetDown"), row.locks ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, MobileCraneFeet,
                         ::testing::Values(FeetRow{0.17f, 0, 0, false, false},
                                           FeetRow{0.16f, 0, 0, true, false},
                                           FeetRow{0.16f, 3.9f, 3.9f, true, false},
                                           FeetRow{0.16f, 0, 7.2f, false, false},   // moving again
                                           FeetRow{0.16f, 7.2f, 0, false, true}));  // press refused

// Each hold lets go after one step of 0.1, so the height is judged at 0.35 and then at 0.45. Only
// the second release frees driving and raises the event.
TEST_F(MobileCrane, ReleasingButtonEightHighUpFreesDriving) {
  crane->Inititate();
  EventLog events;
  events.listen(crane->onFeetUp, "onFeetUp");
  vehicle->setCanControl(false);
  setFeet(0.25f);
  hold(8, 1);  // 0.35: not above 0.4 yet
  EXPECT_FALSE(vehicle->canControl);
  EXPECT_TRUE(events.lines.empty());
  hold(8, 1);
  EXPECT_TRUE(vehicle->canControl);
  EXPECT_EQ(events.lines, std::vector<std::string>{"onFeetUp"});
}

// Letting go does not clear canvasButtonValue, so 3 is still there when 7 is refused. The part
// lights up, but with playerNeedsSomething false nothing moves.
TEST_F(MobileCrane, RefusedFeetPressKeepsThePreviousButton) {
  crane->Inititate();
  hold(3, 1);
  drive(7.2f);
  physicsSteps(1);
  crane->startOperating(7);
  EXPECT_EQ(crane->canvasButtonValue, 3);
  EXPECT_FALSE(crane->playerNeedsSomething);
  EXPECT_EQ(materialOf(arm1), glow);  // the previous button's part lights up
  EXPECT_EQ(materialOf(feet1), named("Steel"));
  float feet = localY(feet1);
  physicsSteps(3);
  EXPECT_EQ(localY(feet1), feet);
  crane->stopOperating();
  EXPECT_EQ(materialOf(arm1), named("Boom"));
}

// Rolling from one button to the next (the next pressed before the first is
// let go, or both in one frame in the wrong order): the release of the first
// leaves the next working and its part lit.
TEST_F(MobileCrane, ReleasingAButtonAfterPressingTheNextKeepsTheNextWorking) {
  crane->Inititate();
  crane->startOperating(3);
  crane->startOperating(1);
  crane->releaseButton(3);
  EXPECT_TRUE(crane->playerNeedsSomething);
  EXPECT_EQ(materialOf(body), glow);
  float yaw = wrapAngle(body->transform().localEulerAngles().y);
  physicsSteps(5);
  // Five steps of -0.4 degrees.
  EXPECT_NEAR(wrapAngle(body->transform().localEulerAngles().y) - yaw, -2.0f, 1e-3f);  // button 1's way
  crane->releaseButton(1);
  EXPECT_FALSE(crane->playerNeedsSomething);
  EXPECT_EQ(materialOf(body), named("Yellow"));
  // The list is in the order in which the buttons were let go, here the same as the order of
  // pressing.
  EXPECT_EQ(crane->CanvasbuttonsPressed, (std::vector<int>{3, 1}));
}

// After the refusal canvasButtonValue is still 3, yet the panel reports the release of 7. That
// release must put out the boom all the same, so comparing the released button with
// canvasButtonValue is not enough.
TEST_F(MobileCrane, ReleasingARefusedFeetPressPutsOutThePartItLit) {
  crane->Inititate();
  hold(3, 1);
  drive(7.2f);
  physicsSteps(1);
  crane->startOperating(7);
  EXPECT_EQ(materialOf(arm1), glow);
  crane->releaseButton(7);
  EXPECT_EQ(materialOf(arm1), named("Boom"));
  EXPECT_TRUE(vehicle->canControl);
}

// ---- the part highlight ----

TEST_F(MobileCrane, HighlightMaterialGetsItsOutlineAtCreation) {
  // The fixture's activation has already done this; Inititate() is not needed for it.
  EXPECT_FLOAT_EQ(glow->getFloat("_Outline"), 0.05f);
}

TEST_F(MobileCrane, HeldButtonLightsUpItsPartUntilReleased) {
  crane->Inititate();
  crane->startOperating(3);
  EXPECT_EQ(materialOf(arm1), glow);
  // The highlight takes over the texture of the part it covers, so the part keeps its pattern
  // while lit.
  EXPECT_EQ(glow->mainTexture(), "BoomTexture");
  EXPECT_EQ(crane->tempMaterial, named("Boom"));
  // Another finger on another button: the first part goes back at once.
  crane->startOperating(1);
  // tempMaterial holds one material at a time, so the boom has to get its own back before the
  // body's is saved there.
  EXPECT_EQ(materialOf(arm1), named("Boom"));
  EXPECT_EQ(materialOf(body), glow);
  EXPECT_EQ(glow->mainTexture(), "YellowTexture");
  crane->stopOperating();
  EXPECT_EQ(materialOf(body), named("Yellow"));
  EXPECT_EQ(crane->materialsChangedList, std::vector<int>{1});
  hold(3, 1);
  hold(1, 1);
  // Button 3 was replaced by 1 without being let go, so 1 entered the list first and 3 only with
  // its own hold. The second hold of 1 adds no duplicate.
  EXPECT_EQ(crane->CanvasbuttonsPressed, (std::vector<int>{1, 3}));
  crane->makingListEmpty();
  EXPECT_TRUE(crane->CanvasbuttonsPressed.empty());
}

TEST_F(MobileCrane, TelescopeShowsItsOuterSectionAndTheFeetShareTheFirstFootsMaterial) {
  crane->Inititate();
  crane->startOperating(5);
  // All three sections move, but only the last one lights up.
  EXPECT_EQ(materialOf(arm4), glow);
  EXPECT_EQ(materialOf(arm2), named("Boom"));
  crane->stopOperating();
  crane->startOperating(8);
  EXPECT_EQ(materialOf(feet1), glow);
  EXPECT_EQ(materialOf(feet2), glow);
  crane->stopOperating();
  EXPECT_EQ(materialOf(feet1), named("Steel"));
  // This foot began with "Rubber". One material is saved for the pair, the first foot's, and it is
  // put back on both.
  EXPECT_EQ(materialOf(feet2), named("Steel"));
}

TEST_F(MobileCrane, RopeButtonsLightUpNothing) {
  crane->Inititate();
  // Fills tempMaterial with the boom's material first, so that a rope button overwriting it would
  // show.
  hold(3, 1);
  MaterialRef saved = crane->tempMaterial;
  crane->startOperating(9);
  for (GameObject* p : {body, arm1, arm2, arm3, arm4, feet1, feet2}) EXPECT_NE(materialOf(p), glow);
  crane->stopOperating();
  EXPECT_EQ(crane->tempMaterial, saved);
}

// ---- rope ----

TEST_F(MobileCrane, RopeHasNoLimitOnTheCranesSide) {
  crane->Inititate();
  EXPECT_EQ(crane->coilScript.get(), rope);  // found in the scene at start
  rope->length = 500;
  hold(9, 1);
  // Floats near 500 are about 0.00003 apart, so the tolerance is wider here than for the short
  // rope below.
  EXPECT_NEAR(rope->length, 500.04f, 1e-3f);
  EXPECT_NEAR(rope->appliedLength(), 500.04f, 1e-3f);
  rope->length = 0.01f;
  hold(10, 1);
  // 0.01 less one step of 0.04: the controller passes the length on without holding it at zero.
  EXPECT_NEAR(rope->length, -0.03f, 1e-5f);
}

// ---- reset ----

TEST_F(MobileCrane, ResetBringsBoomAndTelescopeToRestAndLeavesTheRest) {
  crane->Inititate();
  // Set by hand, as if a button were held, to show that the reset ends the operation at once.
  crane->playerNeedsSomething = true;
  arm1->transform().setLocalEulerAngles({0, 0, 40});
  setLocalX(arm2, 8);
  setLocalX(arm3, crane->arm3BackwardLimit);  // already at rest
  setLocalX(arm4, 5);
  body->transform().setLocalEulerAngles({0, 30, 0});
  setFeet(0.3f);
  rope->length = 4;
  crane->resetCrane();
  EXPECT_FALSE(crane->playerNeedsSomething);
  seconds(7);  // 34 degrees at 6 per second
  EXPECT_LE(arm1->transform().localEulerAngles().z, crane->arm1DownLimit);
  // The reset moves a part until it is at or past its limit, so the boom ends slightly below it,
  // by less than one step.
  EXPECT_GT(arm1->transform().localEulerAngles().z, crane->arm1DownLimit - 0.1f);
  EXPECT_LE(localX(arm2), crane->arm2BackwardLimit);
  // A section already at its limit is not moved at all, hence the exact comparison.
  EXPECT_EQ(localX(arm3), crane->arm3BackwardLimit);
  EXPECT_LE(localX(arm4), crane->arm4BackwardLimit);
  EXPECT_NEAR(body->transform().localEulerAngles().y, 30.0f, 1e-3f);
  EXPECT_EQ(localY(feet1), 0.3f);
  EXPECT_EQ(rope->length, 4.0f);
  // The sequence has to end by itself once the last part is at rest, not go on running idle.
  EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(MobileCrane, ResetEndsAtOnceWhenEverythingIsAtRest) {
  // Below the boom's lower limit, which counts as at rest; so does a section standing exactly on
  // its limit. Inititate() is not called: the reset does not depend on it.
  arm1->transform().setLocalEulerAngles({0, 0, 5});
  setLocalX(arm2, crane->arm2BackwardLimit);
  setLocalX(arm3, crane->arm3BackwardLimit);
  setLocalX(arm4, crane->arm4BackwardLimit);
  crane->resetCrane();
  EXPECT_EQ(engine.runningSequences(), 1u);
  frames(1);  // the one frame it waits after the last part
  EXPECT_EQ(engine.runningSequences(), 0u);
  EXPECT_EQ(localX(arm2), crane->arm2BackwardLimit);
}

// ---- picking and dropping ----

TEST_F(MobileCrane, CarSnapsOntoTheHookAndTheHookIsRetaggedAfterTheDrop) {
  crane->Inititate();
  EventLog events;
  events.listen(crane->onPickupObject, "onPickupObject");
  events.listen(crane->onDropObject, "onDropObject");
  auto& car = movingVolume("Car", "Untagged", {20, 0, 0});
  // The car is turned, and the hook will meet it off centre, so that zero local position and
  // rotation can only come from the snap.
  car.transform().setEulerAngles({0, 70, 0});
  auto& load = car.addComponent<CranePickable>();
  load.tagOfClaw = "craneHook";
  load.tagOfDestination = "deck";
  auto& deck = destination("Deck", "deck", {0, 0, 40});
  rope->end = nullptr;  // the hook is moved by hand here
  // The unit boxes still overlap here, by 0.3 and more along each axis, and moveTo gives the
  // physics two steps to notice.
  moveTo(*hook, {20.6f, 0.3f, 0});
  ASSERT_EQ(car.transform().parent(), &hook->transform());
  EXPECT_EQ(car.transform().localPosition(), Vec3(0.0f));
  EXPECT_EQ(car.transform().localRotation(), kIdentity);
  // Takes the tag away by hand, so that its return later can only come from the drop.
  hook->setTag("Untagged");
  moveTo(*hook, {0, 0, 40});
  ASSERT_EQ(car.transform().parent(), &deck.transform());
  EXPECT_EQ(events.lines, (std::vector<std::string>{"onPickupObject", "onDropObject"}));
  // The tag comes back about a second after the drop: it is still missing at 0.9 s and there at
  // 1.1 s.
  seconds(0.9);
  EXPECT_EQ(hook->tag(), "Untagged");
  seconds(0.2);
  EXPECT_EQ(hook->tag(), "craneHook");
}

TEST_F(MobileCrane, InstanceIsTheLastCraneCreated) {
  EXPECT_EQ(MobileCraneController::Instance.get(), crane);
  // A bare component on an active object takes over Instance at once, with no frame run in between
  // and none of its parts assigned.
  auto& other = object("Other").addComponent<MobileCraneController>();
  EXPECT_EQ(MobileCraneController::Instance.get(), &other);
}

}  // namespace
}  // namespace at::machinetest
