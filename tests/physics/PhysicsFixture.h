/*
 * Builds bodies and box colliders inside one physics world and steps that world on request. The
 * factory methods fill a descriptor, keep the new object in a vector of unique pointers and return
 * a reference, which survives later growth of the vector because the object itself lives on the
 * heap. The free functions below the class match contact events without caring which collider was
 * recorded as side a.
 */
#pragma once
// A small world to build test scenes in: it owns what it makes and tears it
// down before the world goes.
#include "platform/physics/bullet/Body.h"
#include "platform/physics/bullet/Collider.h"
#include "platform/physics/bullet/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace at::phys::test {

inline Pose at(glm::vec3 p) { return Pose{p, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}; }

class PhysicsTest : public ::testing::Test {
 protected:
  ~PhysicsTest() override {
    // An attached collider is destroyed before the body it was attached to.
    colliders_.clear();
    bodies_.clear();
  }

  Body& body(glm::vec3 position, float mass = 1.0f, bool kinematic = false, bool gravity = true) {
    BodyDesc d;
    d.pose = at(position);
    d.mass = mass;
    d.isKinematic = kinematic;
    d.useGravity = gravity;
    bodies_.push_back(std::make_unique<Body>(world, d));
    return *bodies_.back();
  }

  Collider& staticBox(glm::vec3 position, glm::vec3 size, bool trigger = false, int layer = 0) {
    ColliderDesc d;
    d.shape = Shape::box(size);
    d.pose = at(position);
    d.isTrigger = trigger;
    d.layer = layer;
    colliders_.push_back(std::make_unique<Collider>(world, d));
    return *colliders_.back();
  }

  Collider& attachedBox(Body& b, glm::vec3 size, glm::vec3 offset = glm::vec3(0.0f), bool trigger = false,
                        int layer = 0) {
    // The descriptor's pose stays at its default; the offset goes to attach instead, as a pose
    // relative to the body.
    ColliderDesc d;
    d.shape = Shape::box(size);
    d.isTrigger = trigger;
    d.layer = layer;
    colliders_.push_back(std::make_unique<Collider>(world, d));
    colliders_.back()->attach(b, at(offset));
    return *colliders_.back();
  }

  // The box is 1 thick and centred 0.5 below y, so its top face lies at y: the default spans -1 to
  // 0.
  Collider& ground(float y = 0.0f) { return staticBox({0.0f, y - 0.5f, 0.0f}, {4000.0f, 1.0f, 4000.0f}); }

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step();
  }

  // Matches by address, so an object this fixture did not make is ignored. The caller's reference
  // dangles afterwards.
  void destroy(const Collider& c) {
    std::erase_if(colliders_, [&](const auto& p) { return p.get() == &c; });
  }
  void destroy(const Body& b) {
    std::erase_if(bodies_, [&](const auto& p) { return p.get() == &b; });
  }

  World world;

 private:
  std::vector<std::unique_ptr<Body>> bodies_;
  std::vector<std::unique_ptr<Collider>> colliders_;
};

inline bool between(const ContactEvent& e, const Collider& x, const Collider& y) {
  return (e.a.collider == x.id() && e.b.collider == y.id()) ||
         (e.a.collider == y.id() && e.b.collider == x.id());
}

// Events of one kind between two colliders (either way round).
inline int countEvents(const std::vector<ContactEvent>& events, EventKind kind, const Collider& x,
                       const Collider& y) {
  int n = 0;
  for (const auto& e : events) {
    if (between(e, x, y) && e.kind == kind) ++n;
  }
  return n;
}

// The event as seen from collider `self`.
inline ContactEvent seenFrom(const ContactEvent& e, const Collider& self) {
  // Flips whenever self is not side a, without checking side b, so pass only events that involve
  // self.
  return e.a.collider == self.id() ? e : e.flipped();
}

}  // namespace at::phys::test
