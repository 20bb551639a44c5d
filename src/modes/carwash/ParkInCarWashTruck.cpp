/*
 * Holds a player's car in the bay while a fill bar runs, then ends its driving and fires the
 * completion event. The trigger callbacks only record the car and whether it is inside; update
 * does the work from that state, one bar step a frame. The bar's own fill amount is the progress,
 * so no separate timer exists.
 */
#include "modes/carwash/ParkInCarWashTruck.h"

#include "core/GameControllerNEW.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/VehicleController.h"
#include "transport/TriggerOwner.h"

namespace at {

AT_REGISTER(ParkInCarWashTruck)

void ParkInCarWashTruck::describe(Type<ParkInCarWashTruck>& t) {
  using C = ParkInCarWashTruck;
  t.field("CarParking", &C::CarParking)
      .field("carEntered", &C::carEntered)
      .field("car", &C::car)
      .field("onCompleteEvent", &C::onCompleteEvent);
}

void ParkInCarWashTruck::start() {
  carEntered = false;
  // A bar assigned in the scene wins over the level controller's.
  if (CarParking) return;
  if (GameControllerNEW* gc = GameControllerNEW::instance.get()) CarParking = gc->imageToFill;
  if (!CarParking)
    log::error("{}: no fill image for the bay (CarParking, or the level controller's imageToFill)",
               describe());
}

void ParkInCarWashTruck::onTriggerEnter(Collider& other) {
  if (!other.compareTag("Player")) return;
  carEntered = true;
  car = &triggerOwner(other);
}

void ParkInCarWashTruck::onTriggerExit(Collider& other) {
  if (other.compareTag("Player")) carEntered = false;
}

void ParkInCarWashTruck::update() {
  if (!carEntered) return;
  GameObject* held = car.get();
  Image* bar = CarParking.get();
  // A car destroyed while held, or a missing bar, ends the hold until the next entry.
  if (!held || !bar) {
    carEntered = false;
    return;
  }
  // Filling resumes from what the bar shows: one left at 0.4 needs about 12 more frames, not 20.
  if (bar->fillAmount() < 1.0f) {
    bar->setFillAmount(bar->fillAmount() + kFillPerFrame);
    bar->gameObject().setActive(true);
    hold(*held);
    return;
  }
  parked(*held);
}

void ParkInCarWashTruck::hold(GameObject& held) {
  held.transform().setPositionAndRotation(transform().position(), transform().rotation());
  // Held means standing: the speed it came in with would carry it off the
  // bay the moment the bar lets go.
  if (auto* body = held.getComponent<Rigidbody>()) {
    body->setVelocity(Vec3(0.0f));
    body->setAngularVelocity(Vec3(0.0f));
  }
}

void ParkInCarWashTruck::parked(GameObject& held) {
  // Cleared first, so that update doesn't start filling the emptied bar again for the same car.
  carEntered = false;
  if (Image* bar = CarParking.get()) {
    bar->gameObject().setActive(false);
    bar->setFillAmount(0.0f);
  }
  if (auto* vc = held.getComponent<VehicleController>()) vc->setEnabled(false);
  onCompleteEvent.invoke();
}

}  // namespace at
