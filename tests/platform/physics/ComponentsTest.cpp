// The physics components inside the engine: hooks and who receives them,
// transforms and bodies kept in step, configuration changes, queries.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/BodyTag.h"
#include "platform/physics/Physics.h"
#include "support/Frames.h"

namespace at {
namespace {

using testsupport::kFrame;

// Writes every physics hook it receives as "kind other".
class HookLog : public Component {
 public:
  std::vector<std::string> lines;
  std::vector<Collision> collisions;
  int stays = 0;

  void onTriggerEnter(Collider& c) override { lines.push_back("trigger enter " + c.gameObject().name()); }
  void onTriggerStay(Collider&) override { ++stays; }
  void onTriggerExit(Collider& c) override { lines.push_back("trigger exit " + c.gameObject().name()); }
  void onCollisionEnter(const Collision& c) override {
    lines.push_back("collision enter " + c.gameObject->name());
    collisions.push_back(c);
  }
  void onCollisionStay(const Collision&) override { ++stays; }
  void onCollisionExit(const Collision& c) override {
    lines.push_back("collision exit " + c.gameObject->name());
  }
};

class PhysicsComponents : public ::testing::Test {
 protected:
  PhysicsComponents() {
    log::setEcho(false);
    installPlugin(engine, "physics");
  }
  ~PhysicsComponents() override { log::setEcho(true); }

  GameObject& object(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    auto& go = engine.createObject(name, parent);
    go.transform().setPosition(at);
    return go;
  }
  BoxCollider& box(GameObject& go, Vec3 size, bool trigger = false) {
    auto& b = go.addComponent<BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return b;
  }
  void frames(int n) { testsupport::frames(engine, n); }
  PhysicsSystem& physics() { return PhysicsSystem::of(engine); }

