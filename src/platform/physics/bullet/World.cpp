/*
 * Runs the fixed-step simulation on Bullet and translates its results into events and ray hits
 * that name colliders and bodies. A step solves and moves the bodies, detects contacts again at
 * the new poses, and gathers touching pairs into next_ in two passes. Comparing next_ with the
 * previous step's pairs_ yields the enter, stay and exit events, which wait in events_ until
 * takeEvents(). Collision filtering works on whole objects first and on single colliders through
 * pairAllowed(). Ray casts take candidates from the broadphase and test each shape on its own.
 */
#include "platform/physics/bullet/World.h"

#include "platform/physics/bullet/Body.h"
#include "platform/physics/bullet/Collider.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/RayShapes.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace at::phys {

namespace {

// Rays longer than this are cut short; the whole level fits well inside.
constexpr float kMaxRayLength = 1e5f;

// The smaller id goes into the upper half, so both orders give one key: ids 7 and 3 become (3 <<
// 32) | 7 either way. unregisterCollider() unpacks the same layout.
std::uint64_t pairKey(ColliderId a, ColliderId b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Bullet asks this for every pair of child shapes of compounds, which is
// where colliders of one body on different layers are told apart.
bool childShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  // A child shape that carries no collider is not filtered here.
  if (!c0 || !c1) return true;
  return c0->world().pairAllowed(*c0, *c1);
}

// Null for a body's own object, whose colliders are child shapes and must be looked up by index.
const Collider* ownCollider(const btCollisionObject* o) {
  return o->getUserIndex() == kTagCollider ? static_cast<const Collider*>(o->getUserPointer()) : nullptr;
}

}  // namespace

