#pragma once
// A collision shape in the world. A collider is either static (placed in the
// world by its own pose) or attached to a body, where it moves with the body
// and, when solid, adds to the body's mass distribution. Trigger colliders
// never push anything; they report overlaps.
#include "platform/physics/bullet/Types.h"

#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace at::phys {

class Body;
class TriangleMesh;
class World;

enum class ShapeType { Box, Sphere, Capsule, Mesh };

struct Shape {
  ShapeType type = ShapeType::Box;
  glm::vec3 center{0.0f};                    // offset in the collider's frame, scaled with it
  glm::vec3 size{1.0f};                      // box: edge lengths
  float radius = 0.5f;                       // sphere and capsule
  float height = 2.0f;                       // capsule: end to end, caps included
  int direction = 1;                         // capsule axis: 0 x, 1 y, 2 z
  glm::vec3 scale{1.0f};                     // world scale of the collider's frame
  std::shared_ptr<const TriangleMesh> mesh;  // for ShapeType::Mesh

  static Shape box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
  static Shape sphere(float radius, glm::vec3 center = glm::vec3(0.0f));
  static Shape capsule(float radius, float height, int direction = 1, glm::vec3 center = glm::vec3(0.0f));
  static Shape triangles(std::shared_ptr<const TriangleMesh> mesh);
};

struct ColliderDesc {
  Shape shape;
  bool isTrigger = false;
  bool enabled = true;
  int layer = 0;
  float friction = 0.6f;
  float restitution = 0.0f;
  Pose pose;  // world pose of the collider's frame while it is static
  UserData user = 0;
};

class Collider {
 public:
  // A mesh collider must name a mesh; a collider without one is refused with
  // std::invalid_argument.
  Collider(World& world, const ColliderDesc& desc);
  ~Collider();
  Collider(const Collider&) = delete;
  Collider& operator=(const Collider&) = delete;

  ColliderId id() const { return id_; }
  World& world() const { return *world_; }
  UserData user() const { return user_; }
  void setUser(UserData user) { user_ = user; }

  const Shape& shape() const { return shape_; }
  void setShape(const Shape& shape);

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool trigger);

  // A disabled collider is out of the world; its contacts end with exit events.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  int layer() const { return layer_; }
  void setLayer(int layer);

  // Material of a static or trigger collider. A solid collider on a body
  // lends its material to the whole body (the first one attached wins).
  float friction() const { return friction_; }
  float restitution() const { return restitution_; }
  void setMaterial(float friction, float restitution);

  // The body this collider moves with, or null while static.
  Body* body() const { return body_; }
  // Moves with `body` from now on, `localPose` being its frame relative to the
  // body's frame. Attaching to another body detaches from the first.
  void attach(Body& body, const Pose& localPose);
  // Becomes static where it is now.
  void detach();

  const Pose& localPose() const { return local_; }
  void setLocalPose(const Pose& localPose);
  // World pose of the collider's frame. Setting it on an attached collider
  // moves it relative to its body.
  Pose worldPose() const;
  void setWorldPose(const Pose& pose);

  // Whether the collider is in the world now (enabled, and its body too).
  bool inWorld() const;

  // World-space bounds of the shape (min, max); both zero when out of the world.
  std::pair<glm::vec3, glm::vec3> bounds() const;

 private:
  friend class Body;
  friend class World;
  friend struct WorldAccess;

  enum class Placement { None, Static, Child, Satellite };

  void rebuildShape();
  void place();
  void unplace();
  bool wantsOwnObject() const;
  // Pose of the shape itself (frame plus centre offset) in body or world space.
  Pose shapeOffset() const;
  void syncSatellite();
  void bodyGone();

  World* world_;
  ColliderId id_;
  UserData user_;
  Shape shape_;
  bool trigger_;
  bool enabled_;
  int layer_;
  float friction_;
  float restitution_;
  Body* body_ = nullptr;
  Pose local_;      // relative to the body's frame while attached
  Pose worldPose_;  // world pose while static
  Placement placement_ = Placement::None;
  std::unique_ptr<btCollisionShape> btShape_;
  std::unique_ptr<btCollisionObject> object_;  // own object when static or a satellite
};

}  // namespace at::phys
