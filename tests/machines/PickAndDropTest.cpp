// The operator base and the loads: switching a machine in and out of
// operation, picking a load with the claw, putting it down at its
// destination, the claw tags of the one-load machines, the guide line.
#include "MachinesFixture.h"

#include "machines/CS_Controller.h"
#include "machines/CS_Pickable.h"
#include "machines/LineRendererArrow.h"
#include "machines/MobileCraneController.h"
#include "machines/PickupPosition.h"
#include "machines/StaticCraneController.h"
#include "platform/looks/Renderer.h"
#include "platform/reflect/SceneEvent.h"

namespace at::machinetest {
namespace {

// A machine with the bare operator base, its claw below it, and one load.
class PickAndDrop : public MachinesTest {
 protected:
  PickAndDrop() {
    machine = &object("Machine", {-10, 0, 0});
    operatorBase = &machine->addComponent<CS_Controller>();
    claw = &movingVolume("Claw", "craneHook", {-10, 0, 0}, machine);
    car = &movingVolume("Car", "Untagged", {0, 0, 0});
    load = &car->addComponent<CranePickable>();
    load->tagOfClaw = "craneHook";
    load->tagOfDestination = "dropZone";
    zone = &destination("Zone", "dropZone", {10, 0, 0});
    events.listen(load->onPickup, "onPickup");
    events.listen(load->onDrop, "onDrop");
    events.listen(operatorBase->onPickupObject, "onPickupObject");
    events.listen(operatorBase->onDropObject, "onDropObject");
    physicsSteps(2);
  }