// The child index matters only for a body's compound shape. An object that belongs to a single
// collider ignores it, so callers can pass on whatever index a contact point holds.
Collider* resolveCollider(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  switch (object->getUserIndex()) {
    case kTagCollider:
      return static_cast<Collider*>(object->getUserPointer());
    case kTagBody: {
      const btCollisionShape* shape = object->getCollisionShape();
      if (!shape->isCompound()) return nullptr;
      auto* compound = static_cast<const btCompoundShape*>(shape);
      if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
      return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    default:
      return nullptr;
  }
}

// A collider with its own object may still ride on a body; then that body is returned, or null if
// it has none.
Body* resolveBody(const btCollisionObject* object) {
  if (!object) return nullptr;
  switch (object->getUserIndex()) {
    case kTagCollider:
      return static_cast<Collider*>(object->getUserPointer())->body();
    case kTagBody:
      return static_cast<Body*>(object->getUserPointer());
    default:
      return nullptr;
  }
}

struct WorldAccess {
  // Object-level filter: whether Bullet should look at a pair at all. Pairs
  // involving a compound are refined per child by childShapesMayTouch.
  static bool objectsMayTouch(const World& w, const btCollisionObject* o0, const btCollisionObject* o1) {
    const Body* b0 = resolveBody(o0);
    const Body* b1 = resolveBody(o1);
    // Covers a body's compound against colliders of the same body that have their own objects.
    if (b0 && b0 == b1) return false;
    const Collider* c0 = ownCollider(o0);
    const Collider* c1 = ownCollider(o1);
    if (c0 && c1) return w.pairAllowed(*c0, *c1);
    // A side without a collider of its own stands for all the layers of its body. An object with
    // neither yields 0 and touches nothing.
    LayerMask l0 = c0 ? layerBit(c0->layer()) : (b0 ? b0->solidLayers() : 0u);
    LayerMask l1 = c1 ? layerBit(c1->layer()) : (b1 ? b1->solidLayers() : 0u);
    if (l0 == 0 || l1 == 0) return false;
    bool layersMeet = false;
    for (int l = 0; l < kLayerCount && !layersMeet; ++l) {
      // One permitted pair of layers is enough to let the objects through. With layers 1 and 4 on
      // one side and 2 on the other, 1 meeting 2 suffices, and the children on layer 4 are sorted
      // out later by pairAllowed().
      if ((l0 & layerBit(l)) && (w.matrix_.row(l) & l1)) layersMeet = true;
    }
    if (!layersMeet) return false;
    bool trigger = (c0 && c0->isTrigger()) || (c1 && c1->isTrigger());
    if (trigger) return true;  // a compound side is always on a body
    return (b0 && b0->isDynamic()) || (b1 && b1->isDynamic());
  }

  static void afterSolve(World& w) { w.gatherContacts(true); }
};

namespace {

class FilteringDispatcher : public btCollisionDispatcher {
 public:
  FilteringDispatcher(btCollisionConfiguration* config, const World* world)
      : btCollisionDispatcher(config), world_(world) {}

  bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
    // Bullet's own rules come first; this filter can only refuse further pairs, not bring back one
    // that Bullet has turned down.
    if (!btCollisionDispatcher::needsCollision(o0, o1)) return false;
    return WorldAccess::objectsMayTouch(*world_, o0, o1);
  }

 private:
  const World* world_;
};

// Bullet detects contacts at the start of a step, before it moves the bodies,
// so contacts would lag one step behind the poses. The world detects again at
// the end of each step instead; the detection at the start is only needed
// when something was moved or changed in between.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Written by World::step() before every step. Without the detection at the start, the solver
  // works on the contacts found at the end of the step before, which still fit if nothing has
  // changed since.
  bool detectAtStart = true;
  // Must be set before the first step, which dereferences it unchecked.
  World* owner = nullptr;

  // Only what moves by itself needs new bounds every step: static colliders
  // get theirs when placed or moved (Collider::setWorldPose), and colliders
  // riding on a body when it moves (Collider::syncSatellite). Bullet's own
  // pass would touch every static object of the level twice a step.
  void updateAabbs() override {
    // Sleeping bodies keep the bounds they had, as they do not move.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isActive()) updateSingleAabb(body);
    }
  }

 protected:
  // Stands in for Bullet's own single step, so the order of the calls matters: contacts are solved
  // before the bodies move, and actions such as the vehicles run after they have moved.
  void internalSingleStepSimulation(btScalar timeStep) override {
    if (m_internalPreTickCallback) m_internalPreTickCallback(this, timeStep);
    predictUnconstraintMotion(timeStep);
    btDispatcherInfo& info = getDispatchInfo();
    info.m_timeStep = timeStep;
    info.m_stepCount = 0;
    info.m_debugDraw = getDebugDrawer();
    createPredictiveContacts(timeStep);
    if (detectAtStart) performDiscreteCollisionDetection();
    calculateSimulationIslands();
    getSolverInfo().m_timeStep = timeStep;
    solveConstraints(getSolverInfo());
    integrateTransforms(timeStep);
    updateActions(timeStep);
    updateActivationState(timeStep);
    // The applied impulses exist only once the solver has run, and the detection at the end of
    // World::step() may drop the points that carry them. They have to be read in between.
    WorldAccess::afterSolve(*owner);
    if (m_internalTickCallback) m_internalTickCallback(this, timeStep);
  }
};

