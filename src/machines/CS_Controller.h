#pragma once
// The operator side of every pick-and-drop machine (cranes, forklift,
// excavator, bulldozer). A level switches the machine into operation with
// Inititate and out with CompleteTask; its loads tell it when they have been
// picked up and dropped. Each of those moments fires a scene event, which is
// how a level wires the machine to missions, messages and cameras.
//
// The base shows and hides the machine's objects and control panel; it leaves
// `isInitiated` to the machines (every machine ignores its buttons while it
// is false).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Canvas.h"

namespace at {

class CS_Pickable;
class LineRendererArrow;

class CS_Controller : public Component {
  AT_COMPONENT(CS_Controller, Component)
 public:
  static void describe(Type<CS_Controller>& t);

  std::vector<Ref<GameObject>> toOpen;   // shown while operated
  std::vector<Ref<GameObject>> toClose;  // hidden while operated
  Ref<Canvas> controllerCanvas;          // the control panel (component switched on and off)
  Ref<GameObject> toPickup;              // the next load: target of the guide line
  SceneEvent onStartOperation;
  SceneEvent onCompleteOperation;
  SceneEvent onPickupObject;
  SceneEvent onDropObject;
  bool isInitiated = false;

  // The machine's side of a load's drop and pickup.
  virtual void ObjectDropped(CS_Pickable& cranePickable);
  virtual void ObjectPicked(CS_Pickable& cranePickable);
  // Start of operation; the second form first makes `toPick` the next load.
  virtual void Inititate();
  virtual void Inititate(Transform& toPick);
  virtual void CompleteTask();

 protected:
  // The object of the control canvas shown or hidden (the cranes' panel as
  // the level controller and the missions switch it); a missing canvas is a
  // log line.
  void showControlCanvas(bool shown);
  // What the one-claw machines add to the base: Inititate marks the machine
  // operated and points its guide line at the next load; a picked load
  // snaps onto the claw at local position and rotation zero.
  void initiateMachine(LineRendererArrow* guide);
  static void snapOntoClaw(CS_Pickable& load, GameObject* claw);

 private:
  // Scene entry points: one "Inititate" operation that takes an optional
  // object (an event without an argument passes none).
  void initiateFromScene(GameObject* toPick);
  void objectDroppedFromScene(CS_Pickable* load);
  void objectPickedFromScene(CS_Pickable* load);
};

}  // namespace at
