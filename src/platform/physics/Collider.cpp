/*
 * Keeps the simulated counterpart of a collider component in step with its fields, layer, world
 * scale and place in the hierarchy. Enabling builds the backend object, or switches an existing
 * one back on, registers the collider with the PhysicsSystem and attaches it to the nearest usable
 * body. Later changes are queued there and reach sync(), which compares current values with the
 * last applied ones and pushes the differences. Subclasses supply their own shape(); centre and
 * scale are added on top. Disabling keeps the backend for the next enable, destroying frees it.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/TriangleMesh.h"

namespace at {

namespace {

// Compares exactly, with no tolerance: one side is what the backend was last given, so an
// untouched collider compares equal and even a tiny edit is pushed.
bool sameShape(const phys::Shape& a, const phys::Shape& b) {
  return a.type == b.type && a.center == b.center && a.size == b.size && a.radius == b.radius &&
         a.height == b.height && a.direction == b.direction && a.scale == b.scale && a.mesh == b.mesh;
}

bool samePose(const phys::Pose& a, const phys::Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

}  // namespace

AT_REGISTER(Collider)
AT_REGISTER(BoxCollider)
AT_REGISTER(SphereCollider)
AT_REGISTER(CapsuleCollider)
AT_REGISTER(MeshCollider)

void Collider::describe(Type<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("friction", &Collider::friction)
      .field("bounciness", &Collider::bounciness);
}

// Sizes: nothing negative, nothing larger than a map.
constexpr double kMaxSize = 1e5;

void BoxCollider::describe(Type<BoxCollider>& t) { t.field("size", &BoxCollider::size).range(0, kMaxSize); }

void SphereCollider::describe(Type<SphereCollider>& t) {
  t.field("radius", &SphereCollider::radius).range(0, kMaxSize);
}

void CapsuleCollider::describe(Type<CapsuleCollider>& t) {
  t.field("radius", &CapsuleCollider::radius)
      .range(0, kMaxSize)
      .field("height", &CapsuleCollider::height)
      .range(0, kMaxSize)
      .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::describe(Type<MeshCollider>& t) {
  t.field("shape", &MeshCollider::meshShape)
      .field("size", &MeshCollider::size)
      .range(0, kMaxSize)
      .field("rotation", &MeshCollider::rotation)
      .field("vertices", &MeshCollider::vertices)
      .field("triangles", &MeshCollider::triangles);
}

Collider::~Collider() = default;

PhysicsSystem& Collider::system() const { return PhysicsSystem::of(engine()); }

phys::Pose Collider::framePose() const {
  return {transform().position(), glm::normalize(transform().rotation())};
}

Rigidbody* Collider::findRigidbody() const {
  // Starts at the collider's own object, so a body there wins over one higher up. A Rigidbody that
  // is inactive or has no simulated body is passed over and the search goes on above it.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().getComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled() && rb->body()) return rb;
  }
  return nullptr;
}

namespace {

// The full shape: the subclass's, plus centre and the object's world scale.
phys::Shape fullShape(const phys::Shape& own, Vec3 center, Vec3 scale) {
  phys::Shape s = own;
  s.center = center;
  s.scale = scale;
  return s;
}

}  // namespace

void Collider::onEnable() {
  PhysicsSystem& sys = system();
  if (!backend_) {
    try {
      phys::ColliderDesc d;
      d.shape = fullShape(shape(), center, transform().lossyScale());
      d.isTrigger = isTrigger;
      d.layer = gameObject().layer();
      d.friction = friction;
      d.restitution = bounciness;
      d.pose = framePose();
      backend_ = std::make_unique<phys::Collider>(sys.world(), d);
      appliedShape_ = d.shape;
    } catch (const std::exception& e) {
      log::error("{}: {}", Component::describe(), e.what());
      // Leaves before sys.add(), so a collider whose build failed never joins the system. backend_
      // stays null, which makes sync(), attachTo() and onDisable() return at once, and the next
      // enable tries again.
      return;
    }
    appliedTrigger_ = isTrigger;
    appliedLayer_ = gameObject().layer();
    appliedFriction_ = friction;
    appliedBounciness_ = bounciness;
  } else {
    // Re-enabled: what changed while it was off is pushed by the next sync,
    // which compares against the values last given to the backend.
    backend_->setEnabled(true);
  }
  // The backend has to exist by now: add() files the collider under the backend's id, through
  // which events and ray hits find it.
  sys.add(this);
  rigidbody_.reset();
  attachTo(findRigidbody());
}

void Collider::onDisable() {
  if (!backend_) return;
  PhysicsSystem& sys = system();
  // The order matters: exits caused by the switch-off are delivered while the system can still
  // resolve this collider's id. After remove(), deliver() would find no collider and drop them.
  backend_->setEnabled(false);
  sys.deliverEvents();
  sys.remove(this);
}

void Collider::onDestroy() {
  if (!backend_) return;
  // remove() reads the backend's id, so it has to run before the reset. After an onDisable() it
  // finds nothing left to take out.
  system().remove(this);
  backend_.reset();
}

void Collider::attachTo(Rigidbody* rb) {
  if (!backend_) return;
  if (rb && rb->body()) {
    // The local pose is the collider's pose seen from the body: with the body at (10, 0, 0) and
    // the collider's object at (10, 2, 0), both unrotated, it is (0, 2, 0).
    rigidbody_ = rb;
    phys::Pose local =
        &rb->gameObject() == &gameObject() ? phys::Pose{} : rb->transformPose().inverse() * framePose();
    backend_->attach(*rb->body(), local);
    lastPose_ = local;
  } else {
    rigidbody_.reset();
    lastPose_ = framePose();
    backend_->detach();
    backend_->setWorldPose(lastPose_);
  }
}

void Collider::onValidate() {
  if (backend_ && isActiveAndEnabled()) system().queueSync(this, false);
}

void Collider::sync(bool findBody) {
  if (!backend_ || !backend_->enabled()) return;
  Rigidbody* rb = rigidbody_.get();
  if (findBody) {
    rb = findRigidbody();
    // Also attaches again when the same Rigidbody now has another simulated body. attachTo() sets
    // lastPose_, so the pose check further down then finds nothing to push.
    if (rb != rigidbody_.get() || (rb && backend_->body() != rb->body())) attachTo(rb);
  }

  try {
    phys::Shape s = fullShape(shape(), center, transform().lossyScale());
    if (!sameShape(s, appliedShape_)) {
      // Recorded before the push: if setShape() throws, the same shape is not sent and logged
      // again on each sync, but waits for the next change.
      appliedShape_ = s;
      backend_->setShape(s);
    }
  } catch (const std::exception& e) {
    log::error("{}: {}", Component::describe(), e.what());
  }
  if (isTrigger != appliedTrigger_) {
    appliedTrigger_ = isTrigger;
    backend_->setTrigger(isTrigger);
  }
  if (gameObject().layer() != appliedLayer_) {
    appliedLayer_ = gameObject().layer();
    backend_->setLayer(appliedLayer_);
  }
  if (friction != appliedFriction_ || bounciness != appliedBounciness_) {
    appliedFriction_ = friction;
    appliedBounciness_ = bounciness;
    backend_->setMaterial(friction, bounciness);
  }

  if (rb) {
    // On the body's own object the local pose stays the identity, so there is no pose to follow.
    if (&rb->gameObject() == &gameObject()) return;
    phys::Pose local = rb->transformPose().inverse() * framePose();
    if (!samePose(local, lastPose_)) {
      lastPose_ = local;
      backend_->setLocalPose(local);
    }
  } else {
    phys::Pose here = framePose();
    if (!samePose(here, lastPose_)) {
      lastPose_ = here;
      backend_->setWorldPose(here);
    }
  }
}

void Collider::bounds(Vec3& min, Vec3& max) const {
  if (!backend_) {
    min = max = transform().position();
    return;
  }
  auto [lo, hi] = backend_->bounds();
  min = lo;
  max = hi;
}

Vec3 Collider::closestPointOnBounds(Vec3 p) const {
  Vec3 lo, hi;
  bounds(lo, hi);
  // Clamps each axis on its own: with bounds from -1 to 1 on all axes, (5, 0, -3) gives (1, 0,
  // -1).
  return glm::clamp(p, lo, hi);
}

phys::Shape BoxCollider::shape() const { return phys::Shape::box(size); }

phys::Shape SphereCollider::shape() const { return phys::Shape::sphere(radius); }

phys::Shape CapsuleCollider::shape() const {
  // Keeps the axis index within 0 to 2: 5 becomes 2 and -1 becomes 0.
  return phys::Shape::capsule(radius, height, std::clamp(direction, 0, 2));
}

namespace {

struct Triangles {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
};

// The renderer's unit primitives: a wedge's floor at y = -0.5, rising from
// its -Z edge to height 1 at its +Z edge.
Triangles unitPrimitive(MeshColliderShape shape) {
  Triangles t;
  switch (shape) {
    case MeshColliderShape::Wedge:
      t.vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
                    {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
      t.indices = {0, 2, 3, 0, 3, 1,   // floor
                   2, 4, 5, 2, 5, 3,   // back wall
                   0, 1, 5, 0, 5, 4,   // slope
                   0, 4, 2, 1, 3, 5};  // sides
      break;
    case MeshColliderShape::Box:
      for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner, bit 0 for x, bit 1 for y, bit 2 for z: i = 5 gives (0.5,
        // -0.5, 0.5). The index list below relies on this numbering.
        t.vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
      }
      t.indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                   2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
      break;
    case MeshColliderShape::Plane:
      t.vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}};
      t.indices = {0, 2, 3, 0, 3, 1};
      break;
    case MeshColliderShape::Triangles:
      break;
  }
  return t;
}

}  // namespace

phys::Shape MeshCollider::shape() const {
  // A failed build keeps the last good mesh and is not retried (nor logged
  // again) until the fields change.
  bool same = built_ && builtShape_ == meshShape && builtSize_ == size && builtRotation_ == rotation &&
              (meshShape != MeshColliderShape::Triangles ||
               (builtVertices_ == vertices && builtTriangles_ == triangles));
  // For a primitive the vertex and triangle lists are left out of the comparison, so editing them
  // rebuilds nothing.
  if (!same) {
    built_ = true;
    builtShape_ = meshShape;
    builtSize_ = size;
    builtRotation_ = rotation;
    builtVertices_ = vertices;
    builtTriangles_ = triangles;
    Triangles t;
    if (meshShape == MeshColliderShape::Triangles) {
      t.vertices.assign(vertices.begin(), vertices.end());
      for (std::size_t i = 0; i < triangles.size(); ++i) {
        // Checked before the cast, which would turn -1 into 4294967295.
        if (triangles[i] < 0) {
          throw std::invalid_argument("triangle index " + std::to_string(triangles[i]) + " (at " +
                                      std::to_string(i) + ") is negative");
        }
        t.indices.push_back(static_cast<std::uint32_t>(triangles[i]));
      }
    } else {
      t = unitPrimitive(meshShape);
      const Quat r = quatFromEuler(rotation);
      // Size is applied before rotation, so it stretches along the primitive's own axes: with size
      // (2, 1, 4) the corner (0.5, 0.5, 0.5) becomes (1, 0.5, 2) and is then turned.
      for (auto& v : t.vertices) v = r * (v * size);
    }
    mesh_ = phys::TriangleMesh::create(std::move(t.vertices), std::move(t.indices));
  }
  return phys::Shape::triangles(mesh_);
}

}  // namespace at