// Ray casts gather the objects whose bounds the ray crosses from the
// broadphase, then test each collider's shape exactly (see RayShapes.h).
class RayCandidates : public btBroadphaseRayCallback {
 public:
  // The segment must have a length, because its direction is normalized here; castRay() returns
  // early otherwise.
  RayCandidates(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& out)
      : objects(out) {
    objects.clear();
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // An axis along which the ray does not move gets a huge inverse instead of a division by
      // zero.
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    // The length of the segment, which ends the broadphase search at `to`.
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // Every candidate is kept, as the order in which bounds are met says nothing about which shape
    // is hit first.
    objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*>& objects;
};

bool rayAccepts(const Collider& c, LayerMask mask, QueryTriggers triggers, const Body* exclude) {
  if (!c.inWorld()) return false;
  if ((layerBit(c.layer()) & mask) == 0) return false;
  if (triggers == QueryTriggers::Ignore && c.isTrigger()) return false;
  if (exclude && c.body() == exclude) return false;
  return true;
}

// The segment against one shape placed at `where`; fraction along the segment.
bool rayShape(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& where,
              const btVector3& from, const btVector3& to, rays::Hit& hit) {
  // The segment is moved into the shape's frame. A rigid placement keeps lengths, so the fraction
  // found there holds for the world segment as well.
  const btTransform inv = where.inverse();
  const glm::vec3 f = fromBt(inv * from);
  const glm::vec3 d = fromBt(inv * to) - f;
  bool found = false;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      found = rays::box(f, d, fromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()), hit);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      found = rays::sphere(f, d, static_cast<const btSphereShape*>(shape)->getRadius(), hit);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(shape);
      found = rays::capsule(f, d, c->getUpAxis(), c->getHalfHeight(), c->getRadius(), hit);
      break;
    }
    default: {
      // Triangle meshes: Bullet's triangle ray test is exact enough.
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to),
                                      const_cast<btCollisionObject*>(object), shape, where, cb);
      if (!cb.hasHit()) return false;
      hit.fraction = cb.m_closestHitFraction;
      // Bullet reports this normal in world space. It is turned back into the shape's frame, since
      // the shared line at the end rotates every normal outwards again.
      hit.normal = fromBt(where.getBasis().transpose() * cb.m_hitNormalWorld);
      found = true;
      break;
    }
  }
  if (!found) return false;
  hit.normal = glm::normalize(fromBt(where.getBasis() * toBt(hit.normal)));
  return true;
}

}  // namespace

// A step that is zero, negative or not finite falls back to kDefaultStep, because
// linearDampingFor() divides by it.
World::World(float fixedStep)
    : step_(fixedStep > 0.0f && std::isfinite(fixedStep) ? fixedStep : kDefaultStep) {
  // These hooks are globals of Bullet and serve all worlds at once. That works because the
  // callback finds the world through the collider and not through a captured pointer.
  gCompoundChildShapePairCallback = childShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = childShapesMayTouch;
  // Bullet's pools are made and touched whole up front (4096 of each: about
  // 4 MiB). The busiest levels keep under a hundred contact manifolds; past a
  // pool's end Bullet takes memory from the heap, with the same results.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<FilteringDispatcher>(config_.get(), this);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  auto dynamics =
      std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics->owner = this;
  // step() casts this pointer back to DynamicsWorld, so nothing else may be stored here.
  dynamics_ = std::move(dynamics);
  dynamics_->setGravity(toBt(gravity_));
  dynamics_->getSolverInfo().m_numIterations = 20;
}

World::~World() { assert(bodies_.empty() && colliderById_.empty() && "destroy bodies and colliders first"); }

void World::setFixedStep(float seconds) {
  // Written as a negated comparison so that NaN is refused too; the old step then stays in force.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
  step_ = seconds;
  // The damping factor is worked out from the step length, so it has to be renewed on every body.
  for (auto* b : bodies_) b->applyDamping();
}

void World::setGravity(glm::vec3 g) {
  gravity_ = g;
  dynamics_->setGravity(toBt(g));
  for (auto* b : bodies_) b->applyGravity();
}

// Solving (1 - d)^step = 1 / (1 + drag * step) for d gives the power below. With drag 1 and a step
// of 0.02 s, keep is 1.02^-50, about 0.372, so d is about 0.628; over one step Bullet then scales
// the velocity by 1 / 1.02.
float World::linearDampingFor(float drag) const {
  if (drag <= 0.0f) return 0.0f;
  // Bullet scales velocity by (1 - d)^dt; drag means v /= (1 + drag * dt) per step.
  double keep = std::pow(1.0 + static_cast<double>(drag) * step_, -1.0 / step_);
  return static_cast<float>(std::clamp(1.0 - keep, 0.0, 1.0));
}

