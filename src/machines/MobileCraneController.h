#pragma once
// The truck-mounted crane of the mobile-crane missions. The player drives it
// to its working place like any vehicle; once it is parked there, lowering
// the two stabiliser feet locks the driving controls, and hold-to-operate
// buttons turn the superstructure, raise and lower the boom, extend and
// retract its three telescopic sections, and pay the rope out or haul it in.
// The hook is the claw ("craneHook"): a car it touches snaps onto it, and is
// put down when it touches its destination. Raising the feet again hands the
// driving controls back.
//
// Buttons (startOperating(n) on press; stopOperating(), or releaseButton(n)
// from the panel, on release), applied
// every physics step while held, each limit tested before the step:
//   1/2 turn `body` about local y by -/+ bodyTorqueValue * step
//   3/4 boom `arm1` about local z by +/- arm1TorqueValue * step (up to
//       arm1UpLimit / down to arm1DownLimit, local Euler z)
//   5/6 each of arm2, arm3, arm4 along local x by +/- arm4AddForceValue per
//       step, each within its own forward / backward limit
//   7/8 feet down by 0.01 (to feetDownLimit) / up by 0.1 (to feetUpLimit)
//       per step; `feet1` is measured, `feet2` follows
//   9/10 rope length +/- 2 * step (no limit on the crane's side)
#include <array>
#include <vector>

#include "machines/CS_Controller.h"
#include "machines/CraneControls.h"
#include "machines/LineRendererArrow.h"
#include "platform/audio/AudioSource.h"
#include "platform/looks/Material.h"
#include "platform/misc/Rope.h"
#include "platform/reflect/Reflect.h"

namespace at {

class VehicleController;

class MobileCraneController : public CS_Controller, public MobileCraneControls {
  AT_COMPONENT(MobileCraneController, CS_Controller)
 public:
  static void describe(Type<MobileCraneController>& t);

  // The crane of the current scene (set when it is created; the last one wins).
  static Ref<MobileCraneController> Instance;

  SceneEvent onFeetUp;
  SceneEvent onFeetDown;
  Ref<GameObject> player;  // the crane vehicle (its VehicleController)
  Ref<GameObject> body;    // turntable
  Ref<GameObject> arm1;    // boom
  Ref<GameObject> arm2;
  Ref<GameObject> arm3;
  Ref<GameObject> arm4;
  Ref<GameObject> feet1;
  Ref<GameObject> feet2;
  Ref<GameObject> hook;
  float bodyTorqueValue = 20;    // degrees per second
  float arm1TorqueValue = 6;     // degrees per second
  float arm4AddForceValue = 10;  // per physics step, every section
  float arm1UpLimit = 60;
  float arm1DownLimit = 6;
  float arm2ForwardLimit = 11.53f;
  float arm2BackwardLimit = 4.61f;
  float arm3ForwardLimit = 7.66f;
  float arm3BackwardLimit = 0.66f;
  float arm4ForwardLimit = 7;
  float arm4BackwardLimit = 0.51f;
  float feetUpLimit = 0.5f;
  float feetDownLimit = 0.08f;
  MaterialRef materialToBeChangeWith;  // the highlight
  MaterialRef tempMaterial;            // the highlighted part's own material
  int canvasButtonValue = 0;
  std::vector<int> CanvasbuttonsPressed;  // every button released at least once
  std::vector<int> materialsChangedList;  // the button whose part is highlighted
  bool playerNeedsSomething = false;      // a button is held
  Ref<AudioSource> feetLiftSound;
  Ref<Rope> coilScript;
  Ref<LineRendererArrow> rendererArrow;

  // Feet below this (when released, slower than kSlowSpeed) lock driving;
  // above kFeetUnlock they free it.
  static constexpr float kFeetLock = 0.17f;
  static constexpr float kFeetUnlock = 0.4f;
  static constexpr float kSlowSpeed = 4.0f;  // km/h
  static constexpr float kFeetDownStep = 0.01f;
  static constexpr float kFeetUpStep = 0.1f;
  static constexpr float kRopeSpeed = 2.0f;  // length per second

  void startOperating(int val);
  void stopOperating();
  // What the panel's buttons call on release: letting go of one button after
  // pressing another leaves the other working.
  void releaseButton(int button);
  void makingListEmpty() { CanvasbuttonsPressed.clear(); }
  void resetCrane();
  Task resetCraneLoop();
  void FixTag();

  using CS_Controller::Inititate;
  void Inititate() override;
  void ObjectPicked(CS_Pickable& cranePickable) override;
  void ObjectDropped(CS_Pickable& cranePickable) override;

  void awake() override;

  // ---- MobileCraneControls ----
  void showControls(bool shown) override { showControlCanvas(shown); }
  GameObject* craneVehicle() const override { return player.get(); }
  void start() override;
  void fixedUpdate() override;

 private:
  struct Section {
    Ref<GameObject> part;
    float forwardLimit;
    float backwardLimit;
  };
  // The telescopic sections in the order they are moved.
  std::array<Section, 3> sections() const;
  // The panel's hold buttons, by the number each passes to startOperating
  // (the scene's buttons call it with these numbers).
  struct Button {
    static constexpr int TurnLeft = 1;
    static constexpr int TurnRight = 2;
    static constexpr int BoomUp = 3;
    static constexpr int BoomDown = 4;
    static constexpr int Extend = 5;
    static constexpr int Retract = 6;
    static constexpr int FeetDown = 7;
    static constexpr int FeetUp = 8;
    static constexpr int HookDown = 9;
    static constexpr int HookUp = 10;
  };

  // The parts button n highlights.
  std::vector<GameObject*> partsOf(int button) const;
  VehicleController& vehicle() const;
  void applyButton(int button, float dt);
};

}  // namespace at
