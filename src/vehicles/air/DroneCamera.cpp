/*
 * Registers two drone components whose empty describe functions expose no fields or operations.
 */
#include "vehicles/air/DroneCamera.h"

namespace at {

AT_REGISTER(DroneCamera)
AT_REGISTER(DronePropelers)

void DroneCamera::describe(Type<DroneCamera>&) {}
void DronePropelers::describe(Type<DronePropelers>&) {}

}  // namespace at
