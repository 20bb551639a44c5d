/*
 * Asks the game manager for a level clear when a collider tagged "Player" enters, then fires the
 * scene's event; a missing manager is logged, and the event still runs.
 */
#include "modes/dog/DogDestination.h"

#include "modes/dog/GameManager.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"

namespace at {

AT_REGISTER(DogDestination)

void DogDestination::describe(Type<DogDestination>& t) {
  t.field("_gameManager", &DogDestination::_gameManager)
      .field("onReachedDest", &DogDestination::onReachedDest);
}

void DogDestination::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() != "Player") return;
  if (GameManager* gm = _gameManager.get())
    gm->LevelClear();
  else
    log::error("{}: _gameManager is not set", Component::describe());
  onReachedDest.invoke();
}

}  // namespace at
