#pragma once
// A rigid body. Its frame is the pose of the object that carries it; the
// centre of mass is an offset in that frame, found from the solid colliders
// unless it is set. Kinematic bodies move only where they are told to, push
// dynamic bodies out of their way and are not pushed back.
#include "platform/physics/bullet/Layers.h"
#include "platform/physics/bullet/Types.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class btCompoundShape;
class btRigidBody;
class btSphereShape;

namespace at::phys {

class Body;
class Collider;
class World;

struct BodyDesc {
  float mass = 1.0f;
  float drag = 0.0f;  // linear: velocity loses drag * dt of itself per step
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  std::uint32_t constraints = FreezeNone;
  bool interpolate = false;
  bool enabled = true;
  Pose pose;
  UserData user = 0;
};

// Things built on a body (vehicles, joints) hear about changes to it.
class BodyListener {
 public:
  virtual ~BodyListener() = default;
  virtual void bodyDestroyed(Body& body) = 0;
  // The body left or re-entered the world (disabled or enabled).
  virtual void bodyEnabledChanged(Body& body) = 0;
  // The centre of mass moved within the body's frame.
  virtual void bodyCenterOfMassChanged(Body& body) = 0;
};

class Body {
 public:
  Body(World& world, const BodyDesc& desc);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  BodyId id() const { return id_; }
  World& world() const { return *world_; }
  UserData user() const { return user_; }
  void setUser(UserData user) { user_ = user; }

  // A disabled body is out of the world with all its colliders.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  float mass() const { return mass_; }
  void setMass(float mass);  // held within 1e-4 kg and limits::kMass; NaN refused
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  bool isDynamic() const { return enabled_ && !kinematic_; }
  std::uint32_t constraints() const { return constraints_; }
  void setConstraints(std::uint32_t constraints);
  bool interpolate() const { return interpolate_; }
  void setInterpolate(bool interpolate) { interpolate_ = interpolate; }

  // Centre of mass in the body's frame.
  glm::vec3 centerOfMass() const { return com_; }
  void setCenterOfMass(glm::vec3 local);
  // Back to the centre found from the colliders.
  void resetCenterOfMass();
  glm::vec3 worldCenterOfMass() const;

  Pose pose() const;
  // Moves the body there at once, velocities kept (a teleport).
  void setPose(const Pose& pose);
  // Kinematic: moves there during the coming step, pushing what is in the
  // way. Dynamic: same as setPose.
  void movePose(const Pose& pose);
  // The pose between the last two steps (alpha 0 = previous, 1 = latest).
  Pose interpolatedPose(float alpha) const;

  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 v);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(glm::vec3 w);
  glm::vec3 pointVelocity(glm::vec3 worldPoint) const;
  // Velocity when the latest step began (what contacts saw).
  glm::vec3 velocityBeforeStep() const { return velocityBeforeStep_; }

  // No effect on a kinematic or disabled body.
  void addForce(glm::vec3 f, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(glm::vec3 f, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(glm::vec3 t, ForceMode mode = ForceMode::Force);

  const std::vector<Collider*>& colliders() const { return colliders_; }
  // Layers of the solid colliders that are in the world with the body.
  LayerMask solidLayers() const { return childLayers_; }

  void addListener(BodyListener* l);
  void removeListener(BodyListener* l);

  // Backend use.
  btRigidBody* bt() const { return rb_.get(); }

  // What went wrong since the last call (a value refused, or the body put
  // back after a step left it nowhere), for the owner to log; null if nothing.
  const char* takeProblem() { return std::exchange(problem_, nullptr); }

 private:
  friend class Collider;
  friend class World;
  friend struct WorldAccess;

  void addToWorld();
  void removeFromWorld();
  void readd();
  void rebuild();
  void applyMassProps();
  void applyMaterial();
  void refreshLayers();
  void updateChildPose(const Collider& child);
  void applyDamping();
  void applyGravity();
  void syncSatellites();
  void beginStep();
  // After a step: a body left with no usable place or speed goes back to
  // where the step began, standing still.
  void keepUsable();
  glm::vec3 autoCenterOfMass() const;
  void setBtFromPose(const Pose& pose, bool resetInterpolation);

  World* world_;
  BodyId id_;
  UserData user_;
  bool enabled_;
  float mass_;
  float drag_;
  float angularDrag_;
  bool useGravity_;
  bool kinematic_;
  std::uint32_t constraints_;
  bool interpolate_;
  std::optional<glm::vec3> explicitCom_;
  glm::vec3 com_{0.0f};
  bool inWorld_ = false;
  Pose previousPose_;
  glm::vec3 velocityBeforeStep_{0.0f};
  const char* problem_ = nullptr;
  glm::vec3 pendingAngularAcceleration_{0.0f};
  LayerMask childLayers_ = 0;  // layers of the solid colliders in the compound
  int childCount_ = 0;
  std::vector<Collider*> colliders_;
  std::vector<BodyListener*> listeners_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btSphereShape> placeholder_;  // stands in while no solid collider is attached
  std::unique_ptr<btRigidBody> rb_;
};

}  // namespace at::phys
