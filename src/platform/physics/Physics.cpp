/*
 * Runs an engine's physics and answers its ray queries. Components join and leave through add()
 * and remove(); changes to colliders collect in a queue that syncTransforms() empties. A step
 * syncs first, then advances the world, writes body poses back to the transforms and last calls
 * the hooks, so hooks see the new poses. Events and ray hits name colliders by backend id, and
 * byId_ turns those ids back into components. The Physics functions at the end forward to the
 * system of the current engine.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"

namespace at {

PhysicsSystem& PhysicsSystem::of(Engine& e) {
  if (auto* s = e.service<PhysicsSystem>()) return *s;
  auto s = std::make_shared<PhysicsSystem>(e);
  // The service takes the shared pointer while addSystem() gets a raw one, so it is the service
  // that has to keep the system alive after this function returns.
  e.setService(s);
  e.addSystem(s.get());
  return *s;
}

PhysicsSystem::PhysicsSystem(Engine& e)
    : engine_(e), world_(std::make_unique<phys::World>(static_cast<float>(e.time().fixedDeltaTime))) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::add(Rigidbody* rb) {
  if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) bodies_.push_back(rb);
  // Bodies coming or going make the cached parents-first order stale; the next
  // bodiesParentsFirst() builds it again.
  parentsFirstKnown_ = false;
}

void PhysicsSystem::remove(Rigidbody* rb) {
  std::erase(bodies_, rb);
  parentsFirstKnown_ = false;
}

void PhysicsSystem::add(Collider* c) {
  // Adding a listed collider again changes nothing in this block, which keeps the watchChanges()
  // calls here and in remove() paired. A collider that left and rejoins gets a new, higher joined_
  // number and so syncs after those already present.
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) {
    colliders_.push_back(c);
    c->joined_ = ++joined_;
    byObject_[&c->gameObject()].push_back(c);
    c->gameObject().watchChanges(ChangeWatch::Physics, true);
  }
  if (c->backend()) byId_[c->backend()->id()] = Ref<Collider>(c);
  // What changed while it was off is pushed by its next sync.
  queueSync(c, false);
}

void PhysicsSystem::remove(Collider* c) {
  // May run twice for one collider, from onDisable() and then onDestroy(); the second time nothing
  // is erased and the watch is not switched off again.
  if (std::erase(colliders_, c)) {
    auto it = byObject_.find(&c->gameObject());
    if (it != byObject_.end()) {
      std::erase(it->second, c);
      if (it->second.empty()) byObject_.erase(it);
    }
    c->gameObject().watchChanges(ChangeWatch::Physics, false);
  }
  // The queue holds raw pointers, so a collider that leaves must be taken out of it too.
  if (c->syncQueued_) {
    std::erase(syncQueue_, c);
    c->syncQueued_ = c->findBodyQueued_ = false;
  }
  if (c->backend()) byId_.erase(c->backend()->id());
}

void PhysicsSystem::queueSync(Collider* c, bool findBody) {
  // The request to find the body sticks: a plain sync queued first and a reparent after it give
  // one queue entry with findBody set, and a later plain request does not clear it.
  if (findBody) c->findBodyQueued_ = true;
  if (c->syncQueued_) return;
  c->syncQueued_ = true;
  syncQueue_.push_back(c);
}

void PhysicsSystem::onReparented(GameObject& obj) {
  parentsFirstKnown_ = false;
  // The colliders below may move with another body now.
  std::vector<const GameObject*> stack{&obj};
  // Walks obj and everything below it with an explicit stack. byObject_ lists just the registered
  // colliders, so objects without one cost a lookup and no more.
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (auto it = byObject_.find(g); it != byObject_.end())
      for (Collider* c : it->second) queueSync(c, true);
    for (const Transform* ch : g->transform().children()) stack.push_back(&ch->gameObject());
  }
}

Collider* PhysicsSystem::colliderOf(phys::ColliderId id) const {
  auto it = byId_.find(id);
  // Null for an id that is not registered, and also when the Ref no longer leads to a collider.
  // Callers have to check.
  return it == byId_.end() ? nullptr : it->second.get();
}

void PhysicsSystem::syncTransforms() {
  // Loops over a copy, so bodies_ may change during the loop without breaking the iteration.
  for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) {
    if (rb->isActiveAndEnabled()) rb->syncToBody();
  }
  // Only what changed: the colliders on objects that moved (or whose parents
  // did) or changed layer, whose fields were written, that were re-enabled
  // or reparented, in the order they joined, as a pass over all would go.
  for (GameObject* g : engine_.takeChanges(ChangeWatch::Physics))
    if (auto it = byObject_.find(g); it != byObject_.end())
      for (Collider* c : it->second) queueSync(c, false);
  if (syncQueue_.empty()) return;
  std::vector<Collider*> batch;
  // Swapping leaves syncQueue_ empty, so whatever is queued while the batch runs waits for the
  // next call instead of growing the list being walked.
  batch.swap(syncQueue_);
  std::sort(batch.begin(), batch.end(),
            [](const Collider* a, const Collider* b) { return a->joined_ < b->joined_; });
  for (Collider* c : batch) {
    const bool findBody = c->findBodyQueued_;
    // Cleared before sync(), or a request made during it would be taken for one still waiting and
    // be lost.
    c->syncQueued_ = c->findBodyQueued_ = false;
    if (c->isActiveAndEnabled()) c->sync(findBody);
  }
}

void PhysicsSystem::physicsStep(double dt) {
  // Compares after narrowing to float, the form in which the step was given to the world. A step
  // of 0.02 differs between double and float, so comparing unconverted values would set it again
  // on each step.
  if (static_cast<float>(dt) != world_->fixedStep()) world_->setFixedStep(static_cast<float>(dt));
  syncTransforms();
  world_->step();
  for (Rigidbody* rb : bodiesParentsFirst()) {
    if (rb->isActiveAndEnabled()) rb->syncFromBody();
  }
  deliverEvents();
}

const std::vector<Rigidbody*>& PhysicsSystem::bodiesParentsFirst() const {
  // The cached order holds while no body was added or removed, no object reparented and the
  // engine's hierarchy epoch is unchanged.
  if (parentsFirstKnown_ && parentsFirstEpoch_ == engine_.hierarchyEpoch()) return parentsFirst_;
  // A body under another body (a trailer under its truck) is placed after its
  // parent has moved, or its local pose would be off.
  std::vector<std::pair<int, Rigidbody*>> byDepth;
  byDepth.reserve(bodies_.size());
  for (Rigidbody* rb : bodies_) {
    // Depth counts the ancestors: a truck at the root has 0, a trailer directly under it 1, so the
    // truck comes first. The stable sort keeps bodies of equal depth in the order of bodies_.
    int depth = 0;
    for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
    byDepth.emplace_back(depth, rb);
  }
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  parentsFirst_.clear();
  for (auto& [depth, rb] : byDepth) parentsFirst_.push_back(rb);
  parentsFirstEpoch_ = engine_.hierarchyEpoch();
  parentsFirstKnown_ = true;
  return parentsFirst_;
}

void PhysicsSystem::update() {
  const TimeState& t = engine_.time();
  // Guards the division below. With a step of 0.02, a last step at 1.00 and a frame at 1.01, alpha
  // is 0.5; the clamp holds it at 1 when the frame is more than a step ahead.
  if (t.fixedDeltaTime <= 0) return;
  // How far the frame is past the last step, in steps.
  const float alpha =
      std::clamp(static_cast<float>((t.frameTime - t.fixedTime) / t.fixedDeltaTime), 0.0f, 1.0f);
  for (Rigidbody* rb : bodiesParentsFirst()) {
    if (rb->isActiveAndEnabled()) rb->showInterpolated(alpha);
  }
}

void PhysicsSystem::endFrame() {
  // Unlike update(), this does not skip inactive bodies, so one switched off after its
  // interpolated pose was shown is still restored if it is listed.
  for (Rigidbody* rb : bodies_) rb->restoreAfterFrame();
}

namespace {

// Where a collider's hooks go: its own object and the one carrying its body.
std::vector<GameObject*> receiversOf(Collider& c) {
  // The body's object is added just when it differs from the collider's own, so a component is not
  // called twice for one event.
  std::vector<GameObject*> out{&c.gameObject()};
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
    out.push_back(&rb->gameObject());
  }
  return out;
}

template <typename F>
void callHooks(Engine& engine, Collider& self, const char* what, F&& hook) {
  for (GameObject* obj : receiversOf(self)) {
    // The component list is copied first, since a hook may add or remove components on the object
    // being walked. Activity is tested right before each call, so a component disabled by an
    // earlier hook is skipped.
    std::vector<Component*> comps;
    for (const auto& c : obj->components()) comps.push_back(c.get());
    for (Component* c : comps) {
      if (!c->isActiveAndEnabled()) continue;
      engine.guarded(c, what, [&] { hook(*c); });
    }
  }
}

Collision collisionFor(const phys::ContactEvent& e, Collider& self, Collider& other) {
  Collision out;
  out.collider = &other;
  out.rigidbody = other.attachedRigidbody();
  // For a door collider under a truck that carries the Rigidbody, gameObject is the truck, while
  // collider still names the door.
  if (Rigidbody* rb = other.attachedRigidbody())
    out.gameObject = &rb->gameObject();
  else
    out.gameObject = &other.gameObject();
  out.relativeVelocity = e.relativeVelocity;
  out.impulse = e.impulse;
  for (const auto& p : e.contacts) out.contacts.push_back({p.point, p.normal, p.separation, &self, &other});
  return out;
}

}  // namespace

void PhysicsSystem::deliver(const phys::ContactEvent& e) {
  Collider* a = colliderOf(e.a.collider);
  Collider* b = colliderOf(e.b.collider);
  // Both sides have to resolve, since each side's hooks are handed the other collider.
  if (!a || !b) return;  // one side is gone
  switch (e.kind) {
    case phys::EventKind::TriggerEnter:
      callHooks(engine_, *a, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(*b); });
      callHooks(engine_, *b, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(*a); });
      break;
    case phys::EventKind::TriggerStay:
      callHooks(engine_, *a, "onTriggerStay", [&](Component& c) { c.onTriggerStay(*b); });
      callHooks(engine_, *b, "onTriggerStay", [&](Component& c) { c.onTriggerStay(*a); });
      break;
    case phys::EventKind::TriggerExit:
      callHooks(engine_, *a, "onTriggerExit", [&](Component& c) { c.onTriggerExit(*b); });
      callHooks(engine_, *b, "onTriggerExit", [&](Component& c) { c.onTriggerExit(*a); });
      break;
    case phys::EventKind::CollisionEnter:
    case phys::EventKind::CollisionStay:
    case phys::EventKind::CollisionExit: {
      // Both views are built before any hook runs, so what a's hooks change, such as the body b is
      // attached to, does not alter what b's side is told. b's view comes from the flipped event.
      const Collision forA = collisionFor(e, *a, *b);
      const Collision forB = collisionFor(e.flipped(), *b, *a);
      auto send = [&](Collider& self, const Collision& c) {
        // The enclosing cases let just the three collision kinds through, so default here is
        // CollisionExit.
        switch (e.kind) {
          case phys::EventKind::CollisionEnter:
            callHooks(engine_, self, "onCollisionEnter", [&](Component& k) { k.onCollisionEnter(c); });
            break;
          case phys::EventKind::CollisionStay:
            callHooks(engine_, self, "onCollisionStay", [&](Component& k) { k.onCollisionStay(c); });
            break;
          default:
            callHooks(engine_, self, "onCollisionExit", [&](Component& k) { k.onCollisionExit(c); });
            break;
        }
      };
      send(*a, forA);
      send(*b, forB);
      break;
    }
  }
}

void PhysicsSystem::deliverEvents() {
  // Hooks may end more contacts (disabling colliders); those exits are
  // delivered by the nested call, in order.
  auto events = world_->takeEvents();
  // The batch was already taken out of the world, so a nested call from a hook sees just newer
  // events and repeats none of these.
  for (const auto& e : events) deliver(e);
}

phys::QueryTriggers PhysicsSystem::triggersFor(QueryTriggerInteraction q) const {
  switch (q) {
    case QueryTriggerInteraction::Ignore:
      return phys::QueryTriggers::Ignore;
    case QueryTriggerInteraction::Collide:
      return phys::QueryTriggers::Collide;
    case QueryTriggerInteraction::UseGlobal:
      break;
  }
  // Reached for UseGlobal, where the system-wide switch decides.
  return queriesHitTriggers ? phys::QueryTriggers::Collide : phys::QueryTriggers::Ignore;
}

std::optional<RaycastHit> PhysicsSystem::toHit(const phys::RayHit& h) const {
  Collider* c = colliderOf(h.collider);
  // A hit whose collider no longer resolves counts as no hit: raycastAll() leaves it out of the
  // list, while raycast() and linecast() report a miss without trying again.
  if (!c) return std::nullopt;
  RaycastHit out;
  out.collider = c;
  out.rigidbody = c->attachedRigidbody();
  out.point = h.point;
  out.normal = h.normal;
  out.distance = h.distance;
  return out;
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) const {
  // The mask is a signed int on the game's side; kAllLayers is -1, which has every bit set, and
  // the cast keeps it so.
  auto h = world_->raycast(origin, direction, maxDistance, static_cast<phys::LayerMask>(layerMask),
                           triggersFor(triggers));
  if (!h) return std::nullopt;
  return toHit(*h);
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                  int layerMask, QueryTriggerInteraction triggers) const {
  std::vector<RaycastHit> out;
  for (const auto& h : world_->raycastAll(origin, direction, maxDistance,
                                          static_cast<phys::LayerMask>(layerMask), triggersFor(triggers))) {
    if (auto hit = toHit(h)) out.push_back(*hit);
  }
  return out;
}

std::optional<RaycastHit> PhysicsSystem::linecast(Vec3 from, Vec3 to, int layerMask,
                                                  QueryTriggerInteraction triggers) const {
  auto h = world_->linecast(from, to, static_cast<phys::LayerMask>(layerMask), triggersFor(triggers));
  if (!h) return std::nullopt;
  return toHit(*h);
}

// ---- Physics ----

namespace {
PhysicsSystem& sys() { return PhysicsSystem::of(engine()); }
}  // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  auto h = sys().raycast(origin, direction, maxDistance, layerMask, triggers);
  // On a miss the caller's hit is left as it was, so it must not be read unless the result is
  // true. linecast() below works the same way.
  if (!h) return false;
  hit = *h;
  return true;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return sys().raycast(origin, direction, maxDistance, layerMask, triggers).has_value();
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return sys().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::linecast(Vec3 from, Vec3 to, RaycastHit& hit, int layerMask, QueryTriggerInteraction triggers) {
  auto h = sys().linecast(from, to, layerMask, triggers);
  if (!h) return false;
  hit = *h;
  return true;
}

bool Physics::linecast(Vec3 from, Vec3 to, int layerMask, QueryTriggerInteraction triggers) {
  return sys().linecast(from, to, layerMask, triggers).has_value();
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  // A collider that was never enabled has no backend, and neither has one that was destroyed; the
  // dereferences below need both.
  if (!a.backend() || !b.backend()) {
    log::error("ignoreCollision: {} and {} must both be active", a.Component::describe(),
               b.Component::describe());
    return;
  }
  sys().world().ignoreCollision(*a.backend(), *b.backend(), ignore);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  // The world stores whether two layers collide, the opposite of ignore, hence the negation here
  // and in getIgnoreLayerCollision().
  sys().world().setLayerCollision(a, b, !ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) { return !sys().world().layersCollide(a, b); }

Vec3 Physics::gravity() { return sys().world().gravity(); }

void Physics::setGravity(Vec3 g) { sys().world().setGravity(g); }

void Physics::syncTransforms() { sys().syncTransforms(); }

int Physics::nameToLayer(std::string_view name) { return engine().layerIndex(name); }

int Physics::getMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    int l = nameToLayer(n);
    // The range check drops unknown names, whose -1 would be an invalid shift. Names on layers 0
    // and 3 give 1 | 8 = 9; if no name is known the mask is 0.
    if (l >= 0 && l < phys::kLayerCount) mask |= 1 << l;
  }
  return mask;
}

}  // namespace at

// Calls of() for its effect of installing the system, so that it takes part in the engine's steps
// even if no collider or query has asked for it yet.
AT_PLUGIN(physics, 100, [](at::Engine& e) { at::PhysicsSystem::of(e); })
