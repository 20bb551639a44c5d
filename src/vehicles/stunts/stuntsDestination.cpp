#include "vehicles/stunts/stuntsDestination.h"

#include "core/GameControllerNEW.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "transport/TriggerOwner.h"

namespace at {

AT_REGISTER(stuntsDestination)

void stuntsDestination::describe(Type<stuntsDestination>& t) {
  using C = stuntsDestination;
  t.field("gameManager", &C::gameManager)
      .field("FinalCutSceneCam", &C::FinalCutSceneCam)
      .field("FinalCutSceneTime", &C::FinalCutSceneTime)
      .range(0, 600)
      .field("FireWorks", &C::FireWorks)
      .field("OnceTriggered", &C::OnceTriggered)
      .field("isSoundToPlay", &C::isSoundToPlay)
      .field("winningSound", &C::winningSound)
      .op("Cleared", &C::Cleared);
}

void stuntsDestination::start() {
  if (!gameManager) gameManager = engine().findObjectOfType<GameControllerNEW>();
  if (!gameManager) log::error("{}: there is no level controller to clear the level", describe());
  if (!winningSound) winningSound = getComponent<AudioSource>();
}

void stuntsDestination::onTriggerEnter(Collider& other) {
  if (OnceTriggered || !other.compareTag("Player")) return;
  GameObject& vehicle = triggerOwner(other);
  if (auto* game = gameManager.get()) {
    game->toggleEngineOff();
    game->ControlsDeActive();
    // The course is done: the clock stops, so that the seconds before the
    // clear cannot run it out.
    game->levelFinished = true;
  }
  // The car crossed the line at full tilt: with the engine off it would
  // coast on into the arena's wall, so the finish brakes it to a stop.
  if (auto* car = vehicle.getComponent<VehicleController>()) {
    car->setCanControl(false);
    car->brakeInput = 1.0f;
    car->handbrakeInput = 1.0f;
  }
  OnceTriggered = true;
  invoke("Cleared", FinalCutSceneTime);
  if (auto* cam = FinalCutSceneCam.get()) cam->setActive(true);
  if (auto* fireworks = FireWorks.get()) fireworks->setActive(true);
  if (isSoundToPlay)
    if (auto* sound = winningSound.get()) sound->play();
}

void stuntsDestination::Cleared() {
  if (auto* game = gameManager.get())
    game->LevelClear();
  else
    log::error("{}: there is no level controller to clear the level", describe());
}

}  // namespace at
