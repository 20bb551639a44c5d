#pragma once
// The load side of the pick-and-drop machines: a component on each object a
// machine can carry. A load names two tags: the tag of the machine part that
// may grab it (the claw) and the tag of the trigger volume it is to be put
// down in. When the claw touches the load, the load hangs itself on the claw;
// when the carried load touches its destination, it settles there. A load is
// picked up once only: waiting -> carried -> placed, never back.
//
// The base has no trigger reaction of its own; each concrete load reacts when
// a collider enters its trigger volume (see triggerTest).
#include <string>

#include "platform/engine/Component.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"

namespace at {

class CS_Controller;

class CS_Pickable : public Component {
  AT_COMPONENT(CS_Pickable, Component)
 public:
  static void describe(Type<CS_Pickable>& t);

  SceneEvent onPickup;
  SceneEvent onDrop;
  std::string tagOfClaw;
  std::string tagOfDestination;
  bool oneTimePickup = false;     // set at the first pickup; the load is never picked again
  Ref<CS_Controller> controller;  // the operator that picked the load up

  // `other` is the destination volume.
  virtual void Dropped(Collider& other);
  // `other` is the claw collider.
  virtual void PickedUp(Collider& other);

 protected:
  // The reaction of the concrete loads to a collider entering the load's
  // trigger volume: the claw picks a waiting load; the destination takes a
  // load that has been picked up; anything else is ignored.
  void triggerTest(Collider& other);
  // Further conditions of a concrete load (the forklift asks its machine).
  virtual bool mayPick(Collider&) { return true; }
  virtual bool mayDrop(Collider&) { return true; }

 private:
  void droppedFromScene(Collider* other);
  void pickedUpFromScene(Collider* other);
};

// A car for the cranes: put down at a fixed local pose inside its destination.
class CranePickable : public CS_Pickable {
  AT_COMPONENT(CranePickable, CS_Pickable)
 public:
  static void describe(Type<CranePickable>& t);

  Vec3 OffsetPlacement{0.0f};    // local position in the destination volume
  Vec3 RotationPlacement{0.0f};  // local Euler angles in the destination volume

  void Dropped(Collider& other) override;
  void onTriggerEnter(Collider& other) override { triggerTest(other); }
};

// A load for the forklift. Its forks carry one load at a time: picking up
// untags them until the forklift restores the tag after the drop, and the
// forklift decides when the forks may lift or set down.
class ForkliftPickup : public CS_Pickable {
  AT_COMPONENT(ForkliftPickup, CS_Pickable)
 public:
  static void describe(Type<ForkliftPickup>& t);

  void PickedUp(Collider& other) override;
  void onTriggerEnter(Collider& other) override { triggerTest(other); }

 protected:
  bool mayPick(Collider& other) override;
  bool mayDrop(Collider& other) override;
};

// A load for the bulldozer: its blade carries one load at a time (untagged
// while carrying, like the forks).
class BulldozerPickable : public CS_Pickable {
  AT_COMPONENT(BulldozerPickable, CS_Pickable)
 public:
  static void describe(Type<BulldozerPickable>& t);

  void PickedUp(Collider& other) override;
  void onTriggerEnter(Collider& other) override { triggerTest(other); }
};

}  // namespace at
