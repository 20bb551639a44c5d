#pragma once
// Plain value types shared by the physics backend and its users. Axes follow
// the engine: x right, y up, z forward; lengths in metres, masses in kg.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <vector>

namespace at::phys {

using BodyId = std::uint32_t;
using ColliderId = std::uint32_t;
inline constexpr std::uint32_t kNoId = 0;

// An application value stored on bodies and colliders and copied into events,
// so that the owner can find its way back without the backend knowing it.
using UserData = std::uintptr_t;

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  glm::vec3 transformPoint(const glm::vec3& p) const { return position + rotation * p; }
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const {
    return glm::inverse(rotation) * (p - position);
  }
  Pose operator*(const Pose& local) const {
    return {transformPoint(local.position), glm::normalize(rotation * local.rotation)};
  }
  Pose inverse() const {
    glm::quat inv = glm::inverse(rotation);
    return {inv * -position, inv};
  }
};

// How addForce / addTorque read their argument.
enum class ForceMode {
  Force,           // N, spread over the coming step, mass-dependent
  Acceleration,    // m/s^2, spread over the coming step, ignores mass
  Impulse,         // N*s, applied at once, mass-dependent
  VelocityChange,  // m/s, applied at once, ignores mass
};

// Frozen axes of a rigid body, per world axis.
enum Constraints : std::uint32_t {
  FreezeNone = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

// Whether scene queries report trigger colliders.
enum class QueryTriggers { Collide, Ignore };

struct RayHit {
  ColliderId collider = kNoId;
  BodyId body = kNoId;  // kNoId for a static collider
  UserData colliderUser = 0;
  UserData bodyUser = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};   // from side b towards side a
  float separation = 0.0f;  // negative while penetrating
};

enum class EventKind {
  TriggerEnter,
  TriggerStay,
  TriggerExit,
  CollisionEnter,
  CollisionStay,
  CollisionExit,
};

inline bool isTriggerEvent(EventKind k) {
  return k == EventKind::TriggerEnter || k == EventKind::TriggerStay || k == EventKind::TriggerExit;
}

// One side of a contact pair, captured when the event was made: the ids may
// already name destroyed objects by the time the event is read.
struct ContactSide {
  ColliderId collider = kNoId;
  BodyId body = kNoId;
  UserData colliderUser = 0;
  UserData bodyUser = 0;
  bool isTrigger = false;
};

// A trigger or collision event between two colliders. For collisions the
// contact points and velocities are given as seen from side a; flipped()
// gives the same event as seen from side b.
struct ContactEvent {
  EventKind kind = EventKind::TriggerEnter;
  ContactSide a;
  ContactSide b;
  std::vector<ContactPoint> contacts;
  glm::vec3 relativeVelocity{0.0f};  // velocity of a minus that of b, before the step
  glm::vec3 impulse{0.0f};           // total impulse the step applied on a

  ContactEvent flipped() const {
    ContactEvent e{kind, b, a, contacts, -relativeVelocity, -impulse};
    for (auto& c : e.contacts) c.normal = -c.normal;
    return e;
  }
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace at::phys
