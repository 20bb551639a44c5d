// ColliderEvents: the enter and exit events for the tagged collider only.
#include <gtest/gtest.h>

#include "effects/ColliderEvents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Calls the trigger handlers of a ColliderEvents zone directly with two colliders whose own tag
// disagrees with that of their body, and counts the events. The collider's own tag has to decide:
// the untagged hull under the Player car stays silent, while the Player bumper under the untagged
// cart fires both events. Log echo is off for the run and back on at the end.
TEST(ColliderEvents, FireForTheTaggedColliderOnly) {
  at::log::setEcho(false);
  at::Engine engine;
  at::installPlugins(engine);
  auto& zone = engine.createObject("Zone").addComponent<at::ColliderEvents>();
  zone.tagToCheck = "Player";
  int entered = 0, left = 0;
  zone.enterTrig.addListener([&] { ++entered; });
  zone.exitTrig.addListener([&] { ++left; });
  // An untagged hull under the tagged body, a tagged bumper under an untagged one.
  auto& car = engine.createObject("Car");
  car.setTag("Player");
  car.addComponent<at::Rigidbody>();
  auto& hull = engine.createObject("Hull", &car).addComponent<at::BoxCollider>();
  auto& cart = engine.createObject("Cart");
  cart.addComponent<at::Rigidbody>();
  auto& bumperObject = engine.createObject("Bumper", &cart);
  bumperObject.setTag("Player");
  auto& bumper = bumperObject.addComponent<at::BoxCollider>();
  engine.frame(1.0 / 60);
  // The flag is static and outlives any one zone, so it is cleared here; otherwise a leftover true
  // would fail the check after the hull.
  at::ColliderEvents::handAnimationCheck = false;
  zone.onTriggerEnter(hull);
  zone.onTriggerExit(hull);
  EXPECT_EQ(entered + left, 0);
  EXPECT_FALSE(at::ColliderEvents::handAnimationCheck);
  zone.onTriggerEnter(bumper);
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(at::ColliderEvents::handAnimationCheck);
  zone.onTriggerExit(bumper);
  EXPECT_EQ(left, 1);
  at::log::setEcho(true);
}

}  // namespace
