// The crane templates of the game's content: their controllers move the
// parts of the model through the control panel's hold buttons, and their
// hooks pick cars up.
#include "TemplateScene.h"

#include "machines/CS_Pickable.h"
#include "machines/MobileCraneController.h"
#include "machines/StaticCraneController.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/looks/Renderer.h"
#include "platform/vehicle/VehicleController.h"

namespace at::machinetest {
namespace {

class CraneTemplates : public TemplateScene {
 protected:
  // Holds a panel button down for `n` frames.
  void press(GameObject& root, const std::string& button, int n) {
    TemplateScene::press(root, "CraneControls/" + button, n);
  }
  CranePickable& car(Vec3 at) {
    auto& go = movingVolume("Car", "Untagged", at);
    auto& p = go.addComponent<CranePickable>();
    p.tagOfClaw = "craneHook";
    p.tagOfDestination = "dropZone";
    return p;
  }
};

TEST_F(CraneTemplates, PortCraneButtonsMoveItsParts) {
  LogCapture logs;
  GameObject& crane = spawn("machines/port_crane", {0, 0, 0});
  auto* c = crane.getComponent<StaticCraneController>();
  ASSERT_NE(c, nullptr);
  frames(2);
  GameObject& trolley = find(crane, "Superstructure/Jib/Trolley");
  GameObject& hook = find(crane, "Superstructure/Jib/Trolley/Hook");
  EXPECT_EQ(c->slidingBody.get(), &trolley);
  EXPECT_EQ(hook.tag(), "craneHook");
  EXPECT_EQ(c->toUseCamera->priority, 0);
  EXPECT_FALSE(c->controllerCanvas->enabled());

  engine.call(*c, "Inititate");
  EXPECT_TRUE(c->controllerCanvas->enabled());
  EXPECT_EQ(c->toUseCamera->priority, 100);

  Vec3 trolley0 = trolley.transform().position();
  press(crane, "Button2", 30);  // trolley out, half a second
  Vec3 trolley1 = trolley.transform().position();
  EXPECT_NEAR(glm::length(trolley1 - trolley0), 1.5f, 0.06f);
  EXPECT_NEAR(trolley1.y, trolley0.y, 1e-3f);  // along the level jib

  press(crane, "Button0", 60);  // turn, one second
  Vec3 trolley2 = trolley.transform().position();
  EXPECT_NEAR(trolley2.y, trolley1.y, 1e-3f);
  EXPECT_NEAR(angleBetween(Vec3(trolley1.x, 0, trolley1.z), Vec3(trolley2.x, 0, trolley2.z)), 12.0f, 0.3f);

  float hookY = hook.transform().position().y;
  press(crane, "Button5", 60);  // hook down, one second at 3 per second
  EXPECT_NEAR(hookY - hook.transform().position().y, 3.0f, 0.1f);
  Vec3 h = hook.transform().position();
  EXPECT_NEAR(h.x, trolley2.x, 1e-3f);  // hanging straight below the trolley
  EXPECT_NEAR(h.z, trolley2.z, 1e-3f);
  for (const auto& l : logs.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(CraneTemplates, PortCraneHookLowersOntoACarAndLiftsIt) {
  GameObject& crane = spawn("machines/port_crane", {0, 0, 0});
  auto* c = crane.getComponent<StaticCraneController>();
  EventLog events;
  events.listen(c->onPickupObject, "onPickupObject");
  frames(2);
  GameObject& hook = find(crane, "Superstructure/Jib/Trolley/Hook");
  Vec3 below = hook.transform().position();
  CranePickable& load = car({below.x, 1.0f, below.z});
  c->Inititate();
  press(crane, "Button5", 300);  // down until it meets the car
  ASSERT_TRUE(load.oneTimePickup);
  EXPECT_EQ(load.transform().parent(), &hook.transform());
  EXPECT_EQ(events.lines, std::vector<std::string>{"onPickupObject"});
  float carY = load.transform().position().y;
  press(crane, "Button4", 60);
  EXPECT_GT(load.transform().position().y, carY + 2.5f);
}

TEST_F(CraneTemplates, MobileCraneButtonsMoveItsParts) {
  LogCapture logs;
  GameObject& crane = spawn("machines/mobile_crane", {0, 0.1f, 0});
  auto* c = crane.getComponent<MobileCraneController>();
  ASSERT_NE(c, nullptr);
  auto* vehicle = crane.getComponent<VehicleController>();
  ASSERT_NE(vehicle, nullptr);
  seconds(1.5);  // settles on its wheels
  EXPECT_EQ(MobileCraneController::Instance.get(), c);
  EXPECT_EQ(c->coilScript->end.get(), c->hook.get());
  EXPECT_FALSE(find(crane, "Crane").activeSelf());  // the chassis' stand-in crane is hidden
  EXPECT_LT(vehicle->speed(), 1.0f);
  vehicle->setCanControl(true);
  c->Inititate();

  // Feet down until they lock driving.
  EventLog events;
  events.listen(c->onFeetDown, "onFeetDown");
  events.listen(c->onFeetUp, "onFeetUp");
  press(crane, "Button7", 45);  // 0.01 per physics step, from 0.5
  EXPECT_LT(c->feet1->transform().localPosition().y, 0.17f);
  EXPECT_FALSE(vehicle->canControl);
  EXPECT_EQ(events.lines, std::vector<std::string>{"onFeetDown"});

  GameObject& tip = find(crane, "Turntable/Boom/Section2/Section3/Section4/RopeTip");
  Vec3 tip0 = tip.transform().position();
  press(crane, "Button3", 120);  // boom up
  Vec3 tip1 = tip.transform().position();
  EXPECT_GT(tip1.y, tip0.y + 1.0f);
  press(crane, "Button5", 60);  // telescope out
  Vec3 tip2 = tip.transform().position();
  EXPECT_GT(glm::length(tip2 - tip1), 3.0f);

  auto* turntable = find(crane, "Turntable").getComponent<Renderer>();
  auto* b1 = find(crane, "CraneControls/Button1").getComponent<Button>();
  b1->pointerDown();
  frames(30);
  EXPECT_EQ(turntable->sharedMaterial()->name(), "CraneHighlight");
  b1->pointerUp();
  EXPECT_EQ(turntable->sharedMaterial()->name(), "Steel");
  Vec3 tip3 = tip.transform().position();
  EXPECT_GT(glm::length(tip3 - tip2), 0.5f);  // the superstructure turned

  float rope0 = c->coilScript->length;
  press(crane, "Button9", 60);
  EXPECT_GT(c->coilScript->length, rope0 + 1.5f);
  auto* ropeLine = tip.getComponent<LineRenderer>();
  ASSERT_NE(ropeLine, nullptr);
  EXPECT_EQ(ropeLine->points, c->coilScript->points());  // drawn from the tip to the hook

  press(crane, "Button8", 10);  // feet up again
  EXPECT_TRUE(vehicle->canControl);
  EXPECT_EQ(events.lines, (std::vector<std::string>{"onFeetDown", "onFeetUp"}));
  for (const auto& l : logs.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(CraneTemplates, MobileCraneHookTakesACarOnItsRope) {
  GameObject& crane = spawn("machines/mobile_crane", {0, 0.1f, 0});
  auto* c = crane.getComponent<MobileCraneController>();
  seconds(1.5);
  c->Inititate();
  press(crane, "Button10", 60);  // haul in two metres
  seconds(2);                    // and let the hook stop swinging
  Vec3 hook = c->hook->transform().position();
  CranePickable& load = car({hook.x, 0.5f, hook.z});
  physicsSteps(2);
  ASSERT_FALSE(load.oneTimePickup);
  press(crane, "Button9", 120);  // pay out until the hook meets the car
  ASSERT_TRUE(load.oneTimePickup);
  EXPECT_EQ(load.transform().parent(), &c->hook->transform());
  EXPECT_EQ(load.transform().localPosition(), Vec3(0.0f));
}

}  // namespace
}  // namespace at::machinetest