  GameObject* machine;
  CS_Controller* operatorBase;
  GameObject* claw;
  GameObject* car;
  CranePickable* load;
  GameObject* zone;
  EventLog events;
};

TEST_F(PickAndDrop, ClawPicksTheLoadAndItsDestinationTakesIt) {
  car->transform().setEulerAngles({0, 30, 0});
  moveTo(*claw, {0.4f, 0.2f, 0});
  EXPECT_EQ(load->controller.get(), operatorBase);
  EXPECT_TRUE(load->oneTimePickup);
  EXPECT_EQ(car->transform().parent(), &claw->transform());
  // The bare base leaves the car where it touched the claw.
  EXPECT_NEAR(glm::length(car->transform().position() - Vec3(0, 0, 0)), 0.0f, 1e-4f);
  EXPECT_EQ(events.lines, (std::vector<std::string>{"onPickup", "onPickupObject"}));

  moveTo(*claw, {10, 0, 0});
  EXPECT_EQ(car->transform().parent(), &zone->transform());
  EXPECT_EQ(events.lines, (std::vector<std::string>{"onPickup", "onPickupObject", "onDrop", "onDropObject"}));
}

TEST_F(PickAndDrop, CraneLoadSettlesExactlyAtItsPlacement) {
  load->OffsetPlacement = {0.5f, 0.25f, -1};
  load->RotationPlacement = {0, 90, 0};
  zone->transform().setEulerAngles({0, 45, 0});
  car->transform().setEulerAngles({10, 200, 5});
  moveTo(*claw, {0, 0, 0});
  claw->transform().setEulerAngles({0, 17, 0});
  moveTo(*claw, {10.7f, 0.3f, 0.4f});  // touches the volume off its centre, turned
  ASSERT_EQ(car->transform().parent(), &zone->transform());
  Vec3 p = car->transform().localPosition();
  EXPECT_NEAR(p.x, 0.5f, 1e-5f);
  EXPECT_NEAR(p.y, 0.25f, 1e-5f);
  EXPECT_NEAR(p.z, -1.0f, 1e-5f);
  EXPECT_LT(angleBetween(car->transform().localRotation(), quatFromEuler({0, 90, 0})), 0.01f);
}

TEST_F(PickAndDrop, SecondTouchAfterTheDropDoesNotPickAgain) {
  moveTo(*claw, {0, 0, 0});
  moveTo(*claw, {10, 0, 0});
  ASSERT_EQ(car->transform().parent(), &zone->transform());
  moveTo(*claw, {-10, 0, 0});
  moveTo(*claw, {10, 0, 0});  // the claw meets the placed car again
  EXPECT_EQ(car->transform().parent(), &zone->transform());
  EXPECT_EQ(events.count("onPickup"), 1u);
  EXPECT_EQ(events.count("onPickupObject"), 1u);
  EXPECT_EQ(events.count("onDropObject"), 1u);
}

TEST_F(PickAndDrop, PlacedLoadEnteringItsDestinationAgainIsDroppedAgain) {
  moveTo(*claw, {0, 0, 0});
  moveTo(*claw, {10, 0, 0});
  auto& second = destination("Second", "dropZone", {30, 0, 0});
  moveTo(*car, {30, 0, 0});
  EXPECT_EQ(car->transform().parent(), &second.transform());
  EXPECT_EQ(events.count("onDropObject"), 2u);
  EXPECT_EQ(events.count("onPickup"), 1u);
}

TEST_F(PickAndDrop, LoadWithTwoCollidersArrivesOnce) {
  auto& shell = object("Shell", {}, car);
  shell.addComponent<BoxCollider>().size = {1.5f, 0.5f, 1.5f};  // the car's own body next to its trigger
  moveTo(*claw, {0, 0, 0});
  moveTo(*claw, {10, 0, 0});
  EXPECT_EQ(car->transform().parent(), &zone->transform());
  EXPECT_EQ(events.count("onDrop"), 1u);
  EXPECT_EQ(events.count("onDropObject"), 1u);
}

// A pallet's crate reaches into the volume a few steps after the pallet's
// trigger did: the load is in its place already, nothing happens again.
TEST_F(PickAndDrop, LoadsOtherColliderComingInLaterIsTheSameArrival) {
  auto& nose = object("Nose", {0, 0, 1.2f}, car);
  nose.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  moveTo(*claw, {0, 0, 0});
  moveTo(*claw, {9.2f, 0, 0.5f});  // the car's trigger meets the volume, its nose is still outside
  ASSERT_EQ(car->transform().parent(), &zone->transform());
  moveTo(*car, {9.2f, 0, -0.3f});  // now the nose comes in too
  EXPECT_EQ(events.count("onDrop"), 1u);
  EXPECT_EQ(events.count("onDropObject"), 1u);
}

TEST_F(PickAndDrop, LoadTouchingItsDestinationBeforeBeingPickedIsIgnored) {
  moveTo(*car, {10, 0, 0});
  EXPECT_EQ(car->transform().parent(), nullptr);
  EXPECT_FALSE(load->controller);
  EXPECT_TRUE(events.lines.empty());
  // It can still be picked up there and then put down.
  moveTo(*claw, {10, 0, 0});
  EXPECT_EQ(car->transform().parent(), &claw->transform());
  moveTo(*claw, {-10, 0, 0});
  moveTo(*claw, {10, 0, 0});
  EXPECT_EQ(car->transform().parent(), &zone->transform());
}

TEST_F(PickAndDrop, OtherTagsAreIgnored) {
  claw->setTag("forkLiftForks");
  moveTo(*claw, {0, 0, 0});
  EXPECT_EQ(car->transform().parent(), nullptr);
  EXPECT_FALSE(load->oneTimePickup);
  EXPECT_TRUE(events.lines.empty());
}

TEST_F(PickAndDrop, ClawWithoutAMachineStillCarriesTheLoad) {
  auto& loose = movingVolume("Loose", "craneHook", {0, -20, 0});
  LogCapture logs;
  moveTo(loose, {0, 0, 0});
  // Hanging on happens before the machine is told; the missing machine is a log line.
  EXPECT_EQ(car->transform().parent(), &loose.transform());
  EXPECT_TRUE(load->oneTimePickup);
  EXPECT_FALSE(logs.lines().empty());
}

// ---- the claw tags of the one-load machines ----

// A bulldozer load hung on the mobile crane's hook: the load untags the claw
// when it is picked; the crane retags it a second after the drop.
TEST_F(MachinesTest, UntaggedClawCarriesOneLoadAndIsRetaggedASecondAfterTheDrop) {
  auto& crane = object("Crane", {-10, 0, 0});
  auto& mobile = crane.addComponent<MobileCraneController>();
  auto& hook = movingVolume("Hook", "craneHook", {-10, 0, 0}, &crane);
  mobile.hook = &hook;
  auto makeLoad = [&](const std::string& name, Vec3 at) -> BulldozerPickable& {
    auto& go = movingVolume(name, "Untagged", at);
    auto& p = go.addComponent<BulldozerPickable>();
    p.tagOfClaw = "craneHook";
    p.tagOfDestination = "heap";
    return p;
  };
  auto& first = makeLoad("First", {0, 0, 0});
  auto& second = makeLoad("Second", {0, 0, 3});
  destination("Heap", "heap", {10, 0, 0});
  physicsSteps(2);

  moveTo(hook, {0, 0, 0});
  ASSERT_TRUE(first.oneTimePickup);
  EXPECT_EQ(hook.tag(), "Untagged");
  moveTo(hook, {0, 0, 3});  // carrying: the second load does not react
  EXPECT_FALSE(second.oneTimePickup);

  moveTo(hook, {10, 0, 0});
  ASSERT_EQ(first.transform().parent()->gameObject().name(), "Heap");
  seconds(0.9);
  EXPECT_EQ(hook.tag(), "Untagged");
  seconds(0.2);
  EXPECT_EQ(hook.tag(), "craneHook");
  moveTo(hook, {0, 0, 3});
  EXPECT_TRUE(second.oneTimePickup);
  EXPECT_EQ(second.transform().parent(), &hook.transform());
}

TEST_F(MachinesTest, ForkliftLoadWaitsWhenNoForkliftCanBeAsked) {
  auto& forks = movingVolume("Forks", "forkLiftForks", {-10, 0, 0});
  auto& crate = movingVolume("Crate", "Untagged", {0, 0, 0});
  auto& load = crate.addComponent<ForkliftPickup>();
  load.tagOfClaw = "forkLiftForks";
  load.tagOfDestination = "dropZone";
  LogCapture logs;
  physicsSteps(2);
  moveTo(forks, {0, 0, 0});
  EXPECT_FALSE(load.oneTimePickup);
  EXPECT_EQ(forks.tag(), "forkLiftForks");
  EXPECT_EQ(crate.transform().parent(), nullptr);
  EXPECT_TRUE(logs.containsError("no ForkliftController to ask canBeLifted"));
}

// ---- operation on and off ----

class Operation : public MachinesTest {
 protected:
  Operation() {
    open = &object("Open");
    close = &object("Close");
    panel = &object("Panel").addComponent<Canvas>();
    panel->setEnabled(false);
    open->setActive(false);
  }
  template <typename M>
  M& machine() {
    auto& m = object("Machine").addComponent<M>();
    m.toOpen = {open};
    m.toClose = {close};
    m.controllerCanvas = panel;
    events.listen(m.onStartOperation, "start");
    events.listen(m.onCompleteOperation, "complete");
    return m;
  }
  GameObject* open;
  GameObject* close;
  Canvas* panel;
  EventLog events;
};

TEST_F(Operation, InititateShowsTheMachineAndCompleteTaskHidesIt) {
  auto& m = machine<CS_Controller>();
  m.Inititate();
  EXPECT_TRUE(open->activeSelf());
  EXPECT_FALSE(close->activeSelf());
  EXPECT_TRUE(panel->enabled());
  EXPECT_FALSE(m.isInitiated);  // the base leaves that to the machines
  m.CompleteTask();
  EXPECT_FALSE(open->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  EXPECT_FALSE(panel->enabled());
  EXPECT_EQ(events.lines, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(Operation, MachinesStayInitiatedExceptThePortCrane) {
  auto& mobile = machine<MobileCraneController>();
  auto& port = machine<StaticCraneController>();
  port.toUseCamera = &object("View").addComponent<VirtualCamera>();
  mobile.Inititate();
  port.Inititate();
  EXPECT_TRUE(mobile.isInitiated);
  EXPECT_TRUE(port.isInitiated);
  mobile.CompleteTask();
  port.CompleteTask();
  EXPECT_TRUE(mobile.isInitiated);
  EXPECT_FALSE(port.isInitiated);
}

// Scenes reach Inititate through one operation, with or without the load.
TEST_F(Operation, SceneEventsInititateWithAndWithoutATarget) {
  auto& m = machine<CS_Controller>();
  auto& car = object("Car", {4, 0, 2});
  SceneEvent plain, withTarget;
  plain.addBinding(EventBinding{&m.gameObject(), "CS_Controller", "Inititate", std::nullopt, {}});
  withTarget.addBinding(EventBinding{&m.gameObject(), "CS_Controller", "Inititate", Value::object(&car), {}});
  plain.invoke();
  EXPECT_FALSE(m.toPickup);
  EXPECT_EQ(events.count("start"), 1u);
  withTarget.invoke();
  EXPECT_EQ(m.toPickup.get(), &car);
  EXPECT_EQ(events.count("start"), 2u);
}

TEST_F(MachinesTest, PickupPositionRelaysToItsEvent) {
  auto& spot = object("Spot").addComponent<PickupPosition>();
  EventLog events;
  events.listen(spot.onPickup, "onPickup");
  engine.call(spot, "PickupObject");
  EXPECT_EQ(events.lines, std::vector<std::string>{"onPickup"});
}

// ---- the guide line ----

class GuideLine : public MachinesTest {
 protected:
  GuideLine() {
    auto& lineObject = object("Guide");
    line = &lineObject.addComponent<LineRenderer>();
    line->points = {Vec3(0.0f), Vec3(0.0f)};
    arrow = &lineObject.addComponent<LineRendererArrow>();
    hook = &object("Hook", {0, 10, 0});
    arrow->hook = hook;
    car = &object("Car", {5, 0, 5});
    frames(1);  // start: the line renderer is found
  }
  LineRenderer* line;
  LineRendererArrow* arrow;
  GameObject* hook;
  GameObject* car;
};

TEST_F(GuideLine, LineEndStaysWhereTheLoadStoodAtInititate) {
  auto& crane = object("Crane").addComponent<MobileCraneController>();
  crane.controllerCanvas = &object("Panel").addComponent<Canvas>();
  crane.rendererArrow = arrow;
  crane.Inititate(car->transform());
  EXPECT_EQ(crane.toPickup.get(), car);
  EXPECT_EQ(arrow->objectToPick.get(), car);
  EXPECT_EQ(arrow->toPoint, Vec3(5, 0, 5));
  arrow->isToDraw = true;
  car->transform().setPosition({-3, 0, 8});
  hook->transform().setPosition({1, 9, 1});
  frames(1);
  EXPECT_EQ(line->getPosition(0), Vec3(1, 9, 1));  // follows the hook
  EXPECT_EQ(line->getPosition(1), Vec3(5, 0, 5));  // not the load
}

TEST_F(GuideLine, HiddenASecondAfterStartUnlessDrawing) {
  seconds(1.1);
  EXPECT_FALSE(line->enabled());
  arrow->startDrawing(car->transform());
  EXPECT_TRUE(line->enabled());
  frames(1);
  EXPECT_EQ(line->getPosition(1), Vec3(5, 0, 5));
}

TEST_F(GuideLine, StopDrawingHidesAfterAFifthOfASecondUnlessDrawingResumes) {
  arrow->startDrawing(car->transform());
  seconds(1.1);
  EXPECT_TRUE(line->enabled());  // drawing had begun before the first second
  arrow->stopDrawing();
  seconds(0.1);
  arrow->startDrawing(car->transform());
  seconds(0.2);
  EXPECT_TRUE(line->enabled());
  arrow->stopDrawing();
  seconds(0.15);
  EXPECT_TRUE(line->enabled());
  seconds(0.1);
  EXPECT_FALSE(line->enabled());
}

}  // namespace
}  // namespace at::machinetest
