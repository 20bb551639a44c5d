#include "modes/carwash/controlSpay.h"

#include "modes/carwash/waterspayMovement.h"
#include "platform/looks/ParticleEffect.h"

namespace at {

AT_REGISTER(controlSpay)

Ref<controlSpay> controlSpay::_instance;

void controlSpay::describe(Type<controlSpay>& t) {
  using C = controlSpay;
  t.field("_instance", &C::_instance)
      .field("waterspays", &C::waterspays)
      .field("onSprayOn", &C::onSprayOn)
      .field("onSprayOff", &C::onSprayOff)
      .op("SparyControlMehtond", &C::SparyControlMehtond)
      .op("spraying", &C::spraying);
}

void controlSpay::start() {
  _instance = this;
  waterspays.clear();
  for (ParticleEffect* jet : gameObject().getComponentsInChildren<ParticleEffect>(true)) {
    waterspays.emplace_back(jet);
    jet->stop();
  }
}

void controlSpay::SparyControlMehtond(bool on) {
  for (auto& jet : waterspays) {
    ParticleEffect* e = jet.get();
    if (!e) continue;
    if (on)
      e->play();
    else
      e->stop();
  }
  // The rig swings while it sprays: the first car's finish stopped it, and
  // the next car's spray starts it again.
  if (auto* swing = getComponent<waterspayMovement>()) swing->setEnabled(on);
  // In-flight water still hits a finished car and asks again: the HUD hears
  // of changes only.
  if (spraying_ == on) return;
  spraying_ = on;
  if (on)
    onSprayOn.invoke();
  else
    onSprayOff.invoke();
}

}  // namespace at
