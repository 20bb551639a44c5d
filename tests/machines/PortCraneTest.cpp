// The port crane: six hold buttons applied per frame with their limits, the
// nudges, the reset sequence, its camera's priority, buttons dead outside
// operation, and a car that hangs where it touched the hook.
#include "MachinesFixture.h"

#include <cmath>

#include "machines/CS_Pickable.h"
#include "machines/StaticCraneController.h"
#include "platform/camera/VirtualCamera.h"

namespace at::machinetest {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class PortCrane : public MachinesTest {
 protected:
  PortCrane() {
    root = &object("PortCrane");
    root->setActive(false);
    superstructure = &object("Superstructure", {0, 20, 0}, root);
    // Modelled z-up: it turns about its local z, which stands upright; the
    // jib below it turns the frame back, so the trolley runs along the jib.
    superstructure->transform().setLocalEulerAngles({-90, 0, 0});
    rest = superstructure->transform().localRotation();
    auto& jib = object("Jib", {}, superstructure);
    jib.transform().setLocalEulerAngles({90, 0, 0});
    trolley = &object("Trolley", {0, 0, 10}, &jib);
    rope = &object("Rope", {}, trolley);
    rope->transform().setLocalScale({1, 5, 1});
    hook = &movingVolume("Hook", "craneHook", {0, 0, 0}, root);
    camera = &object("CraneCamera", {}, root).addComponent<VirtualCamera>();
    camera->priority = 0;
    crane = &root->addComponent<StaticCraneController>();
    crane->rotationBody = superstructure;
    crane->slidingBody = trolley;
    crane->rope = rope;
    crane->hook = hook;
    crane->rotationSpeed = 30;
    crane->slidingSpeed = 3;
    crane->ropeMovementSpeed = 2;
    crane->slidingBodyFarLimit = 20;
    crane->slidingBodyNearLimit = 5;
    crane->ropeUpLimit = 2;
    crane->ropeDownLimit = 15;
    crane->toUseCamera = camera;
    crane->controllerCanvas = &object("Panel").addComponent<Canvas>();
    root->setActive(true);
    frames(1);
  }

  float trolleyZ() { return trolley->transform().localPosition().z; }
  void setTrolleyZ(float z) { trolley->transform().setLocalPosition({0, 0, z}); }
  float ropeScale() { return rope->transform().localScale().y; }
  void setRopeScale(float y) { rope->transform().setLocalScale({1, y, 1}); }
  // Degrees turned about the superstructure's own z since it was built.
  float turn() {
    Quat d = glm::inverse(rest) * superstructure->transform().localRotation();
    return wrapAngle(glm::degrees(2.0f * std::atan2(d.z, d.w)));
  }
  // Holds `button` for `n` frames.
  void hold(int button, int n) {
    crane->startOperation(button);
    frames(n);
    crane->stopOperation();
  }

