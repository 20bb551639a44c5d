/*
 * Hands a vehicle back to physics by clearing its body's kinematic flag, either after a delay
 * through KinemeticOffDelayed or at once through KinemeticOff.
 */
#include "transport/kinemeticoffdelayed.h"

#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"

namespace at {

AT_REGISTER(kinemeticoffdelayed)

void kinemeticoffdelayed::describe(Type<kinemeticoffdelayed>& t) {
  t.field("Gaddi", &kinemeticoffdelayed::Gaddi)
      .op("KinemeticOffDelayed", &kinemeticoffdelayed::KinemeticOffDelayed)
      .op("KinemeticOff", &kinemeticoffdelayed::KinemeticOff);
}

void kinemeticoffdelayed::KinemeticOffDelayed() { invoke("KinemeticOff", kDelay); }

void kinemeticoffdelayed::KinemeticOff() {
  // Read when the delay ends, so a vehicle assigned in the meantime is the one released.
  GameObject* vehicle = Gaddi.get();
  if (!vehicle) {
    // Unset in the scene, or the vehicle was removed during the delay.
    log::error("kinemeticoffdelayed on {}: no vehicle (Gaddi) to release", gameObject().path());
    return;
  }
  auto* body = vehicle->getComponent<Rigidbody>();
  if (!body) {
    log::error("kinemeticoffdelayed: {} has no rigid body", vehicle->name());
    return;
  }
  body->isKinematic = false;
}

}  // namespace at
