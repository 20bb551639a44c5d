#pragma once
// Position, rotation and scale of a GameObject, relative to its parent.
// The world values are worked out when first asked for and kept until the
// transform or one above it changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace at {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  // Local values (relative to the parent).
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(quatFromEuler(e)); }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  void setForward(const Vec3& f) { setRotation(lookRotation(f)); }

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  void translate(const Vec3& d, Space space = Space::Self);
  // Rotates by Euler angles (degrees) about local or world axes.
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  Transform* root();
  // Child by name, or by a path such as "Deck/Slot1".
  Transform* find(std::string_view path) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const Transform& other) const;
  // Re-parents; keepWorld keeps the world pose (default), otherwise the local
  // values are kept as they are.
  void setParent(Transform* newParent, bool keepWorld = true);
  void detachChildren();

  // Changes whenever the local pose of this transform or of one above it
  // changes (a shake notices whether anyone set the pose since).
  unsigned revision() const;

 private:
  friend class GameObject;
  friend class Engine;
  // The local pose changed.
  void touch();
  // The world pose changed from above: forgets what this transform and those
  // below keep and tells their watchers, going down only where something is
  // kept or watched.
  void worldChanged();
  // Forgets the world values of this transform and all below it (its parent
  // changed without a local change).
  void forgetWorld();
  // Adds to the count of change watchers of this transform and those above.
  void addWatchers(int n);

  // What is kept. A value below is worked out from the same value of the
  // parent, which keeps it too (unless it is a root): so a transform that
  // keeps nothing has nothing kept below it either.
  enum : std::uint8_t { kWorldMatrix = 1, kWorldPosition = 2, kWorldRotation = 4, kWorldScale = 8 };

  GameObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  unsigned localChanges_ = 0;
  int watchersBelow_ = 0;           // change watchers on this object and those below
  mutable std::uint8_t known_ = 0;  // which world values below are up to date
  mutable Mat4 worldMatrix_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldPosition_{0.0f};
  mutable Vec3 worldScale_{1.0f};
};

}  // namespace at
