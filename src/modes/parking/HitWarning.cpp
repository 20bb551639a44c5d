/*
 * Turns a physics collision into a visible warning on the barrier that was hit. Callers pick the
 * barrier with taggedObject, then a position with firstContact, and pass both to showHitWarning,
 * which swaps the material and spawns the sign. Nothing is kept between calls, so limiting
 * repeated hits is up to the callers.
 */
#include "modes/parking/HitWarning.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/looks/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"

namespace at::parking {

GameObject* taggedObject(const Collision& c, std::string_view tag) {
  if (c.collider && c.collider->gameObject().compareTag(tag)) return &c.collider->gameObject();
  if (c.gameObject && c.gameObject->compareTag(tag)) return c.gameObject.get();
  return nullptr;
}

Vec3 firstContact(const Collision& c, const GameObject& fallback) {
  return c.contacts.empty() ? fallback.transform().position() : c.contacts.front().point;
}

GameObject* showHitWarning(GameObject& barrier, const Vec3& contactPoint, const MaterialRef& hitMaterial,
                           const TemplateRef& sign, const Transform* camera, const char* who) {
  if (hitMaterial) {
    // A barrier built of parts shows the mark on its main part.
    auto* r = barrier.getComponent<MeshRenderer>();
    if (!r) r = barrier.getComponentInChildren<MeshRenderer>();
    if (r)
      r->setSharedMaterial(hitMaterial);
    else
      log::info("{}: the barrier {} has no mesh renderer to mark", who, barrier.path());
  }
  // The material is already swapped at this point, so a missing template costs only the sign.
  if (!sign) {
    log::error("{}: no warning sign template is set", who);
    return nullptr;
  }
  // A contact at height 0.2 puts the sign at 1.7.
  const Vec3 at = contactPoint + Vec3(0, kWarningRise, 0);
  GameObject* copy = engine().instantiate(sign, at, barrier.transform().rotation());
  if (!copy) return nullptr;
  Transform& t = copy->transform();
  if (camera) tween::lookAt(t, camera->position(), kWarningTurnSeconds);
  auto shake = tween::sequence();
  // The turn runs outside this sequence, so its 1 s is over halfway through the 2 s wait, before
  // the scale starts to shake.
  shake->appendInterval(kWarningWaitSeconds)
      .append(tween::shakeScale(t, kWarningShakeSeconds, 1.0f, 10, 45, true))
      .setTarget(copy);
  shake->play();
  return copy;
}

}  // namespace at::parking
