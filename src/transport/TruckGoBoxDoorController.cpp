/*
 * Enables or disables the door's animator and then passes it the same value as "opendoor"; anim
 * has to be bound beforehand.
 */
#include "transport/TruckGoBoxDoorController.h"

namespace at {

AT_REGISTER(TruckGoBoxDoorController)

void TruckGoBoxDoorController::describe(Type<TruckGoBoxDoorController>& t) {
  t.field("anim", &TruckGoBoxDoorController::anim)
      .op("doorOpenControll", &TruckGoBoxDoorController::doorOpenControll);
}

void TruckGoBoxDoorController::doorOpenControll(bool value) {
  anim->setEnabled(value);
  anim->setBool("opendoor", value);
}

}  // namespace at
