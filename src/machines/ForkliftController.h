#pragma once
// The forklift worked with hold-to-operate fork buttons. Its forks are the
// claw ("forkLiftForks") of ForkliftPickup loads and slide along their local
// y: a load is taken only while the forks are low (below forkliftPickLimit)
// and set down at its destination only while they are high (above
// forkliftDropLimit), so a pallet is lifted off the floor and put onto a
// raised place. Driving is the vehicle's own; the controller never reads it.
//
// Buttons: startOperation(0) raises, startOperation(1) lowers, on press;
// stopOperation() (releaseButton(n) from the panel) on release. The forks
// move a fixed operationSpeed every
// frame of game time while a button is held, within forkLowerLimit and
// forkUpperLimit (each tested before the step).
#include "machines/CS_Controller.h"
#include "machines/LineRendererArrow.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ForkliftController : public CS_Controller {
  AT_COMPONENT(ForkliftController, CS_Controller)
 public:
  static void describe(Type<ForkliftController>& t);

  Ref<GameObject> forks;  // the claw; moves along its local y
  float operationSpeed = 0;
  float forkliftDropLimit = 0;  // a carried load is set down only above this
  float forkliftPickLimit = 0;  // a load is taken only below this
  float forkUpperLimit = 0;
  float forkLowerLimit = 0;
  bool playerNeedsSomething = false;  // a fork button is held
  int buttonPressedValue = 0;         // 0 raise, 1 lower; others move nothing
  Ref<LineRendererArrow> rendererArrow;

  static constexpr int kRaise = 0;
  static constexpr int kLower = 1;

  void startOperation(int value);
  void stopOperation() { playerNeedsSomething = false; }
  // What the panel's buttons call on release: letting go of one button after
  // pressing the other leaves the other working.
  void releaseButton(int value) {
    if (value == buttonPressedValue) stopOperation();
  }
  bool canBeLifted() const;
  bool canBeDropped() const;
  void FixTag();

  using CS_Controller::Inititate;
  void Inititate() override;
  void ObjectPicked(CS_Pickable& cranePickable) override;
  void ObjectDropped(CS_Pickable& cranePickable) override;

  void update() override;

 private:
  float forkHeight() const;
};

}  // namespace at
