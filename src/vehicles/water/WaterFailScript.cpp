#include "vehicles/water/WaterFailScript.h"

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace at {

AT_REGISTER(WaterFailScript)

void WaterFailScript::describe(Type<WaterFailScript>& t) {
  t.field("_gameController", &WaterFailScript::_gameController)
      .field("_carCamera", &WaterFailScript::_carCamera)
      .op("CallLevelFail", &WaterFailScript::CallLevelFail);
}

void WaterFailScript::start() {
  _gameController.reset(engine().findObjectOfType<GameControllerNEW>());
  _carCamera.reset(engine().findObjectOfType<DrivingCamera>());
}

namespace {

// The vehicle a collider belongs to: the object carrying its body, or the
// collider's own object.
GameObject& vehicleOf(Collider& c) {
  if (Rigidbody* rb = c.attachedRigidbody()) return rb->gameObject();
  return c.gameObject();
}

// The player's: a collider tagged "Player", or one of the vehicle the player
// drives now (the truck keeps its "Truck" tag while it is driven).
bool isPlayers(Collider& c) {
  return c.compareTag("Player") || GameControllerNEW::playerRef.get() == &vehicleOf(c);
}

}  // namespace

void WaterFailScript::onTriggerEnter(Collider& other) {
  if (isPlayers(other) && other.gameObject().layer() != Physics::nameToLayer("Ship")) {
    GameObject& vehicle = vehicleOf(other);
    // One fail for a vehicle, however many of its colliders fall in.
    if (isInvoking("CallLevelFail")) return;
    if (auto* controls = vehicle.getComponent<VehicleController>()) controls->setEnabled(false);
    invoke("CallLevelFail", kFailDelay);
    if (auto* camera = _carCamera.get()) camera->RemoveTarget();
    return;
  }
  gameObject().setActive(false);
}

void WaterFailScript::CallLevelFail() {
  if (auto* game = _gameController.get())
    game->gameOver();
  else
    log::info("{}: there is no level controller to fail the level", describe());
}

}  // namespace at
