/*
 * Drives the two decks of a trailer by setting bools on its animator, and can make the trailer's
 * bodies kinematic. start() applies the opening state from the two slider flags; after that the
 * open and close calls act on one deck at a time. They use _anim unchecked, so it must be
 * assigned.
 */
#include "transport/truckRigidBodyController.h"

#include "platform/log/Log.h"

namespace at {

AT_REGISTER(truckRigidBodyController)

void truckRigidBodyController::describe(Type<truckRigidBodyController>& t) {
  t.field("_rigidBody", &truckRigidBodyController::_rigidBody)
      .field("_anim", &truckRigidBodyController::_anim)
      .field("OpenTopSlider", &truckRigidBodyController::OpenTopSlider)
      .field("OpenBottomSlider", &truckRigidBodyController::OpenBottomSlider)
      .op("openTop", &truckRigidBodyController::openTop)
      .op("openBottom", &truckRigidBodyController::openBottom)
      .op("closeTop", &truckRigidBodyController::closeTop)
      .op("closeBottom", &truckRigidBodyController::closeBottom)
      .op("isKinematic", &truckRigidBodyController::isKinematic);
}

// Only one deck stands open from the start; the upper one wins.
void truckRigidBodyController::start() {
  // With both flags set, OpenBottomSlider is cleared so that the flags agree with the animator;
  // with neither set, the animator is left alone.
  if (OpenTopSlider) {
    OpenBottomSlider = false;
    _anim->setBool("OpenBottom", false);
    _anim->setBool("OpenTop", true);
  } else if (OpenBottomSlider) {
    _anim->setBool("OpenTop", false);
    _anim->setBool("OpenBottom", true);
  }
}

void truckRigidBodyController::openTop() {
  _anim->setBool("OpenTop", true);
  log::info("open top");
}

void truckRigidBodyController::openBottom() {
  _anim->setBool("OpenBottom", true);
  log::info("open bottom");
}

void truckRigidBodyController::closeTop() {
  _anim->setBool("OpenTop", false);
  _anim->setBool("CloseTop", true);
  log::info("close top");
}

void truckRigidBodyController::closeBottom() {
  _anim->setBool("OpenBottom", false);
  _anim->setBool("CloseBottom", true);
  log::info("close bottom");
}

// A setter despite its name: it makes both bodies kinematic and returns nothing. Either body may
// be absent.
void truckRigidBodyController::isKinematic() {
  if (_rigidBody) _rigidBody->isKinematic = true;
  if (auto* own = getComponent<Rigidbody>()) own->isKinematic = true;
}

}  // namespace at
