/*
 * Changes a body's tag and carries the change down its child objects, stopping at other
 * rigidbodies.
 */
#include "platform/physics/BodyTag.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace at {

namespace {

bool hasSolidCollider(const GameObject& o) {
  for (Collider* c : o.getComponents<Collider>())
    if (!c->isTrigger) return true;
  return false;
}

void retagParts(Transform& parent, const std::string& oldTag, const std::string& tag) {
  for (Transform* child : parent.children()) {
    GameObject& o = child->gameObject();
    if (o.getComponent<Rigidbody>()) continue;  // another body with its own tag
    if (o.compareTag(oldTag) && hasSolidCollider(o)) o.setTag(tag);
    // Descends even if this child kept its tag, so matching colliders deeper down are still
    // reached.
    retagParts(*child, oldTag, tag);
  }
}

}  // namespace

void tagWithColliders(GameObject& bodyObject, const std::string& tag) {
  // Saved before the change, because the parts are matched against the old tag.
  const std::string oldTag = bodyObject.tag();
  bodyObject.setTag(tag);
  if (oldTag != tag) retagParts(bodyObject.transform(), oldTag, tag);
}

}  // namespace at