  GameObject *root, *superstructure, *trolley, *rope, *hook;
  VirtualCamera* camera;
  StaticCraneController* crane;
  Quat rest;
};

struct PortRow {
  int button;
  float turn, trolley, rope;  // change after one frame of 1/60 s
};

class PortCraneButtons : public PortCrane, public ::testing::WithParamInterface<PortRow> {};

TEST_P(PortCraneButtons, MoveTheirPartEveryFrame) {
  const PortRow& row = GetParam();
  crane->Inititate();
  float turn0 = turn(), trolley0 = trolleyZ(), rope0 = ropeScale();
  hold(row.button, 1);
  EXPECT_NEAR(turn() - turn0, row.turn, 1e-3f);
  EXPECT_NEAR(trolleyZ() - trolley0, row.trolley, 1e-5f);
  EXPECT_NEAR(ropeScale() - rope0, row.rope, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, PortCraneButtons,
                         ::testing::Values(PortRow{0, 0.5f, 0, 0}, PortRow{1, -0.5f, 0, 0},
                                           PortRow{2, 0, 0.05f, 0}, PortRow{3, 0, -0.05f, 0},
                                           PortRow{4, 0, 0, -2 * kDt}, PortRow{5, 0, 0, 2 * kDt},
                                           PortRow{6, 0, 0, 0}, PortRow{10, 0, 0, 0}),
                         [](const auto& test) { return "Button" + std::to_string(test.param.button); });

TEST_F(PortCrane, SuperstructureTurnsAboutTheUprightAxis) {
  crane->Inititate();
  Vec3 before = trolley->transform().position();
  hold(0, 60);  // 30 degrees
  Vec3 after = trolley->transform().position();
  EXPECT_NEAR(after.y, before.y, 1e-3f);  // the jib swings level
  EXPECT_NEAR(angleBetween(before - Vec3(0, 20, 0), after - Vec3(0, 20, 0)), 30.0f, 0.1f);
}

TEST_F(PortCrane, ReleasedButtonLeavesTenSoAStrayFrameMovesNothing) {
  crane->Inititate();
  hold(2, 1);
  EXPECT_EQ(crane->pressedValue, StaticCraneController::Button::None);
  EXPECT_FALSE(crane->playerNeedsSomething);
  float z = trolleyZ();
  crane->playerNeedsSomething = true;  // as if a frame slipped in with the flag still up
  frames(2);
  EXPECT_EQ(trolleyZ(), z);
}

// Rolling from one button to the next: the release of the first leaves the
// next working; the next one's own release stops it.
TEST_F(PortCrane, ReleasingAButtonAfterPressingTheNextKeepsTheNextWorking) {
  crane->Inititate();
  crane->startOperation(StaticCraneController::Button::TrolleyIn);
  crane->startOperation(StaticCraneController::Button::TrolleyOut);
  crane->releaseButton(StaticCraneController::Button::TrolleyIn);
  float z = trolleyZ();
  frames(2);
  EXPECT_NEAR(trolleyZ() - z, 0.1f, 1e-5f);  // still going out
  crane->releaseButton(StaticCraneController::Button::TrolleyOut);
  EXPECT_FALSE(crane->playerNeedsSomething);
  EXPECT_EQ(crane->pressedValue, StaticCraneController::Button::None);
  z = trolleyZ();
  frames(2);
  EXPECT_EQ(trolleyZ(), z);
}

TEST_F(PortCrane, TrolleyAtItsFarLimitGoesOnlyIn) {
  crane->Inititate();
  setTrolleyZ(20);
  hold(2, 5);
  EXPECT_EQ(trolleyZ(), 20.0f);
  hold(3, 1);
  EXPECT_NEAR(trolleyZ(), 19.95f, 1e-5f);
}

TEST_F(PortCrane, RopeStaysBetweenItsLimits) {
  crane->Inititate();
  setRopeScale(2.01f);
  hold(4, 5);
  EXPECT_NEAR(ropeScale(), 2.01f - 2 * kDt, 1e-5f);  // one step, then the limit holds
  setRopeScale(15);
  hold(5, 5);
  EXPECT_EQ(ropeScale(), 15.0f);
}

TEST_F(PortCrane, SlidingNearSlightStopsAtItsLimit) {
  setTrolleyZ(5.3f);
  crane->SlidingNearSlight();
  EXPECT_LE(trolleyZ(), 5.0f);
  EXPECT_GT(trolleyZ(), 5.0f - 0.05f);  // the last step passes the limit by less than a step
  setTrolleyZ(20);
  crane->SlidingNearSlight();  // at most 100 steps of 0.05
  EXPECT_NEAR(trolleyZ(), 15.0f, 1e-3f);
}

TEST_F(PortCrane, NudgesMoveThreeStepsWithinTheLimits) {
  crane->RopeUpSlight();
  EXPECT_NEAR(ropeScale(), 5 - 3 * 2 * kDt, 1e-5f);
  crane->RopeDownSlight();
  crane->RopeDownSlight();
  EXPECT_NEAR(ropeScale(), 5 + 3 * 2 * kDt, 1e-5f);
  crane->RopeFarSlight();  // the trolley, out
  EXPECT_NEAR(trolleyZ(), 10.15f, 1e-5f);
  setRopeScale(2);
  crane->RopeUpSlight();
  EXPECT_EQ(ropeScale(), 2.0f);
}

TEST_F(PortCrane, ButtonsAreDeadOutsideOperationAndTheCameraFollowsIt) {
  hold(2, 3);
  EXPECT_EQ(trolleyZ(), 10.0f);
  crane->Inititate();
  EXPECT_EQ(camera->priority, 100);
  hold(2, 1);
  EXPECT_GT(trolleyZ(), 10.0f);
  crane->CompleteTask();
  EXPECT_EQ(camera->priority, 0);
  float z = trolleyZ();
  crane->startOperation(2);
  frames(3);
  EXPECT_EQ(trolleyZ(), z);
  crane->Inititate();  // the held button works again
  frames(1);
  EXPECT_GT(trolleyZ(), z);
}

TEST_F(PortCrane, ResetBringsTrolleyInAndHookUpButDoesNotTurn) {
  setTrolleyZ(8);
  setRopeScale(10);
  superstructure->transform().rotate(Vec3(0, 0, 40));
  float turned = turn();
  crane->resetCrane();
  seconds(5);  // 4 s for the rope at 2 per second
  EXPECT_LE(trolleyZ(), 5.0f);
  EXPECT_GT(trolleyZ(), 5.0f - 0.05f);
  EXPECT_LE(ropeScale(), 2.0f);
  EXPECT_GT(ropeScale(), 2.0f - 2 * kDt);
  EXPECT_NEAR(turn(), turned, 1e-3f);
  EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(PortCrane, ResetEndsWhenAPartStartsAtItsLimit) {
  setTrolleyZ(5);
  setRopeScale(2.21f);
  crane->resetCrane();
  frames(6);  // seven steps of 1/30 for the rope, one of them at the call
  EXPECT_EQ(engine.runningSequences(), 1u);
  frames(2);  // the rope is done, then the one frame more
  EXPECT_EQ(engine.runningSequences(), 0u);
  EXPECT_EQ(trolleyZ(), 5.0f);
  EXPECT_GT(ropeScale(), 2.0f - 2 * kDt);
}

TEST_F(PortCrane, CarHangsWhereItTouchedAndTheHookIsRetaggedAtOnce) {
  crane->Inititate();
  EventLog events;
  events.listen(crane->onPickupObject, "onPickupObject");
  events.listen(crane->onDropObject, "onDropObject");
  auto& car = movingVolume("Car", "Untagged", {30, 0, 0});
  auto& load = car.addComponent<CranePickable>();
  load.tagOfClaw = "craneHook";
  load.tagOfDestination = "ship";
  load.OffsetPlacement = {0, 1, 0};
  auto& hold = destination("Hold", "ship", {0, 0, 50});
  moveTo(*hook, {30.8f, 0.5f, 0.2f});  // at the edge of the hook
  ASSERT_EQ(car.transform().parent(), &hook->transform());
  Vec3 off = car.transform().localPosition();
  EXPECT_NEAR(off.x, -0.8f, 1e-4f);
  EXPECT_NEAR(off.y, -0.5f, 1e-4f);
  EXPECT_NEAR(off.z, -0.2f, 1e-4f);
  hook->setTag("Untagged");
  moveTo(*hook, {0.8f, 0.5f, 50.2f});
  ASSERT_EQ(car.transform().parent(), &hold.transform());
  EXPECT_EQ(hook->tag(), "craneHook");
  EXPECT_EQ(car.transform().localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(events.lines, (std::vector<std::string>{"onPickupObject", "onDropObject"}));
}

TEST_F(PortCrane, InstanceIsSetWhenCreated) { EXPECT_EQ(StaticCraneController::instance.get(), crane); }

}  // namespace
}  // namespace at::machinetest
