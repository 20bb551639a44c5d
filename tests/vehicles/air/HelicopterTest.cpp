// The scenery helicopter climbs and descends along its own up axis at fixed
// speeds while its flags are set.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/Frames.h"
#include "vehicles/air/HelicopterFlying.h"

namespace helicoptertest {
namespace {

using namespace at;

TEST(Helicopter, ClimbsThreeAndDescendsTwoUnitsASecondAlongItsOwnUp) {
  struct Case {
    bool up, down;
    float perSecond;
  };
  for (const Case& c :
       {Case{true, false, 3}, Case{false, true, -2}, Case{true, true, 1}, Case{false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "up " << c.up << " down " << c.down);
    Engine engine;
    GameObject& heli = engine.createObject("Helicopter");
    // Banked 30 degrees: it climbs along its tilted up axis.
    heli.transform().setPositionAndRotation(Vec3(0, 50, 0), quatFromEuler(Vec3(0, 0, 30)));
    auto& flying = heli.addComponent<HelicopterFlying>();
    flying.setFlyingUp(c.up);
    flying.setFlyingDown(c.down);
    testsupport::runFor(engine, 2);
    const Vec3 moved = heli.transform().position() - Vec3(0, 50, 0);
    const Vec3 expected = heli.transform().up() * (2.0f * c.perSecond);
    EXPECT_NEAR(moved.x, expected.x, 0.05f);
    EXPECT_NEAR(moved.y, expected.y, 0.05f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace helicoptertest
