/*
 * Keeps a tree of local poses and derives world values from them on demand. A getter works its
 * value out from the parent's, stores it and sets its bit in known_; setters change only local
 * values and then call touch(), which clears the bits and passes the change down. World setters
 * first convert to the parent's space and end in the same local path. A new way of changing the
 * pose must also end in touch(), or kept world values go stale and watchers hear nothing.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace at {

void Transform::touch() {
  ++localChanges_;
  known_ = 0;
  if (owner_.watching_ & ~owner_.queued_) owner_.changed();
  for (auto* c : children_) c->worldChanged();
}

void Transform::worldChanged() {
  if (!known_ && !watchersBelow_) return;
  known_ = 0;
  if (owner_.watching_ & ~owner_.queued_) owner_.changed();
  for (auto* c : children_) c->worldChanged();
}

// Sums the local change counts up to the root, so a move of an ancestor shows too: 3 here and 2 on
// the parent give 5. Only a difference matters, not the size.
unsigned Transform::revision() const {
  unsigned r = 0;
  for (const Transform* t = this; t; t = t->parent_) r += t->localChanges_;
  return r;
}

void Transform::addWatchers(int n) {
  // Every ancestor must carry the count, because worldChanged() stops at a transform that keeps
  // nothing and counts no watchers; a missed one would cut off the news to those below.
  for (Transform* t = this; t; t = t->parent_) t->watchersBelow_ += n;
}

void Transform::forgetWorld() {
  known_ = 0;
  for (auto* c : children_) c->forgetWorld();
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  touch();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touch();
}

Mat4 Transform::localToWorld() const {
  if (!(known_ & kWorldMatrix)) {
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorld() * local : local;
    known_ |= kWorldMatrix;
  }
  return worldMatrix_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  if (!(known_ & kWorldPosition)) {
    worldPosition_ = Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f));
    known_ |= kWorldPosition;
  }
  return worldPosition_;
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (!(known_ & kWorldRotation)) {
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    known_ |= kWorldRotation;
  }
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  if (!(known_ & kWorldScale)) {
    worldScale_ = parent_->lossyScale() * localScale_;
    known_ |= kWorldScale;
  }
  return worldScale_;
}

void Transform::setPosition(const Vec3& p) {
  if (!parent_) {
    setLocalPosition(p);
    return;
  }
  setLocalPosition(Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)));
}

void Transform::setRotation(const Quat& q) {
  if (!parent_) {
    setLocalRotation(q);
    return;
  }
  setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  // One change for both (the children are told once).
  if (parent_) {
    localPosition_ = Vec3(parent_->worldToLocal() * Vec4(p, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  touch();
}

void Transform::setLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  touch();
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }

void Transform::translate(const Vec3& d, Space space) {
  // A Self offset is turned but not scaled: (0,0,1) under a parent of scale 2 still moves one
  // world unit, which is 0.5 in local terms.
  setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(const Vec3& euler, Space space) {
  Quat q = quatFromEuler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = angleAxis(degrees, axis);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = angleAxis(degrees, axis);
  Vec3 p = point + q * (position() - point);
  setPositionAndRotation(p, q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  if (glm::length(d) < 1e-6f) return;
  setRotation(lookRotation(d, up));
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// An empty path gives this transform, and empty parts are skipped, so "A//B" equals "A/B". The
// first child with a matching name is taken for good; later ones of the same name are not tried.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (auto* c : cur->children_)
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
  if (!parent_) return owner_.rootIndex();
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the removal, so the index is the final place: with 4 children, 9 becomes 3, the
  // end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  owner_.hierarchyChanged();
}

bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  owner_.reparent(newParent ? &newParent->owner_ : nullptr);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    // Undoes the new parent's scale per axis: world 6 under 2 gives local 3. An axis where the
    // parent has 0 takes the world value, avoiding a division by zero.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    setLocalScale(
        Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  } else {
    touch();
  }
}

void Transform::detachChildren() {
  // setParent() changes children_, so the loop needs its own copy.
  auto copy = children_;
  for (auto* c : copy) c->setParent(nullptr, true);
}

}  // namespace at
