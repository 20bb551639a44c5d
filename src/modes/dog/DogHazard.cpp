/*
 * Fails the level when a collider tagged "Player" enters, then writes the reason on the fail
 * dialogue. The manager's gameOver shows that dialogue, and its being shown is what stops a second
 * hazard from failing the level again.
 */
#include "modes/dog/DogHazard.h"

#include "modes/dog/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(DogHazard)

void DogHazard::describe(Type<DogHazard>& t) {
  t.field("gameManager", &DogHazard::gameManager)
      .field("failMessage", &DogHazard::failMessage)
      .field("reasonLabel", &DogHazard::reasonLabel)
      .field("onHit", &DogHazard::onHit);
}

void DogHazard::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() != "Player") return;
  // The manager found is kept in the field, so later contacts need no new search while it exists.
  if (!gameManager) gameManager = engine().findObjectOfType<GameManager>();
  GameManager* gm = gameManager.get();
  if (!gm) {
    log::error("{}: no GameManager in the loaded scenes to fail the level", Component::describe());
    return;
  }
  GameObject* dialogue = gm->gameOverDialogue.get();
  // A dog that meets two dangers in one step fails once.
  if (dialogue && dialogue->activeInHierarchy()) return;
  onHit.invoke();
  gm->gameOver();
  // The level has failed by now; an empty message just leaves the label's text as it is.
  if (!dialogue || failMessage.empty()) return;
  Transform* label = dialogue->transform().find(reasonLabel);
  Text* text = label ? label->gameObject().getComponent<Text>() : nullptr;
  if (text)
    text->setText(failMessage);
  else
    log::error("{}: the fail dialogue has no label at \"{}\"", Component::describe(), reasonLabel);
}

}  // namespace at