void World::setLayerCollision(int a, int b, bool collide) {
  if (matrix_.collides(a, b) == collide) return;
  if (!matrix_.set(a, b, collide)) return;
  // Any object may hold a collider on either layer, so all of them are filtered afresh.
  refilterAll();
}

void World::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
  if (&a == &b) return;
  std::uint64_t key = pairKey(a.id(), b.id());
  if (ignore) {
    // The pair was already ignored, so the cached contacts can stay; the branch below does the
    // same for a pair that was not.
    if (!ignored_.insert(key).second) return;
  } else {
    if (ignored_.erase(key) == 0) return;
  }
  for (const Collider* c : {&a, &b}) {
    // A child collider has no collision object of its own, so the object of its body is refiltered
    // in its place.
    if (c->placement_ == Collider::Placement::Child)
      refilter(c->body()->bt());
    else if (c->object_)
      refilter(c->object_.get());
  }
}

bool World::isIgnoring(const Collider& a, const Collider& b) const {
  return ignored_.count(pairKey(a.id(), b.id())) != 0;
}

// The final word on two colliders, asked by the object filter, the compound callback and
// gatherContacts(). The result does not depend on the order of the arguments.
bool World::pairAllowed(const Collider& a, const Collider& b) const {
  if (&a == &b || !a.inWorld() || !b.inWorld()) return false;
  const Body* ba = a.body();
  const Body* bb = b.body();
  if (ba && ba == bb) return false;
  if (!matrix_.collides(a.layer(), b.layer())) return false;
  if (!ignored_.empty() && ignored_.count(pairKey(a.id(), b.id()))) return false;
  // A trigger needs a body on one side; a collision needs a dynamic one.
  if (a.isTrigger() || b.isTrigger()) return ba || bb;
  return (ba && ba->isDynamic()) || (bb && bb->isDynamic());
}

// Throws away the cached collision data of the object's pairs, so that contacts made under the old
// rules do not linger. moved_ is set even when there is no object to clean, and makes the next
// step detect at its start.
void World::refilter(btCollisionObject* object) {
  moved_ = true;
  if (!object || !object->getBroadphaseHandle()) return;
  broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                              dispatcher_.get());
}

void World::refilterAll() {
  auto& objects = dynamics_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) refilter(objects[i]);
}

BodyId World::registerBody(Body* b) {
  // Bodies and colliders draw from the same counter, so a body and a collider do not get the same
  // id from it.
  BodyId id = nextId_++;
  bodies_.push_back(b);
  bodyById_[id] = b;
  return id;
}

void World::unregisterBody(Body* b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  bodyById_.erase(b->id());
}

ColliderId World::registerCollider(Collider* c) {
  ColliderId id = nextId_++;
  colliderById_[id] = c;
  return id;
}

void World::unregisterCollider(Collider* c) {
  colliderById_.erase(c->id());
  if (ignored_.empty()) return;
  // Ignored pairs that name the collider go with it, so the set does not fill up with dead ids.
  for (auto it = ignored_.begin(); it != ignored_.end();) {
    auto a = static_cast<ColliderId>(*it >> 32);
    auto b = static_cast<ColliderId>(*it & 0xffffffffu);
    it = (a == c->id() || b == c->id()) ? ignored_.erase(it) : std::next(it);
  }
}

Body* World::findBody(BodyId id) const {
  auto it = bodyById_.find(id);
  return it == bodyById_.end() ? nullptr : it->second;
}

Collider* World::findCollider(ColliderId id) const {
  auto it = colliderById_.find(id);
  return it == colliderById_.end() ? nullptr : it->second;
}

std::vector<ContactEvent> World::takeEvents() {
  std::vector<ContactEvent> out;
  // Swapping leaves events_ empty. Events of several steps pile up in order if nobody takes them
  // in between.
  out.swap(events_);
  return out;
}

