#pragma once
// Collider components. A collider moves with the nearest active Rigidbody on
// its object or above it; without one it is static scenery. Its layer is its
// object's layer, its scale the object's world scale. Trigger colliders
// report overlaps instead of pushing.
//
// The plain fields are configuration; changes made by name (scene files,
// scripts, tweens) take effect before the next physics step. Code that writes
// them directly calls onValidate() afterwards.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/bullet/Collider.h"
#include "platform/reflect/Reflect.h"

namespace at {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
  AT_COMPONENT(Collider, Component)
 public:
  static void describe(Type<Collider>& t);
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center{0.0f};
  float friction = 0.6f;
  float bounciness = 0.0f;

  // The body this collider moves with, if any.
  Rigidbody* attachedRigidbody() const { return rigidbody_.get(); }
  // World-space bounds (zero size while the collider is out of the world).
  void bounds(Vec3& min, Vec3& max) const;
  // The closest point of the collider's bounds to `p` (p itself when inside).
  Vec3 closestPointOnBounds(Vec3 p) const;

  // The simulated collider while the component is active (backend use).
  phys::Collider* backend() const { return backend_.get(); }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onValidate() override;

 protected:
  // The shape in the collider's own frame, unscaled.
  virtual phys::Shape shape() const = 0;

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;

  Rigidbody* findRigidbody() const;
  // Before a step: follow changes of fields, layer, scale and pose, and
  // (after a reparent) find the body it moves with again.
  void sync(bool findBody);
  void attachTo(Rigidbody* rb);
  phys::Pose framePose() const;
  PhysicsSystem& system() const;

  std::unique_ptr<phys::Collider> backend_;
  Ref<Rigidbody> rigidbody_;
  phys::Shape appliedShape_;
  bool appliedTrigger_ = false;
  int appliedLayer_ = 0;
  float appliedFriction_ = 0.6f;
  float appliedBounciness_ = 0.0f;
  phys::Pose lastPose_;  // world pose, or pose relative to the body when attached
  // The physics system's bookkeeping: when it joined the system (the order
  // of syncs), and whether a sync is waiting (and must find its body).
  std::uint64_t joined_ = 0;
  bool syncQueued_ = false;
  bool findBodyQueued_ = false;
};

class BoxCollider : public Collider {
  AT_COMPONENT(BoxCollider, Collider)
 public:
  static void describe(Type<BoxCollider>& t);
  Vec3 size{1.0f};

 protected:
  phys::Shape shape() const override;
};

class SphereCollider : public Collider {
  AT_COMPONENT(SphereCollider, Collider)
 public:
  static void describe(Type<SphereCollider>& t);
  float radius = 0.5f;

 protected:
  phys::Shape shape() const override;
};

class CapsuleCollider : public Collider {
  AT_COMPONENT(CapsuleCollider, Collider)
 public:
  static void describe(Type<CapsuleCollider>& t);
  float radius = 0.5f;
  float height = 2.0f;  // end to end
  int direction = 1;    // 0 x, 1 y, 2 z

 protected:
  phys::Shape shape() const override;
};

// The primitive a mesh collider is built from, or its own triangles.
AT_ENUM_CLASS(MeshColliderShape, Wedge, Box, Plane, Triangles)

// Static triangle geometry (ground, ramps): a primitive with the same size,
// centre and rotation conventions as the renderer's primitives (a wedge rises
// from its -Z edge to full height at its +Z edge), or given triangles. On a
// body it moves with it but never adds to its mass.
class MeshCollider : public Collider {
  AT_COMPONENT(MeshCollider, Collider)
 public:
  static void describe(Type<MeshCollider>& t);

  MeshColliderShape meshShape = MeshColliderShape::Wedge;
  Vec3 size{1.0f};
  Vec3 rotation{0.0f};         // local Euler degrees of the shape
  std::vector<Vec3> vertices;  // for Triangles
  std::vector<int> triangles;  // three vertex indices each

 protected:
  phys::Shape shape() const override;

 private:
  mutable std::shared_ptr<const phys::TriangleMesh> mesh_;
  mutable bool built_ = false;
  mutable MeshColliderShape builtShape_ = MeshColliderShape::Triangles;
  mutable Vec3 builtSize_{0.0f}, builtRotation_{0.0f};
  mutable std::vector<Vec3> builtVertices_;
  mutable std::vector<int> builtTriangles_;
};

}  // namespace at
