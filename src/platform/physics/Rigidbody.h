#pragma once
// The rigid body component. Its object's transform and the simulated body are
// kept in step by the physics system: before each physics step a transform
// moved by game code moves the body (a kinematic body is carried there over
// the step, so it pushes what it meets); after the step a dynamic body's pose
// is written back to the transform.
//
// The plain fields are configuration; changes reach the body before the next
// step and before any operation of this component that uses the body.
#include <memory>
#include <optional>

#include "platform/physics/bullet/Body.h"
#include "platform/reflect/Reflect.h"

namespace at {

using ForceMode = phys::ForceMode;
AT_ENUM(ForceMode, {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}})

AT_ENUM_CLASS(RigidbodyInterpolation, None, Interpolate, Extrapolate)

// Frozen axes, as flags (combine with |).
AT_ENUM_CLASS(RigidbodyConstraints, None = 0, FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8,
              FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64, FreezePosition = 14,
              FreezeRotation = 112, FreezeAll = 126)
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}

class PhysicsSystem;

class Rigidbody : public Component {
  AT_COMPONENT(Rigidbody, Component)
 public:
  static void describe(Type<Rigidbody>& t);
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  // Zero while the body is not in the world.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  Vec3 pointVelocity(Vec3 worldPoint) const;

  // The body's pose (the transform's while there is no body).
  Vec3 position() const;
  Quat rotation() const;
  // Teleport the body (and its transform) at once.
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  // Kinematic: carried there during the next step. Dynamic: a teleport.
  void movePosition(Vec3 p);
  void moveRotation(Quat q);

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // In the body's frame; found from the solid colliders until it is set.
  Vec3 centerOfMass() const;
  void setCenterOfMass(Vec3 local);
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  // Whether a given axis is frozen, and freezing helpers for game code.
  bool frozen(RigidbodyConstraints axis) const;

  // The simulated body while the component is active (backend use).
  phys::Body* body() const { return body_.get(); }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsSystem;
  friend class Collider;
  struct Applied {
    float mass, drag, angularDrag;
    bool useGravity, isKinematic;
    RigidbodyInterpolation interpolation;
    RigidbodyConstraints constraints;
  };

  // Pushes changed fields to the body.
  void applyConfig() const;
  phys::Pose transformPose() const;
  // Before a step: a transform moved by game code moves the body.
  void syncToBody();
  // After a step: a dynamic body moves its transform.
  void syncFromBody();
  PhysicsSystem& system() const;
  // Between the components' updates and the end of the frame an
  // interpolating body's transform shows its pose between the last two steps
  // (`alpha` of the way), so that the camera and the renderer see smooth
  // motion whatever the frame rate; the true pose is put back afterwards.
  void showInterpolated(float alpha);
  void restoreAfterFrame();

  mutable std::unique_ptr<phys::Body> body_;
  mutable Applied applied_{};
  phys::Pose lastPose_;  // the transform's pose as physics last saw or wrote it
  bool movedByCode_ = false;
  const char* lastProblem_ = nullptr;  // the physics problem last logged
  bool showingInterpolated_ = false;
  phys::Pose trueLocal_;
  phys::Pose shownLocal_;
  Vec3 pendingVelocity_{0.0f};
  Vec3 pendingAngularVelocity_{0.0f};
  std::optional<Vec3> centerOfMass_;
};

}  // namespace at
