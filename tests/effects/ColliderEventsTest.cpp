// ColliderEvents: the enter and exit events for the tagged collider only.
#include <gtest/gtest.h>

#include "effects/ColliderEvents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

TEST(ColliderEvents, FireForTheTaggedColliderOrItsBodyOnly) {
  at::log::setEcho(false);
  at::Engine engine;
  at::installPlugins(engine);
  auto& zone = engine.createObject("Zone").addComponent<at::ColliderEvents>();
  zone.tagToCheck = "Player";
  int entered = 0, left = 0;
  zone.enterTrig.addListener([&] { ++entered; });
  zone.exitTrig.addListener([&] { ++left; });
  auto& car = engine.createObject("Car");
  car.setTag("Player");
  car.addComponent<at::Rigidbody>();
  auto& hull = engine.createObject("Hull", &car).addComponent<at::BoxCollider>();
  auto& other = engine.createObject("Traffic").addComponent<at::BoxCollider>();
  engine.frame(1.0 / 60);
  at::ColliderEvents::handAnimationCheck = false;
  zone.onTriggerEnter(other);
  zone.onTriggerExit(other);
  EXPECT_EQ(entered + left, 0);
  EXPECT_FALSE(at::ColliderEvents::handAnimationCheck);
  zone.onTriggerEnter(hull);  // the hull's body carries the tag
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(at::ColliderEvents::handAnimationCheck);
  zone.onTriggerExit(hull);
  EXPECT_EQ(left, 1);
  at::log::setEcho(true);
}

}  // namespace
