#pragma once
// The physics tests' fixture and the contact-event helpers.
#include <gtest/gtest.h>

#include <vector>

#include "support/PhysicsScene.h"

namespace at::phys::test {

using testsupport::at;
using testsupport::carDesc;
using testsupport::trailerDesc;
using testsupport::truckDesc;

// A test over a world of its own (see support/PhysicsScene.h).
class PhysicsTest : public ::testing::Test, public testsupport::PhysicsScene {};
using VehicleTest = PhysicsTest;
using Rig = testsupport::PhysicsScene::Rig;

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
  return e.a.collider == self.id() ? e : e.flipped();
}

}  // namespace at::phys::test