namespace {

// Pair records hold only the two Stay kinds; enter and exit are derived from them here and in
// exitOf().
EventKind enterOf(EventKind stay) {
  return stay == EventKind::TriggerStay ? EventKind::TriggerEnter : EventKind::CollisionEnter;
}
EventKind exitOf(EventKind stay) {
  return stay == EventKind::TriggerStay ? EventKind::TriggerExit : EventKind::CollisionExit;
}

// Copies ids and user values instead of keeping pointers, so a record can still produce its exit
// event after the collider is gone.
ContactSide sideOf(const Collider& c) {
  ContactSide s;
  s.collider = c.id();
  s.colliderUser = c.user();
  s.isTrigger = c.isTrigger();
  if (const Body* b = c.body()) {
    s.body = b->id();
    s.bodyUser = b->user();
  }
  return s;
}

glm::vec3 velocityBefore(const Collider& c) {
  return c.body() ? c.body()->velocityBeforeStep() : glm::vec3(0.0f);
}

glm::vec3 velocityNow(const Collider& c) { return c.body() ? c.body()->velocity() : glm::vec3(0.0f); }

}  // namespace

// Ends all pairs of one collider at once instead of waiting for the next step. Erasing the records
// keeps trackContacts() from reporting the same exits again. The event is filled from the stored
// sides alone, without contacts or velocities.
void World::endContacts(ColliderId id) {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    const PairRecord& r = it->second;
    if (r.a.collider == id || r.b.collider == id) {
      ContactEvent e;
      e.kind = exitOf(r.kind);
      e.a = r.a;
      e.b = r.b;
      events_.push_back(std::move(e));
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
}

// Called twice per step, and both passes add to next_. The solver pass takes collisions that were
// pushed apart, even if they have separated since. The pass at the end takes what touches then:
// triggers at a gap of 0 or less, collisions at a gap of up to contactOffset_.
void World::gatherContacts(bool solverPass) {
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      Collider* c0 = resolveCollider(m->getBody0(), p.m_index0);
      Collider* c1 = resolveCollider(m->getBody1(), p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->isTrigger() || c1->isTrigger();
      if (solverPass) {
        // Contacts the solver pushed apart during the step; triggers are
        // judged by where things are at its end only.
        if (trigger || p.getAppliedImpulse() <= 0.0f) continue;
      } else if (p.getDistance() > (trigger ? 0.0f : contactOffset_)) {
        continue;
      }
      // Manifolds may be older than the latest change to layers, ignored pairs or triggers, so the
      // rules are asked again.
      if (!pairAllowed(*c0, *c1)) continue;
      // Side a is the collider with the smaller id, so that a pair always
      // reads the same way; Bullet's normal points from body 1 to body 0.
      const bool swapped = c0->id() > c1->id();
      const Collider& a = swapped ? *c1 : *c0;
      const Collider& b = swapped ? *c0 : *c1;
      // Further points of a pair, and the second pass, land in the record that is already there.
      // Kind, sides and velocity come from the first point, so a velocity taken in the solver pass
      // is not overwritten at the end of the step.
      auto [it, fresh] = next_.try_emplace(pairKey(a.id(), b.id()));
      PairRecord& r = it->second;
      if (fresh) {
        r.kind = trigger ? EventKind::TriggerStay : EventKind::CollisionStay;
        r.a = sideOf(a);
        r.b = sideOf(b);
        // The velocities with which the surfaces met: before the solver
        // acted, or (for a touch found at the end) as they are now.
        if (!trigger) {
          r.relativeVelocity =
              solverPass ? velocityBefore(a) - velocityBefore(b) : velocityNow(a) - velocityNow(b);
        }
      }
      if (trigger) continue;
      glm::vec3 n = fromBt(p.m_normalWorldOnB);
      // Keeps the normal pointing from b towards a. If body 0 holds collider 9 and body 1 holds
      // collider 4, then a is 4 and Bullet's normal has to be turned round.
      if (swapped) n = -n;
      // One point stands for both surfaces, halfway between them.
      glm::vec3 mid = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      if (solverPass) {
        r.solverContacts.push_back({mid, n, p.getDistance()});
        // Sums the pushes along the normals only; friction is not part of the reported impulse.
        r.impulse += n * p.getAppliedImpulse();
      } else {
        r.contacts.push_back({mid, n, p.getDistance()});
      }
    }
  }
}

