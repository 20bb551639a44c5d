// The vehicle templates of the game's content: each one loads, settles on its
// wheels (or floats), and drives the way its numbers say.
#include "VehicleFixture.h"

#include <cmath>

#include "platform/content/ContentLibrary.h"
#include "platform/vehicle/Buoyancy.h"
#include "platform/vehicle/TrailerHitch.h"

namespace at::vehicletest {
namespace {

class TemplateTest : public VehicleScene {
 protected:
  // Layer names go in before a test spawns anything, because the vehicles are checked against
  // engine.layerIndex("Vehicle"). The same library then becomes the scene source that findTemplate
  // and instantiate draw on.
  TemplateTest() {
    library = std::make_shared<ContentLibrary>(AT_VEHICLE_TEST_CONTENT);
    engine.setLayerNames(library->layers());
    engine.setSceneSource(library);
  }

  // Throws instead of returning null, so callers can hold a reference, and a template that does
  // not build fails the test with its name in the message. The identity rotation leaves the
  // vehicle facing +z.
  GameObject& spawn(const std::string& name, Vec3 at) {
    TemplateRef t = engine.findTemplate(name);
    GameObject* go = engine.instantiate(t, at, kIdentity);
    if (!go) throw std::runtime_error("template " + name + " did not build");
    return *go;
  }

  // The y part of the unit up vector is the cosine of the lean: 1 is level, 0.995 about 5.7
  // degrees, 0.98 about 11.5 and 0.97 about 14.
  static float upright(const GameObject& go) { return go.transform().up().y; }

