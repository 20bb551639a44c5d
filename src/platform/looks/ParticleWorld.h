#pragma once
// The world that particles collide with. By default it holds a list of
// boxes and spheres attached to objects (addBox / addSphere); the physics
// module replaces the query with its own ray cast through
// setCollisionQuery, so particles hit the same colliders that cars do.
//
// A query gets a particle's step (from, to) and a layer mask and returns the
// first object it crosses, with the point and surface normal of the hit.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Engine.h"

namespace at {

struct ParticleHit {
  GameObject* object = nullptr;
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
};

using ParticleCollisionQuery =
    std::function<std::optional<ParticleHit>(const Vec3& from, const Vec3& to, int layerMask)>;

class ParticleWorld {
 public:
  static ParticleWorld& current();
  static ParticleWorld& of(Engine& engine);

  // Replaces the hit test (null restores the volume list).
  void setCollisionQuery(ParticleCollisionQuery q) { query_ = std::move(q); }
  bool hasCustomQuery() const { return static_cast<bool>(query_); }

  // Volumes that follow their object (centre and size in the object's local
  // space, scaled by its world scale; boxes are axis-aligned in the world).
  void addBox(GameObject& obj, const Vec3& localCenter, const Vec3& size);
  void addSphere(GameObject& obj, const Vec3& localCenter, float radius);
  void removeVolumes(GameObject& obj);
  size_t volumeCount() const { return volumes_.size(); }

  // The first hit along the step, or nothing.
  std::optional<ParticleHit> query(const Vec3& from, const Vec3& to, int layerMask);

  // The world as it stands, for many queries in one simulation step: the
  // volumes are placed in the world once instead of once per particle.
  class Step {
   public:
    std::optional<ParticleHit> query(const Vec3& from, const Vec3& to) const;

   private:
    friend class ParticleWorld;
    struct Shape {
      GameObject* object;
      bool sphere;
      Vec3 center, half;  // box: centre and half size; sphere: centre and half.x = radius
    };
    const ParticleCollisionQuery* custom_ = nullptr;
    int layerMask_ = -1;
    std::vector<Shape> shapes_;
  };
  Step beginStep(int layerMask);

 private:
  struct Volume {
    Ref<GameObject> object;
    bool sphere = false;
    Vec3 center{0};
    Vec3 size{1};
    float radius = 0.5f;
  };
  ParticleCollisionQuery query_;
  std::vector<Volume> volumes_;
};

}  // namespace at
