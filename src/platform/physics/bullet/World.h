#pragma once
// The physics world on Bullet. step() advances exactly one fixed step and then
// compares the overlaps found with those of the step before, which yields the
// trigger and collision enter / stay / exit events. Events wait in a queue
// until taken; disabling or destroying a collider queues its exit events at
// once, so they are taken with the next batch.
#include "platform/physics/bullet/Layers.h"
#include "platform/physics/bullet/Types.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btOverlapFilterCallback;

namespace at::phys {

class Body;
class Collider;

class World {
 public:
  static constexpr float kDefaultStep = 0.02f;

  explicit World(float fixedStep = kDefaultStep);
  // Bodies and colliders must be destroyed before their world.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  float fixedStep() const { return step_; }
  // Non-positive or non-finite values are ignored.
  void setFixedStep(float seconds);

  glm::vec3 gravity() const { return gravity_; }
  void setGravity(glm::vec3 g);

  // Surfaces closer than this count as touching for collision events.
  float contactOffset() const { return contactOffset_; }
  void setContactOffset(float metres) { contactOffset_ = metres; }

  const CollisionMatrix& collisionMatrix() const { return matrix_; }
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const { return matrix_.collides(a, b); }

  // Two colliders that ignore each other neither touch nor report.
  void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
  bool isIgnoring(const Collider& a, const Collider& b) const;

  // One fixed step, then the contact events of that step are queued.
  void step();
  std::uint64_t stepCount() const { return steps_; }
  double simulatedTime() const { return simulatedTime_; }

  std::vector<ContactEvent> takeEvents();
  const std::vector<ContactEvent>& pendingEvents() const { return events_; }

  // The nearest hit along a ray, of colliders on the layers of `mask`.
  std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                LayerMask mask = kDefaultRaycastLayers,
                                QueryTriggers triggers = QueryTriggers::Collide) const;
  // Every hit along a ray, nearest first.
  std::vector<RayHit> raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                 LayerMask mask = kDefaultRaycastLayers,
                                 QueryTriggers triggers = QueryTriggers::Collide) const;
  // The nearest hit between two points.
  std::optional<RayHit> linecast(glm::vec3 from, glm::vec3 to, LayerMask mask = kDefaultRaycastLayers,
                                 QueryTriggers triggers = QueryTriggers::Collide) const;

  Body* findBody(BodyId id) const;
  Collider* findCollider(ColliderId id) const;

  // Backend use.
  btDiscreteDynamicsWorld* bt() const { return dynamics_.get(); }
  // Whether two colliders may touch (layers, ignore list, body rules).
  bool pairAllowed(const Collider& a, const Collider& b) const;
  // Ray casts that also pass over one body and everything attached to it.
  std::optional<RayHit> raycastExcluding(glm::vec3 from, glm::vec3 to, LayerMask mask, QueryTriggers triggers,
                                         const Body* exclude) const;

 private:
  friend class Body;
  friend class Collider;
  friend struct WorldAccess;

  struct PairRecord {
    EventKind kind;  // TriggerStay or CollisionStay
    ContactSide a;
    ContactSide b;
    std::vector<ContactPoint> contacts;        // touching at the end of the step
    std::vector<ContactPoint> solverContacts;  // pushed apart during the step
    glm::vec3 relativeVelocity{0.0f};
    glm::vec3 impulse{0.0f};
  };

  BodyId registerBody(Body* b);
  void unregisterBody(Body* b);
  ColliderId registerCollider(Collider* c);
  void unregisterCollider(Collider* c);
  // Queues exit events for every contact of the collider and forgets them.
  void endContacts(ColliderId id);
  // Adds the contacts now in Bullet's manifolds to next_: those the solver
  // acted on (during the step) or those touching (after it).
  void gatherContacts(bool solverPass);
  void trackContacts();
  // Drops cached contacts of an object so that filters are asked again.
  void refilter(btCollisionObject* object);
  void refilterAll();
  void castRay(glm::vec3 from, glm::vec3 to, LayerMask mask, QueryTriggers triggers, const Body* exclude,
               std::vector<RayHit>& hits, bool all) const;
  float linearDampingFor(float drag) const;
  // Something moved or changed outside a step: contacts must be found anew.
  void touch() { moved_ = true; }

  float step_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  float contactOffset_ = 0.01f;
  CollisionMatrix matrix_;
  std::unordered_set<std::uint64_t> ignored_;
  bool moved_ = true;
  std::uint64_t steps_ = 0;
  double simulatedTime_ = 0.0;
  std::uint32_t nextId_ = 1;
  std::vector<Body*> bodies_;
  std::unordered_map<BodyId, Body*> bodyById_;
  std::unordered_map<ColliderId, Collider*> colliderById_;
  std::map<std::uint64_t, PairRecord> pairs_;  // contacts of the last step, by collider pair
  std::map<std::uint64_t, PairRecord> next_;   // contacts of the step being taken
  std::vector<ContactEvent> events_;
  // Kept between ray casts (wheels and traffic cast many a step), so that a
  // ray allocates nothing.
  mutable std::vector<const btCollisionObject*> rayObjects_;
  mutable std::vector<RayHit> rayHits_;

  std::unique_ptr<btCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
};

}  // namespace at::phys
