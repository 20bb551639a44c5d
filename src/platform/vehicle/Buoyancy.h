#pragma once
// Keeps a body afloat: each float point below the water level pushes up in
// proportion to its depth (all points together carry the body's weight at
// `draft` metres), with damping, and water drag slows the body while any
// point is in the water.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Buoyancy : public Component {
  AT_COMPONENT(Buoyancy, Component)
 public:
  static void describe(Type<Buoyancy>& t);

  float waterLevel = 0.0f;        // world height of the surface
  std::vector<Vec3> floatPoints;  // in the object's frame; its origin when empty
  float draft = 0.8f;
  float damping = 1.5f;           // of the points' vertical motion, 1/s
  float waterDrag = 0.6f;         // 1/s
  float waterAngularDrag = 1.2f;  // 1/s

  // Whether some float point was under water at the last physics step.
  bool submerged() const { return submerged_; }

  void fixedUpdate() override;

 private:
  bool submerged_ = false;
};

}  // namespace at
