// Barrier hits: the chances of parkingCollision with their 3 s debounce, the
// hit counter and warning of ParkingBarrierCollision with its 4 s one, the
// warning's sequence, and the vehicle held in a parking spot.
#include "ParkingFixture.h"
#include "modes/parking/ParkingBarrierCollision.h"
#include "modes/parking/collisionWarning.h"
#include "modes/parking/parkingCollision.h"
#include "platform/camera/Camera.h"

using namespace parkingtest;

namespace {

class HitCounting : public ParkingScene {
 protected:
  std::vector<at::GameObject*> warnings() const {
    std::vector<at::GameObject*> out;
    for (auto* o : engine.allObjects(false))
      if (o->name() == "Warning") out.push_back(o);
    return out;
  }
};

TEST_F(HitCounting, ChancesFallOncePerThreeSecondsAndTheLastOneFailsTheLevel) {
  gc->collisionChances = 3;
  auto& counter = car->addComponent<at::parkingCollision>();
  auto& wall = barrier("Wall", {0, 0, 5});
  auto& kerb = barrier("Kerb", {4, 0, 5}, "Untagged");
  start();
  EXPECT_EQ(counter.totalChances, 3);
  EXPECT_EQ(counter.remainingChances, 3);

  struct Step {
    double at;  // seconds into the level
    bool onWall;
    const char* left;  // the HUD label after the hit
    float used;        // the gauge after the hit
    bool failed;
  };
  // Three hits inside 3 s take one chance; a kerb (no tag) takes none; the
  // next hit 3 s after the first takes the next one.
  const Step steps[] = {
      {0.0, true, "2", 1.0f / 3, false}, {1.0, true, "2", 1.0f / 3, false},
      {2.5, true, "2", 1.0f / 3, false}, {3.2, false, "2", 1.0f / 3, false},
      {3.3, true, "1", 2.0f / 3, false}, {6.5, true, "0", 1.0f, true},
  };
  const double t0 = engine.time().time;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "hit at " << s.at << " s");
    while (engine.time().time - t0 < s.at - 1e-6) frames(1);
    counter.onCollisionEnter(hit(s.onWall ? wall : kerb, {0, 0.5f, 4.8f}));
    EXPECT_EQ(gc->hitsRemainingText->text, s.left);
    EXPECT_FLOAT_EQ(gc->truckCollisionFill->fillAmount(), s.used);
    EXPECT_EQ(gc->gameOverDialogue->activeSelf(), s.failed);
  }
  EXPECT_EQ(engine.time().timeScale, 0);
}

TEST_F(HitCounting, AParkingSpotHoldsTheVehicleAtOnce) {
  car->addComponent<at::parkingCollision>();
  gc->collisionChances = 3;
  start();
  auto& bay = engine.createObject("Bay");
  auto& zone = bay.addComponent<at::BoxCollider>();
  zone.isTrigger = true;
  auto& road = engine.createObject("Road");
  auto& roadZone = road.addComponent<at::BoxCollider>();
  roadZone.isTrigger = true;
  car->getComponent<at::parkingCollision>()->onTriggerEnter(roadZone);
  EXPECT_FALSE(car->getComponent<at::Rigidbody>()->isKinematic);
  bay.setTag("ParkingSpot");
  car->getComponent<at::parkingCollision>()->onTriggerEnter(zone);
  EXPECT_TRUE(car->getComponent<at::Rigidbody>()->isKinematic);
}

TEST_F(HitCounting, ScrapingABarrierCountsAndWarnsAtMostEveryFourSeconds) {
  gc->Hits = 5;
  auto& counter = car->addComponent<at::ParkingBarrierCollision>();
  counter.onHitMaterial = material("BarrierHit");
  counter.collisionObject = engine.findTemplate("warning");
  auto& wall = barrier("Wall", {0, 0, 5});
  auto& post = barrier("Post", {3, 0, 5});
  start();
  // The car scrapes along the wall for 9 s, touching the post at 5 s: hits
  // count at 0, 4 and 8 s, each one marks the barrier it was on.
  for (int f = 0; f <= 9 * 60; ++f) {
    at::GameObject& b = f >= 300 && f < 330 ? post : wall;
    counter.onCollisionEnter(hit(b, {0, 0.5f, 4.8f}));
    frames(1);
  }
  EXPECT_EQ(gc->Hits, 2);
  EXPECT_EQ(gc->HitsText->text, "2/5");
  EXPECT_EQ(warnings().size(), 3u);
  EXPECT_EQ(wall.getComponent<at::MeshRenderer>()->sharedMaterial()->name(), "BarrierHit");
  EXPECT_EQ(post.getComponent<at::MeshRenderer>()->sharedMaterial()->name(), "Stripes");
  EXPECT_FALSE(gc->gameOverDialogue->activeSelf());
}

TEST_F(HitCounting, TheWarningRisesOverTheHitTurnsToTheCameraThenShakesAndStays) {
  auto& camera = engine.createObject("Main Camera");
  camera.transform().setPosition({0, 1.5f + 0.5f, -20});
  camera.addComponent<at::Camera>();
  auto& counter = car->addComponent<at::ParkingBarrierCollision>();
  counter.collisionObject = engine.findTemplate("warning");
  gc->Hits = 5;
  auto& wall = barrier("Wall", {0, 0, 5});
  wall.transform().setEulerAngles({0, 90, 0});
  start();
  counter.onCollisionEnter(hit(wall, {0, 0.5f, 4.8f}));
  ASSERT_EQ(warnings().size(), 1u);
  at::Transform& sign = warnings()[0]->transform();
  EXPECT_NEAR(glm::distance(sign.position(), at::Vec3(0, 2.0f, 4.8f)), 0, 1e-4);
  EXPECT_NEAR(sign.eulerAngles().y, 90, 1e-3);  // first as the barrier stands
  seconds(1.05);
  // Facing the camera: its forward axis points back down the road.
  EXPECT_NEAR(glm::dot(sign.forward(), at::Vec3(0, 0, -1)), 1, 1e-3);
  EXPECT_EQ(sign.localScale(), at::Vec3(1));
  seconds(1.5);  // 2.5 s: shaking
  EXPECT_NE(sign.localScale(), at::Vec3(1));
  seconds(2);  // 4.5 s: done, back to its size, still there
  EXPECT_NEAR(glm::distance(sign.localScale(), at::Vec3(1)), 0, 1e-4);
  seconds(5);
  EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(HitCounting, StuntCarsWarnOnEveryHitWithoutCountingAndShowTheirWings) {
  auto& wings = engine.createObject("Wings", car);
  wings.setActive(false);
  auto& warner = car->addComponent<at::collisionWarning>();
  warner.collisionObject = engine.findTemplate("warning");
  warner.warningMaterial = material("WarnRed");
  warner.car_Wings.reset(&wings);
  gc->Hits = 5;
  auto& wall = barrier("Wall", {0, 0, 5});
  start();
  for (int i = 0; i < 3; ++i) {
    warner.onCollisionEnter(hit(wall, {0, 0.5f, 4.8f}));
    frames(1);
  }
  EXPECT_EQ(warnings().size(), 3u);
  EXPECT_EQ(gc->Hits, 5);
  EXPECT_EQ(wall.getComponent<at::MeshRenderer>()->sharedMaterial()->name(), "WarnRed");
  warner.carWingsActivateForSpeedBooster();
  EXPECT_TRUE(wings.activeSelf());
  warner.carWingsDeActivate();
  EXPECT_FALSE(wings.activeSelf());
  warner.car_Wings.reset(nullptr);
  warner.carWingsActivate();  // a car without wings: nothing to show
}

}  // namespace
