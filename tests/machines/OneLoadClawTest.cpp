// The machines whose claw carries one load at a time (forklift forks,
// excavator bucket, bulldozer cup): a picked load untags the claw, so that
// a second load does not react to it, and the machine puts the claw's tag
// back a second after the drop.
#include "MachinesFixture.h"

#include "machines/BullDozerController.h"
#include "machines/CS_Pickable.h"
#include "machines/ExcavatorController.h"
#include "machines/ForkliftController.h"
#include "platform/ui/Canvas.h"

namespace at::machinetest {
namespace {

enum class Machine { Forklift, Excavator, Bulldozer };

struct ClawRow {
  Machine machine;
  const char* clawTag;
  bool forkliftLoad;  // the loads are ForkliftPickup (else BulldozerPickable)
};

class OneLoadClaw : public MachinesTest, public ::testing::WithParamInterface<ClawRow> {
 protected:
  OneLoadClaw() {
    const ClawRow& row = GetParam();
    root = &object("Machine", {-10, 0, 0});
    root->setActive(false);
    claw = &movingVolume("Claw", row.clawTag, {0, 0, 0}, root);
    switch (row.machine) {
      case Machine::Forklift: {
        auto& f = root->addComponent<ForkliftController>();
        f.forks = claw;
        f.forkliftPickLimit = 1;   // the forks at 0: low enough to pick
        f.forkliftDropLimit = -1;  // and high enough to drop
        machine = &f;
        break;
      }
      case Machine::Excavator: {
        auto& e = root->addComponent<ExcavatorController>();
        e.excavatorBucket = claw;
        machine = &e;
        break;
      }
      case Machine::Bulldozer: {
        auto& b = root->addComponent<BullDozerController>();
        b.bullDozerCup = claw;
        machine = &b;
        break;
      }
    }
    machine->controllerCanvas = &object("Panel").addComponent<Canvas>();
    root->setActive(true);
    machine->Inititate();
    first = &load("First", {0, 0, 0});
    second = &load("Second", {0, 0, 3});
    destination("Heap", "heap", {10, 0, 0});
    physicsSteps(2);
  }
  CS_Pickable& load(const std::string& name, Vec3 at) {
    auto& go = movingVolume(name, "Untagged", at);
    CS_Pickable* p = GetParam().forkliftLoad ? static_cast<CS_Pickable*>(&go.addComponent<ForkliftPickup>())
                                             : &go.addComponent<BulldozerPickable>();
    p->tagOfClaw = GetParam().clawTag;
    p->tagOfDestination = "heap";
    return *p;
  }

  GameObject *root, *claw;
  CS_Controller* machine;
  CS_Pickable *first, *second;
};

TEST_P(OneLoadClaw, SecondLoadWaitsUntilTheTagIsBackASecondAfterTheDrop) {
  const std::string tag = GetParam().clawTag;
  moveTo(*claw, {0, 0, 0});
  ASSERT_TRUE(first->oneTimePickup);
  EXPECT_EQ(first->controller.get(), machine);
  EXPECT_EQ(first->transform().parent(), &claw->transform());
  EXPECT_EQ(first->transform().localPosition(), Vec3(0.0f));  // snapped into the claw
  EXPECT_EQ(claw->tag(), "Untagged");
  moveTo(*claw, {0, 0, 3});  // carrying: the second load does not react
  EXPECT_FALSE(second->oneTimePickup);

  moveTo(*claw, {10, 0, 0});
  ASSERT_EQ(first->transform().parent()->gameObject().name(), "Heap");
  moveTo(*claw, {0, 0, 3});  // still untagged
  EXPECT_FALSE(second->oneTimePickup);
  seconds(0.8);
  EXPECT_EQ(claw->tag(), "Untagged");
  seconds(0.2);
  EXPECT_EQ(claw->tag(), tag);
  moveTo(*claw, {0, 0, 6});
  moveTo(*claw, {0, 0, 3});
  EXPECT_TRUE(second->oneTimePickup);
  EXPECT_EQ(second->transform().parent(), &claw->transform());
}

INSTANTIATE_TEST_SUITE_P(Machines, OneLoadClaw,
                         ::testing::Values(ClawRow{Machine::Forklift, "forkLiftForks", true},
                                           ClawRow{Machine::Excavator, "excavatorBucket", false},
                                           ClawRow{Machine::Bulldozer, "bullDozerCup", false}),
                         [](const auto& test) { return std::string(test.param.clawTag); });

}  // namespace
}  // namespace at::machinetest
