// The excavator and the bulldozer: their hold buttons turn their parts every
// physics step up to limits read from the parts' rotation quaternions, the
// excavator's track texture rolls with its speed and driving direction, the
// bulldozer highlights the part a held button moves.
#include "MachinesFixture.h"

#include "machines/BullDozerController.h"
#include "machines/ExcavatorController.h"
#include "platform/looks/Renderer.h"
#include "platform/vehicle/VehicleController.h"

namespace at::machinetest {
namespace {

// A part with a renderer of its own and one on its first child (the
// excavator highlights the child's, the bulldozer the part's).
GameObject& partWithShell(Engine& engine, const std::string& name, GameObject* parent) {
  auto& part = engine.createObject(name, parent);
  part.addComponent<MeshRenderer>().setSharedMaterial(MaterialLibrary::of(engine).get(name + "Paint"));
  auto& shell = engine.createObject("Shell", &part);
  shell.addComponent<MeshRenderer>().setSharedMaterial(MaterialLibrary::of(engine).get(name + "Shell"));
  return part;
}

float quatX(GameObject* part) { return part->transform().localRotation().x; }
float yaw(GameObject* part) { return part->transform().localEulerAngles().y; }

// ---- the excavator ----

class Excavator : public MachinesTest {
 protected:
  Excavator() {
    root = &object("Excavator");
    root->setActive(false);
    rigidbody = &root->addComponent<Rigidbody>();
    rigidbody->useGravity = false;
    vehicle = &root->addComponent<VehicleController>();
    excavator = &root->addComponent<ExcavatorController>();
    body = &partWithShell(engine, "Body", root);
    arm = &partWithShell(engine, "Arm", body);
    foreArm = &partWithShell(engine, "ForeArm", arm);
    bucket = &partWithShell(engine, "Bucket", foreArm);
    for (const char* side : {"TrackL", "TrackR"}) {
      auto& track = object(side, {0, 0, 0}, root);
      track.addComponent<MeshRenderer>().setSharedMaterial(MaterialLibrary::of(engine).get("Track"));
      excavator->excavatorTrack.push_back(&track);
    }
    excavator->vehicleController = vehicle;
    excavator->excavatorBody = body;
    excavator->excavatorArm = arm;
    excavator->excavatorForeArm = foreArm;
    excavator->excavatorBucket = bucket;
    excavator->toBeChangeWith = MaterialLibrary::of(engine).get("Glow");
    excavator->controllerCanvas = &object("Panel").addComponent<Canvas>();
    root->setActive(true);
    frames(1);
    excavator->Inititate();
  }
  void hold(int button, int steps) {
    excavator->startRotating(button);
    physicsSteps(steps);
    excavator->stopRotating();
  }
  float trackOffset(int i) {
    auto* r = excavator->excavatorTrack[static_cast<size_t>(i)]->getComponent<Renderer>();
    return r->drawnMaterial(0)->mainTextureOffset().y;
  }
  // Moving at `kmh` along its forward axis.
  void drive(float kmh) { rigidbody->setVelocity(Vec3(0, 0, kmh / 3.6f)); }