void World::trackContacts() {
  std::map<std::uint64_t, PairRecord> next;
  // Leaves next_ empty for the coming step.
  next.swap(next_);
  for (auto& [key, r] : next) {
    // A pair that bounced apart within the step has no contacts at its end, so the points the
    // solver worked on are reported instead.
    if (r.contacts.empty()) r.contacts.swap(r.solverContacts);
  }

  auto makeEvent = [](EventKind kind, const PairRecord& r, bool withContacts) {
    ContactEvent e;
    e.kind = kind;
    e.a = r.a;
    e.b = r.b;
    if (withContacts) {
      e.contacts = r.contacts;
      e.relativeVelocity = r.relativeVelocity;
      e.impulse = r.impulse;
    }
    return e;
  };

  // Walk both sorted maps together: pairs only in the old set exit, pairs
  // only in the new one enter, pairs in both stay.
  auto o = pairs_.begin();
  auto n = next.begin();
  while (o != pairs_.end() || n != next.end()) {
    // Both maps are sorted by pairKey(), so the smaller key is missing from the other map. With
    // old keys 3 and 5 and new keys 5 and 8, 3 exits, 5 stays and 8 enters.
    if (n == next.end() || (o != pairs_.end() && o->first < n->first)) {
      events_.push_back(makeEvent(exitOf(o->second.kind), o->second, false));
      ++o;
    } else if (o == pairs_.end() || n->first < o->first) {
      events_.push_back(makeEvent(enterOf(n->second.kind), n->second, true));
      ++n;
    } else {
      if (o->second.kind == n->second.kind) {
        events_.push_back(makeEvent(n->second.kind, n->second, true));
      } else {
        // The pair still touches, but a collider has become a trigger or stopped being one. The
        // old kind is closed before the new one opens, so each enter gets an exit of its own kind.
        events_.push_back(makeEvent(exitOf(o->second.kind), o->second, false));
        events_.push_back(makeEvent(enterOf(n->second.kind), n->second, true));
      }
      ++o;
      ++n;
    }
  }
  pairs_ = std::move(next);
}

void World::step() {
  for (auto* b : bodies_) {
    if (b->inWorld_) b->beginStep();
  }
  // When nothing has changed since the last step, its closing detection is still valid and is not
  // repeated.
  static_cast<DynamicsWorld*>(dynamics_.get())->detectAtStart = moved_;
  // With 0 as the substep limit Bullet takes exactly one step of this length and keeps no leftover
  // time, so each call makes one solver pass.
  dynamics_->stepSimulation(step_, 0, step_);
  for (auto* b : bodies_) {
    if (!b->inWorld_) continue;
    // Corrections to the bodies and to the colliders riding on them come before the detection, so
    // that contacts match the final poses.
    b->keepUsable();
    b->syncSatellites();
  }
  dynamics_->performDiscreteCollisionDetection();
  // The detection just made covers all earlier changes; whatever is refiltered from here on sets
  // the flag again.
  moved_ = false;
  // Must follow the detection and precede trackContacts(), which empties next_.
  gatherContacts(false);
  trackContacts();
  ++steps_;
  simulatedTime_ += step_;
}

