/*
 * Trigger events keep a count of tagged colliders, and update turns that count into a fill or
 * drain step each frame until the gauge is full.
 */
#include "vehicles/water/FillGaugeVolume.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(FillGaugeVolume)

void FillGaugeVolume::describe(Type<FillGaugeVolume>& t) {
  t.field("gauge", &FillGaugeVolume::gauge)
      .field("tagToCheck", &FillGaugeVolume::tagToCheck)
      .field("fillRate", &FillGaugeVolume::fillRate)
      .range(0, 100)
      .field("drainRate", &FillGaugeVolume::drainRate)
      .range(0, 100);
}

bool FillGaugeVolume::counts(Collider& other) const { return other.compareTag(tagToCheck); }

void FillGaugeVolume::onTriggerEnter(Collider& other) {
  if (counts(other)) ++inside_;
}

void FillGaugeVolume::onTriggerExit(Collider& other) {
  // The floor matters after onDisable has zeroed the count: a late exit would make it -1, and the
  // next entry would only bring it to 0, which reads as unoccupied.
  if (counts(other)) inside_ = std::max(inside_ - 1, 0);
}

void FillGaugeVolume::update() {
  Image* image = gauge.get();
  if (!image || full_) return;
  const float dt = Time::deltaTime();
  const float rate = occupied() ? fillRate : -drainRate;
  // At the default 0.3 per second a 0.02 s frame adds 0.006.
  const float fill = std::clamp(image->fillAmount() + rate * dt, 0.0f, 1.0f);
  image->setFillAmount(fill);
  full_ = fill >= 1.0f;
}

}  // namespace at