  Engine engine;
};

TEST_F(PhysicsComponents, TriggerHooksReachTheColliderAndTheBodyObjects) {
  auto& zone = object("Zone", {0, 0, 0});
  box(zone, {4, 4, 4}, true);
  auto& zoneLog = zone.addComponent<HookLog>();
  auto& car = object("Car", {-20, 0, 0});
  auto& rb = car.addComponent<Rigidbody>();
  rb.useGravity = false;
  auto& carLog = car.addComponent<HookLog>();
  auto& hull = object("Hull", {-20, 0.5f, 0}, &car);
  box(hull, {2, 1, 4});
  auto& hullLog = hull.addComponent<HookLog>();
  frames(3);
  car.transform().setPosition({0, 0, 0});
  frames(30);  // half a second: 25 physics steps
  EXPECT_EQ(zoneLog.lines, std::vector<std::string>{"trigger enter Hull"});
  EXPECT_EQ(hullLog.lines, std::vector<std::string>{"trigger enter Zone"});
  EXPECT_EQ(carLog.lines, std::vector<std::string>{"trigger enter Zone"});
  EXPECT_EQ(zoneLog.stays, 24);
  // The body sits where the transform put it: no gravity, no push from a trigger.
  EXPECT_EQ(car.transform().position(), Vec3(0, 0, 0));

  car.setActive(false);
  // Exits come at once, not at the next step.
  EXPECT_EQ(zoneLog.lines.back(), "trigger exit Hull");
  EXPECT_EQ(carLog.lines.size(), 1u);  // an inactive object hears nothing
  car.setActive(true);
  frames(2);
  EXPECT_EQ(zoneLog.lines.back(), "trigger enter Hull");
  engine.destroy(&zone);
  frames(1);  // destroyed at the end of the frame
  EXPECT_EQ(hullLog.lines.back(), "trigger exit Zone");
  EXPECT_EQ(carLog.lines.back(), "trigger exit Zone");
}

TEST_F(PhysicsComponents, DisablingOnlyTheColliderEndsItsContacts) {
  auto& zone = object("Zone", {0, 0, 0});
  auto& trigger = box(zone, {4, 4, 4}, true);
  auto& zoneLog = zone.addComponent<HookLog>();
  auto& crate = object("Crate", {0, 0, 0});
  crate.addComponent<Rigidbody>().isKinematic = true;
  auto& crateBox = box(crate, {1, 1, 1});
  frames(3);
  ASSERT_EQ(zoneLog.lines, std::vector<std::string>{"trigger enter Crate"});
  crateBox.setEnabled(false);
  EXPECT_EQ(zoneLog.lines.back(), "trigger exit Crate");
  frames(3);
  crateBox.setEnabled(true);
  trigger.setEnabled(false);
  frames(3);
  EXPECT_EQ(zoneLog.lines.size(), 2u);  // the disabled trigger reports nothing
}

TEST_F(PhysicsComponents, SettingsChangedWhileDisabledApplyWhenReEnabled) {
  auto& zone = object("Zone", {0, 0, 0});
  auto& volume = box(zone, {4, 4, 4});  // solid at first
  auto& zoneLog = zone.addComponent<HookLog>();
  frames(2);
  volume.setEnabled(false);
  volume.isTrigger = true;  // changed while off
  volume.setEnabled(true);
  auto& crate = object("Crate", {0, 0, 0});
  crate.addComponent<Rigidbody>().isKinematic = true;
  box(crate, {1, 1, 1});
  frames(3);
  EXPECT_EQ(zoneLog.lines, std::vector<std::string>{"trigger enter Crate"});
}

TEST_F(PhysicsComponents, StaticTriggerIgnoresStaticColliders) {
  auto& zone = object("Zone", {0, 0, 0});
  box(zone, {4, 4, 4}, true);
  auto& zoneLog = zone.addComponent<HookLog>();
  auto& wall = object("Wall", {0, 0, 0});
  box(wall, {1, 1, 1});
  frames(10);
  EXPECT_TRUE(zoneLog.lines.empty());
}

TEST_F(PhysicsComponents, FallingBodyCollidesAndItsPoseReachesTheTransform) {
  auto& ground = object("Ground", {0, -0.5f, 0});
  box(ground, {50, 1, 50});
  auto& groundLog = ground.addComponent<HookLog>();
  auto& crate = object("Crate", {0, 3, 0});
  auto& rb = crate.addComponent<Rigidbody>();
  rb.mass = 10;
  box(crate, {1, 1, 1});
  auto& crateLog = crate.addComponent<HookLog>();
  frames(120);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  ASSERT_EQ(crateLog.collisions.size(), 1u);
  const Collision& hit = crateLog.collisions[0];
  EXPECT_EQ(hit.gameObject.get(), &ground);
  EXPECT_EQ(hit.rigidbody.get(), nullptr);
  EXPECT_LT(hit.relativeVelocity.y, -6.0f);  // fell 2.5 m
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_GT(hit.contacts[0].normal.y, 0.99f);
  EXPECT_EQ(hit.contacts[0].thisCollider.get(), crate.getComponent<Collider>());
  ASSERT_EQ(groundLog.collisions.size(), 1u);
  EXPECT_EQ(groundLog.collisions[0].rigidbody.get(), &rb);
  EXPECT_GT(groundLog.collisions[0].relativeVelocity.y, 6.0f);
  EXPECT_LT(groundLog.collisions[0].contacts[0].normal.y, -0.99f);
  EXPECT_GT(crateLog.stays, 50);

  // Game code moving the transform teleports the body.
  crate.transform().setPosition({5, 2, 0});
  frames(2);  // at least one physics step
  EXPECT_NEAR(crate.transform().position().x, 5.0f, 1e-4f);
  EXPECT_EQ(crateLog.lines.back(), "collision exit Ground");
}

TEST_F(PhysicsComponents, FieldChangesReachTheBody) {
  auto& crate = object("Crate", {0, 10, 0});
  auto& rb = crate.addComponent<Rigidbody>();
  box(crate, {1, 1, 1});
  rb.isKinematic = true;
  frames(30);
  EXPECT_EQ(crate.transform().position().y, 10.0f);
  rb.isKinematic = false;
  rb.constraints = RigidbodyConstraints::FreezePositionY;
  rb.addForce({0, 0, 3}, ForceMode::VelocityChange);
  frames(30);
  EXPECT_EQ(crate.transform().position().y, 10.0f);
  EXPECT_GT(crate.transform().position().z, 1.0f);
  rb.constraints = RigidbodyConstraints::None;
  rb.useGravity = false;
  rb.setVelocity({0, 0, 0});
  frames(30);
  EXPECT_NEAR(crate.transform().position().y, 10.0f, 1e-4f);
  rb.useGravity = true;
  frames(30);
  EXPECT_LT(crate.transform().position().y, 9.0f);
}

TEST_F(PhysicsComponents, KinematicBodyRidesOnItsParentAndPushes) {
  auto& ground = object("Ground", {0, -0.5f, 0});
  box(ground, {50, 1, 50});
  auto& truck = object("Truck", {0, 0, 0});
  auto& car = object("Car", {0, 1.0f, 0}, &truck);
  car.addComponent<Rigidbody>().isKinematic = true;
  box(car, {2, 1, 4});
  auto& crate = object("Crate", {0, 0.5f, 3.2f});
  crate.addComponent<Rigidbody>();
  box(crate, {1, 1, 1});
  frames(10);
  for (int i = 0; i < 60; ++i) {
    truck.transform().translate({0, 0, 0.05f});
    engine.frame(kFrame);
  }
  EXPECT_NEAR(car.transform().position().z, 3.0f, 1e-4f);
  EXPECT_NEAR(car.transform().position().y, 1.0f, 1e-4f);
  EXPECT_GT(crate.transform().position().z, 5.4f);  // pushed ahead of the car
}

TEST_F(PhysicsComponents, CollidersJoinABodyThatComesLaterAndMoveWithIt) {
  auto& cart = object("Cart", {0, 5, 0});
  auto& part = object("Part", {1, 5, 0}, &cart);
  box(part, {1, 1, 1});
  frames(2);
  EXPECT_EQ(part.getComponent<Collider>()->attachedRigidbody(), nullptr);
  auto& rb = cart.addComponent<Rigidbody>();
  EXPECT_EQ(part.getComponent<Collider>()->attachedRigidbody(), &rb);
  EXPECT_NEAR(rb.centerOfMass().x, 1.0f, 1e-5f);
  frames(30);
  // Falling together: the part's collider is where the part is.
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(part.transform().position() + Vec3(0, 5, 0), {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), &part);
  EXPECT_EQ(hit.rigidbody.get(), &rb);
  EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
  // Removed from under the body, it stays where it was, static.
  part.transform().setParent(nullptr);
  frames(2);
  EXPECT_EQ(part.getComponent<Collider>()->attachedRigidbody(), nullptr);
}

// Retagging a vehicle retags the solid parts that followed its tag, and
// nothing else: not its sensor volumes, not a part tagged on purpose, not a
// trailer with a body (and parts) of its own.
TEST_F(PhysicsComponents, TaggingABodyTagsItsSolidPartsWithIt) {
  auto& truck = object("Truck", {0, 1, 0});
  truck.setTag("Truck");
  truck.addComponent<Rigidbody>();
  auto tagged = [&](const char* name, const char* tag, GameObject& parent) -> GameObject& {
    auto& o = object(name, {0, 1, 0}, &parent);
    o.setTag(tag);
    return o;
  };
  GameObject& cab = tagged("Cab", "Truck", truck);
  box(cab, {2, 2, 2});
  GameObject& bumper = tagged("Bumper", "Truck", tagged("Frame", "Untagged", truck));  // deeper down
  box(bumper, {2, 0.3f, 0.3f});
  GameObject& sensor = tagged("Sensor", "Truck", truck);
  box(sensor, {4, 4, 4}, true);
  GameObject& crane = tagged("Crane", "craneHook", truck);
  box(crane, {1, 1, 1});
  GameObject& trailer = tagged("Trailer", "Truck", truck);
  trailer.addComponent<Rigidbody>();
  GameObject& rail = tagged("Rail", "Truck", trailer);
  box(rail, {0.2f, 0.5f, 8});
  frames(1);

  tagWithColliders(truck, "Player");
  EXPECT_EQ(truck.tag(), "Player");
  EXPECT_EQ(cab.tag(), "Player");
  EXPECT_EQ(bumper.tag(), "Player");
  EXPECT_EQ(engine.findObject("/Truck/Frame")->tag(), "Untagged");  // no collider of its own
  EXPECT_EQ(sensor.tag(), "Truck");
  EXPECT_EQ(crane.tag(), "craneHook");
  EXPECT_EQ(trailer.tag(), "Truck");
  EXPECT_EQ(rail.tag(), "Truck");

  tagWithColliders(truck, "Untagged");  // parked: its parts go with it
  EXPECT_EQ(cab.tag(), "Untagged");
  EXPECT_EQ(bumper.tag(), "Untagged");
  EXPECT_EQ(crane.tag(), "craneHook");
}

TEST_F(PhysicsComponents, RaycastsFollowLayersByName) {
  engine.setLayerNames(
      {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Player", "Vehicle"});
  const int vehicle = engine.layerIndex("Vehicle");
  auto& wall = object("Wall", {0, 0, 5});
  box(wall, {4, 4, 1});
  auto& car = object("Car", {0, 0, 10});
  car.setLayer(vehicle);
  box(car, {2, 2, 2});
  frames(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject(), &wall);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::getMask({"Vehicle"})));
  EXPECT_EQ(hit.gameObject(), &car);
  EXPECT_FALSE(Physics::linecast({0, 0, 0}, {0, 0, 20}, ~Physics::getMask({"Vehicle", "Default"})));
  // A layer change is seen at the next step.
  wall.setLayer(vehicle);
  frames(2);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::getMask({"Vehicle"})));
  EXPECT_EQ(hit.gameObject(), &wall);
}