void World::castRay(glm::vec3 from, glm::vec3 to, LayerMask mask, QueryTriggers triggers, const Body* exclude,
                    std::vector<RayHit>& hits, bool all) const {
  const btVector3 f = toBt(from);
  const btVector3 t = toBt(to);
  const float length = glm::length(to - from);
  // Refuses a segment of zero length as well as one whose length is NaN.
  if (!(length > 0.0f)) return;
  // rayObjects_ is a scratch list shared by all casts, which saves an allocation per ray. The
  // candidates stay valid only until the next cast clears it.
  RayCandidates candidates(f, t, rayObjects_);
  broadphase_->rayTest(f, t, candidates);
  // Fractions run from 0 to 1, so the first hit beats this. On a tie the earlier hit stays.
  float best = 2.0f;
  auto consider = [&](const Collider& c, const rays::Hit& h) {
    if (!all && h.fraction >= best) return;
    RayHit hit;
    hit.collider = c.id();
    hit.colliderUser = c.user();
    if (const Body* b = c.body()) {
      hit.body = b->id();
      hit.bodyUser = b->user();
    }
    hit.point = from + (to - from) * h.fraction;
    hit.normal = h.normal;
    hit.distance = h.fraction * length;
    if (all) {
      hits.push_back(hit);
    } else {
      best = h.fraction;
      hits.assign(1, hit);
    }
  };
  for (const btCollisionObject* object : candidates.objects) {
    // Drops the body's compound and any colliders riding on it in one go, before a shape is
    // tested.
    if (exclude && resolveBody(object) == exclude) continue;
    rays::Hit h;
    if (const Collider* c = ownCollider(object)) {
      if (rayAccepts(*c, mask, triggers, exclude) &&
          rayShape(object, object->getCollisionShape(), object->getWorldTransform(), f, t, h)) {
        consider(*c, h);
      }
      continue;
    }
    if (object->getUserIndex() != kTagBody) continue;
    const auto* body = static_cast<const Body*>(object->getUserPointer());
    // Skips the whole compound when none of its layers is asked for; each child's own layer is
    // still checked below.
    if ((body->solidLayers() & mask) == 0) continue;
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape->isCompound()) continue;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound->getChildShape(i);
      const auto* c = static_cast<const Collider*>(child->getUserPointer());
      if (!c || !rayAccepts(*c, mask, triggers, exclude)) continue;
      // Child transforms are relative to the body, so the world placement is the product of the
      // two.
      if (rayShape(object, child, object->getWorldTransform() * compound->getChildTransform(i), f, t, h)) {
        consider(*c, h);
      }
    }
  }
}

std::optional<RayHit> World::raycastExcluding(glm::vec3 from, glm::vec3 to, LayerMask mask,
                                              QueryTriggers triggers, const Body* exclude) const {
  // rayHits_ is reused between calls and holds at most one hit here, which is returned by value.
  rayHits_.clear();
  castRay(from, to, mask, triggers, exclude, rayHits_, false);
  if (rayHits_.empty()) return std::nullopt;
  return rayHits_.front();
}

std::optional<RayHit> World::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                                     QueryTriggers triggers) const {
  float len = glm::length(direction);
  // The negated comparisons turn away NaN as well as zero and negative values.
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return std::nullopt;
  // Also makes an infinite maxDistance usable, which would otherwise put the end point at
  // infinity.
  float dist = std::min(maxDistance, kMaxRayLength);
  // The direction need not have unit length: (0, 0, 2) with a distance of 10 ends 10 along z, not
  // 20.
  return raycastExcluding(origin, origin + direction / len * dist, mask, triggers, nullptr);
}

std::vector<RayHit> World::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      LayerMask mask, QueryTriggers triggers) const {
  float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return {};
  float dist = std::min(maxDistance, kMaxRayLength);
  std::vector<RayHit> hits;
  // Gathers into its own list and not into rayHits_, as the list is handed to the caller.
  castRay(origin, origin + direction / len * dist, mask, triggers, nullptr, hits, true);
  // Hits arrive in broadphase order, which has nothing to do with distance. Each collider appears
  // at most once.
  std::sort(hits.begin(), hits.end(),
            [](const RayHit& x, const RayHit& y) { return x.distance < y.distance; });
  return hits;
}

// Tests the segment exactly as given, without the length cap of the other casts; distances in the
// hit count from `from`.
std::optional<RayHit> World::linecast(glm::vec3 from, glm::vec3 to, LayerMask mask,
                                      QueryTriggers triggers) const {
  if (from == to) return std::nullopt;
  return raycastExcluding(from, to, mask, triggers, nullptr);
}

}  // namespace at::phys
