#pragma once
// The forklift whose arms work by themselves: they start to rise as soon as
// the forklift pushes against an object tagged "Forkliftable", and the
// detector on the forks (ForkLiftDetector) takes the load along when it
// meets a pick-up spot while the arms rise from the bottom of their travel.
// Lowering a carried load into the bottom 15 % sets it down; a drop-off spot
// (DropdownPosition) snaps it into its place. The fork panel appears only
// once the forklift enters a drop zone ("DropDown"), with a hand showing
// the player to lower the forks.
//
// Every frame the arms (ForkliftArms, along their local y) move towards the
// end the panel asks for (MoveUp / MoveDown, Stay) at speedOfMovement units
// per second of game time, within lowerLimit and upperLimit.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ForkLiftDetector;

AT_ENUM_CLASS(MovementOfForklift, moveUp = 0, moveDown = 1, stay = 2, nothing = 3)

class ForkliftOperation : public Component {
  AT_COMPONENT(ForkliftOperation, Component)
 public:
  static void describe(Type<ForkliftOperation>& t);

  // The forklift of the current scene (set at start; the last one wins).
  static Ref<ForkliftOperation> instance;

  Ref<GameObject> ForkliftArms;
  Ref<ForkLiftDetector> detector;
  float upperLimit = 0;
  float lowerLimit = 0;
  MovementOfForklift movementOfForklift = MovementOfForklift::moveUp;
  float speedOfMovement = 0;
  SceneEvent onPickup;
  SceneEvent onDropDown;
  Ref<GameObject> forkliftCanvas;
  Ref<GameObject> upperHandAnim;
  Ref<GameObject> lowerHandAnim;
  bool liftUp = false;          // drop zones are ignored while set
  bool yPosition = false;       // the arms went down to kLowArms in a drop zone
  bool upperLiftCheck = false;  // hide upperHandAnim once the arms reach kHighArms
  bool downLiftCheck = false;   // in a drop zone, the arms not yet down
  bool working = false;         // the arms move (after the first "Forkliftable" contact)
  float normalPos = 0;

  // Arm heights (local y) of the hand hints and of a car set down.
  static constexpr float kHighArms = 1.6f;
  static constexpr float kLowArms = 0.2f;
  // Share of the travel, from the bottom, where a load is taken or set down.
  static constexpr float kLowShare = 0.15f;

  void MoveUp() { movementOfForklift = MovementOfForklift::moveUp; }
  void MoveDown() { movementOfForklift = MovementOfForklift::moveDown; }
  void Stay() { movementOfForklift = MovementOfForklift::stay; }
  // What the panel's buttons call on release: Stay, unless the other button
  // has been pressed since (its movement goes on).
  void Release(MovementOfForklift movement) {
    if (movementOfForklift == movement) Stay();
  }
  float NormlizedPos(float val) const;

  void start() override;
  void update() override;
  void onCollisionStay(const Collision& c) override;
  void onTriggerEnter(Collider& other) override;

 private:
  void moveArmsTowards(float target);
  bool warnedNoArms_ = false;
};

}  // namespace at
