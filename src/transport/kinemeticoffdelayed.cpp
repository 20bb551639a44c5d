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
  auto* body = Gaddi->getComponent<Rigidbody>();
  if (!body) {
    log::error("kinemeticoffdelayed: {} has no rigid body", Gaddi->name());
    return;
  }
  body->isKinematic = false;
}

}  // namespace at
