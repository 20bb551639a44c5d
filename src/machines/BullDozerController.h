#pragma once
// The bulldozer's working side: the blade arm and the blade cup, raised and
// lowered with four hold-to-operate buttons while the player drives it (its
// VehicleController, not read here). The cup is the claw ("bullDozerCup"):
// a BulldozerPickable load it touches snaps into it (the cup then carries
// nothing else) and is put down where it touches its destination. The part
// a held button moves is drawn with the highlight material.
//
// Buttons (startRotating(n) on press; stopRotating(), or releaseButton(n) from
// the panel, on release), applied
// every physics step while held; each limit is the x component of the
// part's local rotation quaternion, tested before the step:
//   1 bullDozerArm about local x by -bullDozerArmTorqueValue * step, while x > armUpLimit
//   2 bullDozerArm by +..., while x < armDownLimit
//   3 bullDozerCup by +bullDozerCupTorqueValue * step, while x < cupDownLimit
//   4 bullDozerCup by -..., while x > cupUpLimit
#include <vector>

#include "machines/CS_Controller.h"
#include "machines/LineRendererArrow.h"
#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"

namespace at {

class BullDozerController : public CS_Controller {
  AT_COMPONENT(BullDozerController, CS_Controller)
 public:
  static void describe(Type<BullDozerController>& t);

  Ref<GameObject> bullDozerArm;
  Ref<GameObject> bullDozerCup;        // the claw
  float bullDozerArmTorqueValue = 10;  // degrees per second
  float bullDozerCupTorqueValue = 10;
  float armUpLimit = -0.5f;
  float armDownLimit = 0.0f;
  float cupUpLimit = -0.5f;
  float cupDownLimit = 0.3f;
  int canvasButtonValue = 0;
  std::vector<int> CanvasbuttonsPressed;

  // The panel's hold buttons, by the number each passes to startRotating
  // (the scene's buttons call it with these numbers).
  struct Button {
    static constexpr int ArmUp = 1;
    static constexpr int ArmDown = 2;
    static constexpr int CupDown = 3;
    static constexpr int CupUp = 4;
  };
  bool playerNeedsRotation = false;
  MaterialRef toBeChangeWith;  // the highlight
  MaterialRef tempMaterial;
  std::vector<int> materialsChangedList;
  Ref<LineRendererArrow> rendererArrow;

  void startRotating(int val);
  void stopRotating();
  // What the panel's buttons call on release: a button let go while another
  // has been pressed since is recorded but leaves the held one working.
  void releaseButton(int button);
  void FixTag();

  using CS_Controller::Inititate;
  void Inititate() override;
  void ObjectPicked(CS_Pickable& cranePickable) override;
  void ObjectDropped(CS_Pickable& cranePickable) override;

  void awake() override;
  void start() override;
  void fixedUpdate() override;

 private:
  std::vector<GameObject*> partsOf(int button) const;
  void applyButton(int button, float dt);
};

}  // namespace at
