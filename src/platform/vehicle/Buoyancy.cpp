/*
 * Each physics step turns the depth of the float points into upward forces, then slows the body by
 * the share of points that are wet. The forces act at the points themselves, so uneven depths also
 * turn the body. The submerged flag is worked out afresh each step and stays false for a missing
 * or kinematic body.
 */
#include "platform/vehicle/Buoyancy.h"

#include <algorithm>

#include "platform/physics/Rigidbody.h"

namespace at {

AT_REGISTER(Buoyancy)

void Buoyancy::describe(Type<Buoyancy>& t) {
  t.field("waterLevel", &Buoyancy::waterLevel)
      .field("floatPoints", &Buoyancy::floatPoints)
      .field("draft", &Buoyancy::draft)
      .field("damping", &Buoyancy::damping)
      .field("waterDrag", &Buoyancy::waterDrag)
      .field("waterAngularDrag", &Buoyancy::waterAngularDrag)
      .op("submerged", &Buoyancy::submerged);
}

void Buoyancy::fixedUpdate() {
  auto* rb = getComponent<Rigidbody>();
  submerged_ = false;
  if (!rb || !rb->body() || rb->isKinematic) return;
  const std::vector<Vec3> origin{Vec3(0.0f)};
  const auto& points = floatPoints.empty() ? origin : floatPoints;
  const float n = static_cast<float>(points.size());
  const float g = 9.81f;
  // For 1200 kg, four points and a draft of 0.8 this is about 3679 N per metre, so all four at 0.8
  // m carry the full 11772 N. The floor of 0.05 keeps a zero draft from dividing by zero.
  const float perMetre = rb->mass * g / (n * std::max(draft, 0.05f));
  const Vec3 at = rb->position();
  const Quat facing = rb->rotation();
  int wet = 0;
  for (const Vec3& local : points) {
    const Vec3 p = at + facing * local;
    const float depth = waterLevel - p.y;
    if (depth <= 0.0f) continue;
    ++wet;
    // Deeper than twice the draft pushes no harder: a sunk point is a sunk point.
    float lift = perMetre * std::min(depth, 2.0f * draft);
    lift -= rb->mass / n * damping * rb->pointVelocity(p).y;
    // Damping can outweigh the lift of a point that rises fast; the floor at zero keeps the water
    // from pulling it down.
    rb->addForceAtPosition(Vec3(0, std::max(lift, 0.0f), 0), p, ForceMode::Force);
  }
  if (wet == 0) return;
  submerged_ = true;
  const float share = static_cast<float>(wet) / n;
  rb->addForce(-rb->velocity() * waterDrag * share, ForceMode::Acceleration);
  rb->addTorque(-rb->angularVelocity() * waterAngularDrag * share, ForceMode::Acceleration);
}

}  // namespace at
