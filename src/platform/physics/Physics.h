#pragma once
// The physics system of an engine and the scene queries game code uses.
//
// Each fixed step (after the components' fixed updates) the system carries
// transform changes made by game code over to the bodies and colliders,
// advances the world one step, writes the dynamic bodies' poses back to their
// transforms, and calls the trigger and collision hooks:
//   onTriggerEnter / Stay / Exit(other collider) and
//   onCollisionEnter / Stay / Exit(collision)
// on the enabled components of each collider's object and, when different, of
// the object that carries its rigid body. Stay comes every step while the
// contact lasts. A collider that is disabled, or whose object is deactivated
// or destroyed, ends its contacts at once: the other sides get their exit
// hooks right then.
//
// Queries see the colliders as they were at the last step (or the last
// syncTransforms()).
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/System.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/World.h"

namespace at {

class Engine;

// Layers ray casts see unless told otherwise: all but "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = static_cast<int>(phys::kDefaultRaycastLayers);
inline constexpr int kAllLayers = -1;

AT_ENUM_CLASS(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

struct RaycastHit {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;

  // The hit collider's object, or null when it is gone.
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

class PhysicsSystem : public System {
 public:
  // The engine's physics; installed on first use.
  static PhysicsSystem& of(Engine& e);
  explicit PhysicsSystem(Engine& e);
  ~PhysicsSystem() override;

  phys::World& world() { return *world_; }
  const phys::World& world() const { return *world_; }

  // Whether ray casts report triggers when asked with UseGlobal.
  bool queriesHitTriggers = true;

  // Carries transform and field changes over without stepping.
  void syncTransforms();

  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                    QueryTriggerInteraction triggers) const;
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                     QueryTriggerInteraction triggers) const;
  std::optional<RaycastHit> linecast(Vec3 from, Vec3 to, int layerMask,
                                     QueryTriggerInteraction triggers) const;

  // Calls the hooks of the events waiting in the world (backend use: the
  // components call it when they end contacts).
  void deliverEvents();

  SystemOrder order() const override { return SystemOrder::Physics; }
  const char* systemName() const override { return "physics"; }
  void physicsStep(double dt) override;
  void update() override;
  void endFrame() override;
  void onReparented(GameObject& obj) override;

 private:
  friend class Rigidbody;
  friend class Collider;

  void add(Rigidbody* rb);
  void remove(Rigidbody* rb);
  void add(Collider* c);
  void remove(Collider* c);
  // Has the collider look at its fields, pose and body before the next step.
  void queueSync(Collider* c, bool findBody);
  Collider* colliderOf(phys::ColliderId id) const;
  const std::vector<Rigidbody*>& bodiesParentsFirst() const;
  void deliver(const phys::ContactEvent& e);
  std::optional<RaycastHit> toHit(const phys::RayHit& h) const;
  phys::QueryTriggers triggersFor(QueryTriggerInteraction q) const;

  Engine& engine_;
  std::unique_ptr<phys::World> world_;
  std::vector<Rigidbody*> bodies_;
  // bodies_ parents first, asked for twice a frame: made again only when a
  // body comes or goes or the hierarchy changes.
  mutable std::vector<Rigidbody*> parentsFirst_;
  mutable unsigned long parentsFirstEpoch_ = 0;
  mutable bool parentsFirstKnown_ = false;
  std::vector<Collider*> colliders_;  // enabled ones, in the order they joined
  std::uint64_t joined_ = 0;
  // The enabled colliders of each object, for the objects whose pose or
  // layer changed (ChangeWatch::Physics), and the colliders to sync.
  std::unordered_map<const GameObject*, std::vector<Collider*>> byObject_;
  std::vector<Collider*> syncQueue_;
  std::unordered_map<phys::ColliderId, Ref<Collider>> byId_;
  bool delivering_ = false;
};

// Static access to the current engine's physics, in the game's own terms.
struct Physics {
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> raycastAll(
      Vec3 origin, Vec3 direction, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool linecast(Vec3 from, Vec3 to, int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Needs both colliders active; otherwise a log line.
  static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  static void ignoreLayerCollision(int a, int b, bool ignore = true);
  static bool getIgnoreLayerCollision(int a, int b);
  static Vec3 gravity();
  static void setGravity(Vec3 g);
  static void syncTransforms();

  // Layer numbers and masks by the content's layer names; an unknown name is
  // -1 (and adds nothing to a mask).
  static int nameToLayer(std::string_view name);
  static int getMask(std::initializer_list<std::string_view> names);
};

}  // namespace at