  std::shared_ptr<ContentLibrary> library;
};

TEST_F(TemplateTest, LandVehiclesSettleAndDrive) {
  struct Case {
    const char* name;
    float topSpeed;
    float speedAfter6s;  // at least
  };
  const Case cases[] = {
      {"vehicles/car", 100, 45},           {"vehicles/army_truck", 80, 25},
      {"vehicles/cab_over_truck", 88, 27}, {"vehicles/bonneted_truck", 96, 30},
      {"vehicles/mobile_crane", 50, 25},   {"vehicles/forklift", 20, 15},
      {"vehicles/excavator", 10, 8},       {"vehicles/bulldozer", 10, 8},
  };
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& go = spawn(c.name, {x, 0.1f, 0});
    x += 30;
    auto* v = go.getComponent<VehicleController>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(go.layer(), engine.layerIndex("Vehicle"));
    EXPECT_FALSE(v->canControl);  // parked until the game hands it over
    seconds(1.5);
    for (int i = 0; i < static_cast<int>(v->wheels.size()); ++i) EXPECT_TRUE(v->wheelGrounded(i)) << i;
    EXPECT_GT(upright(go), 0.995f);
    EXPECT_LT(v->speed(), 0.5f);
    v->throttleInput = 1.0f;
    float fastest = 0;
    // 360 frames at 60 a second are the 6 s of speedAfter6s. The peak is kept as well, since a
    // brief overshoot of the top speed would not show in the final reading.
    for (int i = 0; i < 360; ++i) {
      engine.frame(kFrame);
      fastest = std::max(fastest, v->speed());
    }
    EXPECT_GT(v->speed(), c.speedAfter6s);
    EXPECT_LT(fastest, c.topSpeed + 2.0f);
    EXPECT_GT(upright(go), 0.98f);
    // x has already moved on to the next lane, so x - 30 is where this vehicle was spawned: 0 for
    // the first, 30 for the second.
    EXPECT_LT(std::abs(go.transform().position().x - (x - 30)), 1.0f);  // ran straight
    v->throttleInput = 0.0f;
    v->handbrakeInput = 1.0f;
    seconds(8);
    EXPECT_LT(v->speed(), 0.5f);
    engine.destroy(&go);
    frames(1);
  }
}

TEST_F(TemplateTest, TruckPullsItsTrailerRoundAFullTurn) {
  GameObject& truck = spawn("vehicles/army_truck", {0, 0.1f, 0});
  auto* v = truck.getComponent<VehicleController>();
  GameObject* trailer =
      truck.transform().find("CarCarrier") ? &truck.transform().find("CarCarrier")->gameObject() : nullptr;
  ASSERT_NE(trailer, nullptr);
  auto* hitch = trailer->getComponent<TrailerHitch>();
  ASSERT_NE(hitch, nullptr);
  seconds(1.5);
  ASSERT_TRUE(hitch->coupled());
  EXPECT_GT(upright(*trailer), 0.995f);
  EXPECT_NEAR(trailer->transform().position().y, 1.45f, 0.15f);
  float turned = 0, last = truck.transform().eulerAngles().y, lowest = 1, widest = 0;
  int frames = 0;
  // The frame cap gives the turn one minute of simulated time, so a truck that gets stuck fails
  // the check on turned instead of looping forever.
  while (turned < 360.0f && frames < 60 * 60) {
    // Holds about 18 with one signed error: at 16 the throttle is 0.4 and the brake 0, at 20 the
    // throttle is 0 and the brake 0.4. From 5 off, the pedal in use is fully down.
    float error = 18.0f - v->speed();
    v->throttleInput = std::clamp(error * 0.2f, 0.0f, 1.0f);
    v->brakeInput = std::clamp(-error * 0.2f, 0.0f, 1.0f);
    v->steerInput = 0.8f;
    engine.frame(kFrame);
    ++frames;
    float yaw = truck.transform().eulerAngles().y;
    // Adds up per-frame steps because the yaw wraps: going from 359 to 1 gives -358, which
    // wrapAngle turns into 2, so the sum can reach 360.
    turned += wrapAngle(yaw - last);
    last = yaw;
    lowest = std::min({lowest, upright(*trailer), upright(truck)});
    widest = std::max(widest, std::abs(hitch->articulation()));
  }
  EXPECT_GE(turned, 360.0f);
  EXPECT_GT(lowest, 0.97f);
  EXPECT_LT(hitch->articulation(), -5.0f);  // the trailer trails inside the turn
  EXPECT_LT(widest, 60.0f);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(hitch->wheelGrounded(i));
  // Still on the fifth wheel.
  Vec3 fifth = truck.transform().position() + truck.transform().rotation() * Vec3(0, 1.45f, -1.85f);
  // The hitch point is worked out in the truck's own axes, so the 5 cm tolerance applies at
  // whatever heading the loop ended.
  EXPECT_LT(glm::length(trailer->transform().position() - fifth), 0.05f);
}

TEST_F(TemplateTest, CarDrivesUpTheTrailerRampOntoTheLowerDeck) {
  GameObject& truck = spawn("vehicles/army_truck", {0, 0.1f, 0});
  GameObject& trailer = truck.transform().find("CarCarrier")->gameObject();
  trailer.transform().find("RampLower")->gameObject().setActive(true);
  // Both bodies are made kinematic, as the trailer has a Rigidbody of its own; the car's weight
  // and wheel forces then cannot shift the ramp under it.
  truck.getComponent<Rigidbody>()->isKinematic = true;
  trailer.getComponent<Rigidbody>()->isKinematic = true;
  // Behind the trailer, facing its tail.
  GameObject& car = spawn("vehicles/car", {0, 0.1f, -25});
  auto* v = car.getComponent<VehicleController>();
  seconds(1);
  bool onDeck = false;
  for (int i = 0; i < 60 * 20 && !onDeck; ++i) {
    // Throttle only: it is full until the car is within about 3.3 of the target 8, then eases off,
    // down to 0.6 at a speed of 6.
    float error = 8.0f - v->speed();
    v->throttleInput = std::clamp(error * 0.3f, 0.0f, 1.0f);
    engine.frame(kFrame);
    onDeck = car.transform().position().z > -9.0f;
  }
  ASSERT_TRUE(onDeck);
  v->throttleInput = 0.0f;
  v->handbrakeInput = 1.0f;
  seconds(3);
  // On the lower deck, whose top is 1.7 m up.
  EXPECT_NEAR(car.transform().position().y, 1.7f, 0.1f);
  EXPECT_GT(car.transform().position().z, -12.0f);
  EXPECT_LT(v->speed(), 0.3f);
  EXPECT_GT(upright(car), 0.99f);
}

TEST_F(TemplateTest, ShipFloatsAndSteers) {
  // Far from the ground: open water.
  GameObject& ship = spawn("vehicles/ship", {5000, 0.5f, 0});
  auto* v = ship.getComponent<VehicleController>();
  auto* floats = ship.getComponent<Buoyancy>();
  ASSERT_NE(floats, nullptr);
  seconds(10);
  EXPECT_TRUE(floats->submerged());
  EXPECT_NEAR(ship.transform().position().y, 0.0f, 0.15f);
  EXPECT_GT(upright(ship), 0.995f);
  v->throttleInput = 1.0f;
  seconds(30);
  EXPECT_GT(v->speed(), 22.0f);
  EXPECT_LT(v->speed(), 32.0f);
  EXPECT_GT(ship.transform().position().z, 100.0f);
  v->steerInput = 1.0f;
  float before = ship.transform().eulerAngles().y;
  seconds(10);
  EXPECT_GT(wrapAngle(ship.transform().eulerAngles().y - before), 20.0f);  // to the right
  EXPECT_GT(upright(ship), 0.97f);
}

TEST_F(TemplateTest, ParkedCarOnTheDeckRidesWithTheTruck) {
  GameObject& truck = spawn("vehicles/army_truck", {0, 0.1f, 0});
  GameObject& trailer = truck.transform().find("CarCarrier")->gameObject();
  GameObject& car = spawn("vehicles/car", {0, 0, 0});
  // Parked the way the game parks a car: kinematic, under the trailer.
  car.getComponent<Rigidbody>()->isKinematic = true;
  car.getComponent<VehicleController>()->setEnabled(false);
  // Parent first, then local position: the coordinates are meant in the trailer's axes, 6 m behind
  // its origin.
  car.transform().setParent(&trailer.transform(), false);
  car.transform().setLocalPosition({0, 0.25f, -6.0f});
  seconds(1.5);
  auto* v = truck.getComponent<VehicleController>();
  v->throttleInput = 1.0f;
  seconds(5);
  EXPECT_GT(v->speed(), 20.0f);
  // Measured in the trailer's axes, the truck's travel drops out and only slip of the car on the
  // deck is left.
  const Vec3 local = trailer.transform().inverseTransformPoint(car.transform().position());
  EXPECT_NEAR(local.z, -6.0f, 0.01f);
  EXPECT_NEAR(local.y, 0.25f, 0.01f);
  EXPECT_GT(upright(trailer), 0.99f);
}

}  // namespace
}  // namespace at::vehicletest