  GameObject *root, *body, *arm, *foreArm, *bucket;
  Rigidbody* rigidbody;
  VehicleController* vehicle;
  ExcavatorController* excavator;
};

struct PartRow {
  int button;
  const char* part;
  float step;   // signed degrees of one physics step about the part's axis
  float limit;  // the quaternion x it stops at (0: no limit)
  float turn;   // degrees it turns from rest before it stops
};

class ExcavatorButtons : public Excavator, public ::testing::WithParamInterface<PartRow> {
 protected:
  GameObject* part(const std::string& n) {
    if (n == "body") return body;
    if (n == "arm") return arm;
    if (n == "foreArm") return foreArm;
    return bucket;
  }
};

// Each button turns its part one step per physics step, until the x of the
// part's quaternion has passed its limit (tested before the step).
TEST_P(ExcavatorButtons, TurnTheirPartUpToItsLimit) {
  const PartRow& row = GetParam();
  GameObject* p = part(row.part);
  if (row.limit == 0) {
    float before = yaw(p);
    hold(row.button, 10);
    EXPECT_NEAR(wrapAngle(yaw(p) - before), row.step * 10, 1e-3f);
    return;
  }
  Quat before = p->transform().localRotation();
  hold(row.button, 1);
  EXPECT_LT(angleBetween(p->transform().localRotation(), before * quatFromEuler({row.step, 0, 0})), 1e-3f);
  // Until it stops: the angle it turned through (from rest) is the limit's,
  // on the short way round, not after a turn and more.
  int moved = 1;
  excavator->startRotating(row.button);
  for (; moved < 3000; ++moved) {
    Quat was = p->transform().localRotation();
    physicsSteps(1);
    if (p->transform().localRotation() == was) break;
  }
  excavator->stopRotating();
  const float x = quatX(p);
  const float perStep = std::abs(std::sin(glm::radians(row.step) / 2)) + 1e-4f;
  EXPECT_NEAR(x, row.limit, perStep) << "stopped at " << x;
  EXPECT_NEAR(static_cast<float>(moved) * std::abs(row.step), row.turn, std::abs(row.step) * 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Table, ExcavatorButtons,
                         ::testing::Values(PartRow{1, "body", -0.4f, 0, 0}, PartRow{2, "body", 0.4f, 0, 0},
                                           PartRow{3, "arm", 0.2f, 0.125f, 14.4f},
                                           PartRow{4, "arm", -0.2f, -0.235f, 27.2f},
                                           PartRow{5, "bucket", -0.4f, 0.822f, 110.6f},
                                           PartRow{6, "bucket", 0.4f, -0.269f, 31.2f},
                                           PartRow{7, "foreArm", 0.3f, 0.27f, 31.3f},
                                           PartRow{8, "foreArm", -0.3f, -0.716f, 91.5f}),
                         [](const auto& test) { return "Button" + std::to_string(test.param.button); });

TEST_F(Excavator, ButtonsMoveNothingBeforeInititateNorOnceReleased) {
  excavator->isInitiated = false;
  Quat a = arm->transform().localRotation();
  hold(3, 5);
  EXPECT_EQ(arm->transform().localRotation(), a);
  excavator->isInitiated = true;
  hold(3, 1);
  Quat moved = arm->transform().localRotation();
  EXPECT_NE(moved, a);
  physicsSteps(3);  // released
  EXPECT_EQ(arm->transform().localRotation(), moved);
  EXPECT_EQ(excavator->CanvasbuttonsPressed, (std::vector<int>{3}));
}

// Rolling from one button to the next (the next pressed before the first
// is let go, or both in the same frame in the wrong order): the release of
// the first leaves the next working.
TEST_F(Excavator, ReleasingAButtonAfterPressingTheNextKeepsTheNextWorking) {
  excavator->startRotating(1);
  excavator->startRotating(2);
  excavator->releaseButton(1);
  EXPECT_TRUE(excavator->playerNeedsRotation);
  float before = yaw(body);
  physicsSteps(5);
  EXPECT_NEAR(wrapAngle(yaw(body) - before), 2.0f, 1e-3f);  // button 2's way
  excavator->releaseButton(2);
  EXPECT_FALSE(excavator->playerNeedsRotation);
  EXPECT_EQ(excavator->CanvasbuttonsPressed, (std::vector<int>{1, 2}));
}

TEST_F(Excavator, CupRotationFlagsTurnTheBucketAndIgnoreTheButtons) {
  excavator->startCupRotationUp = true;
  Quat a = arm->transform().localRotation();
  Quat b = bucket->transform().localRotation();
  excavator->startRotating(3);
  EXPECT_FALSE(excavator->playerNeedsRotation);
  EXPECT_EQ(excavator->materialsChangedList, (std::vector<int>{3}));  // still recorded
  physicsSteps(1);
  EXPECT_EQ(arm->transform().localRotation(), a);
  EXPECT_GT(quatX(bucket), b.x);           // as button 5 turns it
  excavator->startCupRotationDown = true;  // both: 5 then 6, no net turn
  Quat both = bucket->transform().localRotation();
  physicsSteps(1);
  EXPECT_LT(angleBetween(bucket->transform().localRotation(), both), 1e-4f);
}

struct TrackRow {
  std::vector<std::pair<float, int>> steps;  // speed (km/h) and direction, one physics step each
  float offset;                              // the tracks' texture offset after them
};

class ExcavatorTracks : public Excavator, public ::testing::WithParamInterface<TrackRow> {};

TEST_P(ExcavatorTracks, ScrollOnlyAboveTwoWithTheLastDirection) {
  for (auto [speed, direction] : GetParam().steps) excavator->animateTracks(speed, direction);
  EXPECT_NEAR(trackOffset(0), GetParam().offset, 1e-6f);
  EXPECT_NEAR(trackOffset(1), GetParam().offset, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExcavatorTracks,
    ::testing::Values(TrackRow{{{2.0f, 1}, {1.0f, -1}, {2.0f, 0}, {0.0f, 0}}, 0.0f},  // never above 2
                      TrackRow{{{2.1f, 1}, {5.0f, 1}}, -0.02f},                       // forward: backwards
                      TrackRow{{{3.0f, -1}, {3.0f, -1}, {3.0f, -1}}, 0.03f},          // reverse: forwards
                      TrackRow{{{3.0f, 0}}, 0.01f},                                   // never moved forward
                      TrackRow{{{3.0f, 1}, {3.0f, 0}}, -0.02f},                       // neutral after forward
                      // stopped after reversing, then above 2 in neutral: still the reverse scroll
                      TrackRow{{{3.0f, 1}, {3.0f, -1}, {0.0f, 0}, {2.5f, 0}}, 0.01f}),
    [](const auto& test) { return "Row" + std::to_string(test.index); });

TEST_F(Excavator, TracksRollWithTheVehicleOnlyWhileOperated) {
  drive(8);
  physicsSteps(5);
  EXPECT_NEAR(trackOffset(0), -0.05f, 1e-5f);
  EXPECT_TRUE(excavator->isForwardMoving);
  excavator->isInitiated = false;
  physicsSteps(5);
  EXPECT_NEAR(trackOffset(0), -0.05f, 1e-5f);
  // Each track has its own copy of the material; the shared one stays.
  EXPECT_EQ(MaterialLibrary::of(engine).get("Track")->mainTextureOffset(), Vec2(0.0f));
}

TEST_F(Excavator, HighlightGoesOnTheFirstChildOfThePartOnlyWhenAsked) {
  GameObject* shell = &bucket->transform().child(0)->gameObject();
  MaterialRef own = shell->getComponent<Renderer>()->sharedMaterial();
  excavator->startRotating(5);
  EXPECT_EQ(shell->getComponent<Renderer>()->sharedMaterial(), own);  // the buttons do not highlight
  excavator->changeMaterialToNew();
  EXPECT_EQ(shell->getComponent<Renderer>()->sharedMaterial(), excavator->toBeChangeWith);
  EXPECT_EQ(bucket->getComponent<Renderer>()->sharedMaterial()->name(), "BucketPaint");
  excavator->changeMaterialToOld();
  EXPECT_EQ(shell->getComponent<Renderer>()->sharedMaterial(), own);
  EXPECT_FLOAT_EQ(excavator->toBeChangeWith->getFloat("_Outline"), 0.006f);
}

// ---- the bulldozer ----

class Bulldozer : public MachinesTest {
 protected:
  Bulldozer() {
    root = &object("Bulldozer");
    root->setActive(false);
    glow = MaterialLibrary::of(engine).get("Glow");
    dozer = &root->addComponent<BullDozerController>();
    arm = &partWithShell(engine, "Arm", root);
    cup = &partWithShell(engine, "Cup", arm);
    dozer->bullDozerArm = arm;
    dozer->bullDozerCup = cup;
    dozer->toBeChangeWith = glow;
    dozer->controllerCanvas = &object("Panel").addComponent<Canvas>();
    root->setActive(true);
    frames(1);
    dozer->Inititate();
  }
  // Holds `button` until its part stops; the quaternion x it stopped at.
  float holdUntilStill(int button, GameObject* part) {
    dozer->startRotating(button);
    for (int i = 0; i < 2000; ++i) {
      Quat before = part->transform().localRotation();
      physicsSteps(1);
      if (part->transform().localRotation() == before) break;
    }
    dozer->stopRotating();
    return quatX(part);
  }
  MaterialRef materialOf(GameObject* go) { return go->getComponent<Renderer>()->sharedMaterial(); }

  GameObject *root, *arm, *cup;
  MaterialRef glow;
  BullDozerController* dozer;
};

TEST_F(Bulldozer, ArmAndCupStopAtTheirLimits) {
  const float step = std::sin(glm::radians(10.0f * 0.02f) / 2) + 1e-5f;  // x change of one step
  EXPECT_NEAR(holdUntilStill(1, arm), -0.5f, step);
  EXPECT_NEAR(holdUntilStill(2, arm), 0.0f, step);
  EXPECT_NEAR(holdUntilStill(3, cup), 0.3f, step);
  EXPECT_NEAR(holdUntilStill(4, cup), -0.5f, step);
  EXPECT_LE(quatX(cup), -0.5f);  // the test comes before the step
  EXPECT_EQ(dozer->CanvasbuttonsPressed, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Bulldozer, HeldButtonHighlightsItsPartUntilReleased) {
  EXPECT_FLOAT_EQ(glow->getFloat("_Outline"), 0.05f);
  MaterialRef armPaint = materialOf(arm);
  MaterialRef cupPaint = materialOf(cup);
  armPaint->setMainTexture("checker");
  dozer->startRotating(1);
  EXPECT_EQ(materialOf(arm), glow);
  EXPECT_EQ(glow->mainTexture(), "checker");  // the part's own texture on the outline
  dozer->startRotating(3);                    // pressed without a release: the arm gets its paint back
  EXPECT_EQ(materialOf(arm), armPaint);
  EXPECT_EQ(materialOf(cup), glow);
  dozer->stopRotating();
  EXPECT_EQ(materialOf(cup), cupPaint);
  EXPECT_FALSE(dozer->playerNeedsRotation);
  dozer->startRotating(9);  // outside the panel: nothing to highlight
  dozer->stopRotating();
  EXPECT_EQ(materialOf(arm), armPaint);
  EXPECT_EQ(materialOf(cup), cupPaint);
}

TEST_F(Bulldozer, ReleasingAButtonAfterPressingTheNextKeepsTheNextWorking) {
  dozer->startRotating(3);
  dozer->startRotating(1);
  dozer->releaseButton(3);
  EXPECT_TRUE(dozer->playerNeedsRotation);
  EXPECT_EQ(materialOf(arm), glow);  // the held button's part stays lit
  dozer->releaseButton(1);
  EXPECT_FALSE(dozer->playerNeedsRotation);
  EXPECT_NE(materialOf(arm), glow);
}

TEST_F(Bulldozer, NotOperatedItMovesNothing) {
  dozer->isInitiated = false;
  Quat a = arm->transform().localRotation();
  dozer->startRotating(1);
  physicsSteps(5);
  EXPECT_EQ(arm->transform().localRotation(), a);
}

}  // namespace
}  // namespace at::machinetest
