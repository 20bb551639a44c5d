#pragma once
// The port crane of the crane-loading missions: a fixed crane whose
// superstructure turns, whose trolley slides along the jib and whose rope (a
// stretched visual: its local y scale is its length) lowers and lifts the
// hook. The hook is the claw ("craneHook"); a car stays on it where it
// touched. While the crane is operated its own virtual camera has the view.
//
// Buttons (startOperation(n) on press; stopOperation(), or releaseButton(n)
// from the panel, on release), applied
// every frame while held, each limit tested before the step:
//   0/1 `rotationBody` about local z by +/- rotationSpeed * frame time
//   2/3 `slidingBody` local z +/- slidingSpeed * frame time (out to
//       slidingBodyFarLimit / in to slidingBodyNearLimit)
//   4/5 `rope` local y scale -/+ ropeMovementSpeed * frame time (up to
//       ropeUpLimit / down to ropeDownLimit)
// Any other value (10 after a release) moves nothing.
#include "machines/CS_Controller.h"
#include "machines/CraneControls.h"
#include "machines/LineRendererArrow.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/reflect/Reflect.h"

namespace at {

class StaticCraneController : public CS_Controller, public PortCraneControls {
  AT_COMPONENT(StaticCraneController, CS_Controller)
 public:
  static void describe(Type<StaticCraneController>& t);

  // The crane of the current scene (set when it is created; the last one wins).
  static Ref<StaticCraneController> instance;

  Ref<GameObject> rotationBody;
  Ref<GameObject> slidingBody;
  Ref<GameObject> rope;
  Ref<GameObject> hook;
  float rotationSpeed = 0;      // degrees per second
  float slidingSpeed = 0;       // units per second
  float ropeMovementSpeed = 0;  // scale per second
  float slidingBodyFarLimit = 0;
  float slidingBodyNearLimit = 0;
  float ropeUpLimit = 0;    // smallest rope scale
  float ropeDownLimit = 0;  // largest rope scale
  Ref<VirtualCamera> toUseCamera;
  Ref<LineRendererArrow> rendererArrow;
  bool playerNeedsSomething = false;
  int pressedValue = 0;

  // The panel's hold buttons, by the number each passes to startOperation
  // (the scene's buttons call it with these numbers); None is what a
  // released button leaves, and moves nothing.
  struct Button {
    static constexpr int TurnLeft = 0;
    static constexpr int TurnRight = 1;
    static constexpr int TrolleyOut = 2;
    static constexpr int TrolleyIn = 3;
    static constexpr int HookUp = 4;
    static constexpr int HookDown = 5;
    static constexpr int None = 10;
  };
  static constexpr int kLiveCameraPriority = 100;

  void startOperation(int value);
  void stopOperation();
  // What the panel's buttons call on release: letting go of one button after
  // pressing another leaves the other working.
  void releaseButton(int button) {
    if (button == pressedValue) stopOperation();
  }
  void resetCrane();
  Task resetCraneLoop();
  // Small moves done at once, each step testing its limit first.
  void RopeUpSlight();
  void RopeDownSlight();
  void SlidingNearSlight();
  void RopeFarSlight();  // moves the trolley out, as its buttons were wired

  using CS_Controller::Inititate;
  void Inititate() override;
  void CompleteTask() override;
  void ObjectDropped(CS_Pickable& cranePickable) override;

  void awake() override;

  // ---- PortCraneControls ----
  void showControls(bool shown) override { showControlCanvas(shown); }
  void update() override;

 private:
  // One step of a button's motion if its limit allows; false when it does not.
  bool step(int button, float dt);
  void steps(int button, int count);
};

}  // namespace at
