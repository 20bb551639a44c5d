/*
 * Switches a machine's scene objects and panel between idle and operated, and passes loads'
 * reports on as scene events. CompleteTask sets the objects and the panel to the opposite of what
 * Inititate set. Calls from the scene come in through the FromScene wrappers, which check the
 * pointer and then call the virtual methods, so a derived machine's override runs for them too.
 */
#include "machines/CS_Controller.h"

#include "machines/CS_Pickable.h"
#include "machines/LineRendererArrow.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(CS_Controller)

void CS_Controller::describe(Type<CS_Controller>& t) {
  t.field("toOpen", &CS_Controller::toOpen)
      .field("toClose", &CS_Controller::toClose)
      .field("controllerCanvas", &CS_Controller::controllerCanvas)
      .field("toPickup", &CS_Controller::toPickup)
      .field("onStartOperation", &CS_Controller::onStartOperation)
      .field("onCompleteOperation", &CS_Controller::onCompleteOperation)
      .field("onPickupObject", &CS_Controller::onPickupObject)
      .field("onDropObject", &CS_Controller::onDropObject)
      .field("isInitiated", &CS_Controller::isInitiated)
      .op("ObjectDropped", &CS_Controller::objectDroppedFromScene)
      .op("ObjectPicked", &CS_Controller::objectPickedFromScene)
      .op("Inititate", &CS_Controller::initiateFromScene)
      .op("CompleteTask", &CS_Controller::CompleteTask);
}

void CS_Controller::ObjectDropped(CS_Pickable&) { onDropObject.invoke(); }

void CS_Controller::ObjectPicked(CS_Pickable&) { onPickupObject.invoke(); }

void CS_Controller::Inititate() {
  for (auto& o : toOpen) o->setActive(true);
  for (auto& o : toClose) o->setActive(false);
  controllerCanvas->setEnabled(true);
  onStartOperation.invoke();
}

// The load is stored before the plain form runs, because a machine's override ends in
// initiateMachine, which reads toPickup to aim the guide line.
void CS_Controller::Inititate(Transform& toPick) {
  toPickup = &toPick.gameObject();
  Inititate();
}

void CS_Controller::showControlCanvas(bool shown) {
  Canvas* canvas = controllerCanvas.get();
  if (!canvas) {
    log::error("{} has no control canvas", describe());
    return;
  }
  canvas->gameObject().setActive(shown);
}

void CS_Controller::initiateMachine(LineRendererArrow* guide) {
  // The qualified name picks the base version. An unqualified call would reach the override that
  // called this helper and recurse without end.
  CS_Controller::Inititate();
  isInitiated = true;
  if (toPickup && guide) guide->ChangeTarget(toPickup->transform());
}

void CS_Controller::snapOntoClaw(CS_Pickable& load, GameObject* claw) {
  if (!claw) {
    log::error("{}: the machine has no claw to hold it", load.describe());
    return;
  }
  Transform& t = load.transform();
  // The parent comes first because the zero pose is local: set earlier, it would move the load to
  // its old parent's origin.
  t.setParent(&claw->transform(), true);
  t.setLocalPosition(Vec3(0.0f));
  t.setLocalEulerAngles(Vec3(0.0f));
}

void CS_Controller::CompleteTask() {
  for (auto& o : toOpen) o->setActive(false);
  for (auto& o : toClose) o->setActive(true);
  controllerCanvas->setEnabled(false);
  onCompleteOperation.invoke();
}

void CS_Controller::initiateFromScene(GameObject* toPick) {
  if (toPick)
    Inititate(toPick->transform());
  else
    Inititate();
}

void CS_Controller::objectDroppedFromScene(CS_Pickable* load) {
  if (!load) {
    log::error("{}: ObjectDropped needs the load that was dropped", Component::describe());
    return;
  }
  ObjectDropped(*load);
}

void CS_Controller::objectPickedFromScene(CS_Pickable* load) {
  if (!load) {
    log::error("{}: ObjectPicked needs the load that was picked up", Component::describe());
    return;
  }
  ObjectPicked(*load);
}

}  // namespace at
