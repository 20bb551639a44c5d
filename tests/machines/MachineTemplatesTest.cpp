// The forklift, excavator and bulldozer templates of the game's content:
// their controllers move the model's parts through the panel's hold
// buttons, and the loads of the game (pallets, crates, earth, rubble) are
// taken by the claws as a player would take them, by driving and working
// the buttons.
#include "TemplateScene.h"

#include "machines/BullDozerController.h"
#include "machines/CS_Pickable.h"
#include "machines/ExcavatorController.h"
#include "machines/ForkLiftDetector.h"
#include "machines/ForkliftController.h"
#include "machines/ForkliftOperation.h"
#include "platform/looks/Renderer.h"
#include "platform/vehicle/VehicleController.h"

namespace at::machinetest {
namespace {

class MachineTemplates : public TemplateScene {
 protected:
  // Drives `machine` straight on at part throttle until `done` (or the limit).
  bool driveUntil(GameObject& machine, const std::function<bool()>& done, double limit,
                  float throttle = 0.35f) {
    auto* v = machine.getComponent<VehicleController>();
    v->throttleInput = throttle;
    bool reached = testsupport::runUntil(engine, done, limit);
    v->throttleInput = 0;
    v->handbrakeInput = 1;  // (the brake pedal reverses a standing vehicle)
    seconds(1);
    v->handbrakeInput = 0;
    return reached;
  }
  // `allowed`: the one error line a detector writes when it lifts (the spot's name).
  void expectNoErrors(const LogCapture& logs, const std::string& allowed = {}) {
    for (const auto& l : logs.lines())
      if (l.text != allowed) {
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
      }
  }
};

TEST_F(MachineTemplates, ForkliftTakesAPalletWithItsForksLowAndLiftsIt) {
  LogCapture logs;
  GameObject& truck = spawn("machines/forklift", {0, 0.05f, 0});
  auto* f = truck.getComponent<ForkliftController>();
  ASSERT_NE(f, nullptr);
  GameObject& forks = find(truck, "Mast/Forks");
  EXPECT_EQ(f->forks.get(), &forks);
  EXPECT_EQ(forks.tag(), "forkLiftForks");
  GameObject& pallet = spawn("world/pallet", {0, 0, 4});
  auto* load = pallet.getComponent<ForkliftPickup>();
  load->tagOfDestination = "Dock";
  seconds(1.5);
  f->Inititate();
  EXPECT_TRUE(find(truck, "ForkControls").getComponent<Canvas>()->enabled());

  ASSERT_TRUE(driveUntil(
      truck, [&] { return load->oneTimePickup; }, 6));
  EXPECT_EQ(pallet.transform().parent(), &forks.transform());
  float y0 = forks.transform().localPosition().y;
  press(truck, "ForkControls/Raise", 100);
  EXPECT_NEAR(forks.transform().localPosition().y - y0, 1.0f, 0.011f);
  EXPECT_GT(pallet.transform().position().y, 0.95f);
  press(truck, "ForkControls/Lower", 30);
  EXPECT_NEAR(forks.transform().localPosition().y - y0, 0.7f, 0.011f);
  expectNoErrors(logs);
}

TEST_F(MachineTemplates, ForkliftWithForksRaisedStopsAtThePalletAndLeavesIt) {
  GameObject& truck = spawn("machines/forklift", {0, 0.05f, 0});
  auto* f = truck.getComponent<ForkliftController>();
  GameObject& pallet = spawn("world/pallet", {0, 0, 4});
  auto* load = pallet.getComponent<ForkliftPickup>();
  seconds(1.5);
  f->Inititate();
  press(truck, "ForkControls/Raise", 60);  // 0.6: above the pick limit
  driveUntil(
      truck, [] { return false; }, 5);
  EXPECT_FALSE(load->oneTimePickup);
  EXPECT_EQ(pallet.transform().parent(), nullptr);
  // The mast's frame stopped at the crate: the forks reach into it, the mast does not.
  float mastFront = find(truck, "Mast").transform().position().z + 0.12f;
  EXPECT_LT(mastFront, 4.1f);
  EXPECT_GT(mastFront, 3.5f);
}

TEST_F(MachineTemplates, AutoForkliftLiftsACrateItDrivesIntoAndSetsItDownWhenLowered) {
  LogCapture logs;
  GameObject& truck = spawn("machines/forklift_auto", {0, 0.05f, 0});
  auto* op = truck.getComponent<ForkliftOperation>();
  ASSERT_NE(op, nullptr);
  GameObject& crate = spawn("world/forklift_crate", {0, 0, 4});
  seconds(1.5);
  EXPECT_FALSE(find(truck, "ForkControls/Panel").activeSelf());
  EXPECT_TRUE(find(truck, "ForkControls/RaiseHint").activeSelf());
  EventLog events;
  events.listen(op->onPickup, "onPickup");
  events.listen(op->onDropDown, "onDropDown");

  ASSERT_TRUE(driveUntil(
      truck, [&] { return op->detector->isLifting; }, 8));
  EXPECT_EQ(crate.transform().parent(), &op->detector->transform());
  seconds(3);  // up to the top, by themselves
  EXPECT_NEAR(op->ForkliftArms->transform().localPosition().y, 2.0f, 1e-4f);
  EXPECT_FALSE(find(truck, "ForkControls/RaiseHint").activeSelf());  // gone at 1.6
  EXPECT_GT(crate.transform().position().y, 1.9f);
  // Lifted clear of the bumper: the forks go down when asked (nothing makes them rise again).
  op->MoveDown();
  seconds(3);
  EXPECT_FALSE(op->detector->isLifting);
  EXPECT_EQ(crate.transform().parent(), nullptr);
  EXPECT_LT(crate.transform().position().y, 0.45f);
  EXPECT_EQ(events.lines, (std::vector<std::string>{"onPickup", "onDropDown"}));
  expectNoErrors(logs, "Pocket");
}

TEST_F(MachineTemplates, ExcavatorButtonsMoveItsPartsAndItsBucketDigsEarth) {
  LogCapture logs;
  GameObject& digger = spawn("machines/excavator", {0, 0.1f, 0});
  auto* e = digger.getComponent<ExcavatorController>();
  ASSERT_NE(e, nullptr);
  GameObject& bucket = find(digger, "Upper/Boom/Dipper/Bucket");
  EXPECT_EQ(e->excavatorBucket.get(), &bucket);
  EXPECT_EQ(bucket.tag(), "excavatorBucket");
  seconds(1.5);
  e->Inititate();

  Vec3 b0 = bucket.transform().position();
  press(digger, "ExcavatorControls/Button2", 60);  // swing right, a second: 20 degrees
  EXPECT_NEAR(find(digger, "Upper").transform().localEulerAngles().y, 20.0f, 0.5f);
  Vec3 b1 = bucket.transform().position();
  EXPECT_GT(b1.x, b0.x + 1.0f);  // to the right
  press(digger, "ExcavatorControls/Button1", 60);
  press(digger, "ExcavatorControls/Button3", 60);  // boom down, a second
  EXPECT_LT(bucket.transform().position().y, b0.y - 0.8f);
  press(digger, "ExcavatorControls/Button4", 60);

  // Earth in front, under the bucket: boom down until the bucket takes it.
  Vec3 under = bucket.transform().position();
  GameObject& earth = spawn("world/earth_load", {under.x, 0.55f, under.z});
  auto* load = earth.getComponent<BulldozerPickable>();
  load->tagOfDestination = "TruckBed";
  physicsSteps(2);
  ASSERT_FALSE(load->oneTimePickup);
  auto* boomDown = find(digger, "ExcavatorControls/Button3").getComponent<Button>();
  boomDown->pointerDown();
  EXPECT_TRUE(testsupport::runUntil(
      engine, [&] { return load->oneTimePickup; }, 4));
  boomDown->pointerUp();
  EXPECT_EQ(earth.transform().parent(), &bucket.transform());
  EXPECT_EQ(bucket.tag(), "Untagged");

  // Driving rolls the tracks.
  auto* track = find(digger, "TrackL").getComponent<Renderer>();
  float v0 = track->drawnMaterial(0)->mainTextureOffset().y;
  driveUntil(
      digger, [] { return false; }, 2, 1.0f);
  EXPECT_LT(track->drawnMaterial(0)->mainTextureOffset().y, v0 - 0.2f);
  expectNoErrors(logs);
}

TEST_F(MachineTemplates, BulldozerCupScoopsRubbleAndTheArmLiftsIt) {
  LogCapture logs;
  GameObject& dozer = spawn("machines/bulldozer", {0, 0.1f, 0});
  auto* b = dozer.getComponent<BullDozerController>();
  ASSERT_NE(b, nullptr);
  GameObject& cup = find(dozer, "Arm/Cup");
  EXPECT_EQ(b->bullDozerCup.get(), &cup);
  seconds(1.5);
  b->Inititate();
  GameObject& rubble = spawn("world/rubble_load", {0, 0.3f, 6});
  auto* load = rubble.getComponent<BulldozerPickable>();
  load->tagOfDestination = "TruckBed";

  ASSERT_TRUE(driveUntil(
      dozer, [&] { return load->oneTimePickup; }, 8));
  EXPECT_EQ(rubble.transform().parent(), &cup.transform());
  float cupY = cup.transform().position().y;
  auto* armPaint = find(dozer, "Arm").getComponent<Renderer>()->sharedMaterial().get();
  auto* up = find(dozer, "DozerControls/Button1").getComponent<Button>();
  up->pointerDown();
  seconds(0.5);
  EXPECT_EQ(find(dozer, "Arm").getComponent<Renderer>()->sharedMaterial()->name(), "DozerHighlight");
  seconds(6);
  up->pointerUp();
  EXPECT_EQ(find(dozer, "Arm").getComponent<Renderer>()->sharedMaterial().get(), armPaint);
  EXPECT_GT(cup.transform().position().y, cupY + 1.8f);  // raised to its limit
  EXPECT_NEAR(find(dozer, "Arm").transform().localRotation().x, -0.5f, 0.01f);
  expectNoErrors(logs);
}

}  // namespace
}  // namespace at::machinetest