TEST_F(PhysicsComponents, RampMeshColliderCarriesABox) {
  auto& ramp = object("Ramp", {0, 1, 0});
  auto& mesh = ramp.addComponent<MeshCollider>();
  mesh.meshShape = MeshColliderShape::Wedge;
  mesh.size = {4, 2, 8};
  frames(2);
  RaycastHit hit;
  // Half way up the slope (z = 0) the surface is at the wedge's middle height.
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  ASSERT_TRUE(Physics::raycast({0, 10, 3.9f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.975f, 1e-3f);
}

// Reads its object's height in late update, where cameras look.
class LateProbe : public Component {
 public:
  float seen = 0;
  void lateUpdate() override { seen = transform().position().y; }
};

TEST_F(PhysicsComponents, InterpolationSmoothsWhatCamerasSeeButNotThePhysics) {
  auto& plain = object("Plain", {0, 50, 0});
  plain.addComponent<Rigidbody>();
  auto& smooth = object("Smooth", {5, 50, 0});
  smooth.addComponent<Rigidbody>().interpolation = RigidbodyInterpolation::Interpolate;
  auto& probe = smooth.addComponent<LateProbe>();
  auto& plainProbe = plain.addComponent<LateProbe>();
  std::vector<float> plainSeen, smoothSeen;
  for (int i = 0; i < 60; ++i) {
    engine.frame(kFrame);
    // After the frame both show the true pose of the same fall.
    ASSERT_EQ(smooth.transform().position().y, plain.transform().position().y) << i;
    plainSeen.push_back(plainProbe.seen);
    smoothSeen.push_back(probe.seen);
  }
  // At 60 frames a second and 50 steps, one frame in six has no step: the
  // true pose stands still there, the shown one keeps moving.
  int plainStills = 0, smoothStills = 0;
  for (std::size_t i = 1; i < plainSeen.size(); ++i) {
    if (plainSeen[i] == plainSeen[i - 1]) ++plainStills;
    if (smoothSeen[i] == smoothSeen[i - 1]) ++smoothStills;
    EXPECT_GE(smoothSeen[i], plain.transform().position().y);  // never ahead of the fall
  }
  EXPECT_GE(plainStills, 9);
  EXPECT_EQ(smoothStills, 0);
}

TEST_F(PhysicsComponents, BadMeshIsALogLineNamingTheObject) {
  LogCapture capture;
  auto& thing = engine.createObject("Broken");
  auto c = std::make_unique<MeshCollider>();
  c->meshShape = MeshColliderShape::Triangles;
  c->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  c->triangles = {0, 1, 5};
  thing.addComponent(std::move(c));
  frames(2);
  EXPECT_TRUE(capture.containsError("MeshCollider on /Broken"));
  EXPECT_TRUE(capture.containsError("out of range"));
}

}  // namespace
}  // namespace at
