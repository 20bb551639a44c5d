/*
 * Turns held panel buttons into crane motion at the physics rate. startOperating records the
 * button and highlights its part, fixedUpdate passes the recorded button to applyButton, and
 * stopOperating puts the material back and, for the feet, decides whether driving is locked or
 * freed. canvasButtonValue is the state they share: it keeps its value after release, because
 * restoring the material depends on it. Held buttons move nothing until isInitiated is set, while
 * the resetCrane sequence does not test that flag.
 */
#include "machines/MobileCraneController.h"

#include "platform/engine/Provider.h"

#include "machines/CS_Pickable.h"
#include "machines/ClawTags.h"
#include "machines/PartHighlight.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/vehicle/VehicleController.h"

namespace at {

Ref<MobileCraneController> MobileCraneController::Instance;

AT_REGISTER(MobileCraneController)

void MobileCraneController::describe(Type<MobileCraneController>& t) {
  t.field("onFeetUp", &MobileCraneController::onFeetUp)
      .field("onFeetDown", &MobileCraneController::onFeetDown)
      .field("player", &MobileCraneController::player)
      .field("body", &MobileCraneController::body)
      .field("arm1", &MobileCraneController::arm1)
      .field("arm2", &MobileCraneController::arm2)
      .field("arm3", &MobileCraneController::arm3)
      .field("arm4", &MobileCraneController::arm4)
      .field("feet1", &MobileCraneController::feet1)
      .field("feet2", &MobileCraneController::feet2)
      .field("hook", &MobileCraneController::hook)
      .field("bodyTorqueValue", &MobileCraneController::bodyTorqueValue)
      .field("arm1TorqueValue", &MobileCraneController::arm1TorqueValue)
      .field("arm4AddForceValue", &MobileCraneController::arm4AddForceValue)
      .field("arm1UpLimit", &MobileCraneController::arm1UpLimit)
      .field("arm1DownLimit", &MobileCraneController::arm1DownLimit)
      .field("arm2ForwardLimit", &MobileCraneController::arm2ForwardLimit)
      .field("arm2BackwardLimit", &MobileCraneController::arm2BackwardLimit)
      .field("arm3ForwardLimit", &MobileCraneController::arm3ForwardLimit)
      .field("arm3BackwardLimit", &MobileCraneController::arm3BackwardLimit)
      .field("arm4ForwardLimit", &MobileCraneController::arm4ForwardLimit)
      .field("arm4BackwardLimit", &MobileCraneController::arm4BackwardLimit)
      .field("feetUpLimit", &MobileCraneController::feetUpLimit)
      .field("feetDownLimit", &MobileCraneController::feetDownLimit)
      .field("materialToBeChangeWith", &MobileCraneController::materialToBeChangeWith)
      .field("tempMaterial", &MobileCraneController::tempMaterial)
      .field("canvasButtonValue", &MobileCraneController::canvasButtonValue)
      .field("CanvasbuttonsPressed", &MobileCraneController::CanvasbuttonsPressed)
      .field("materialsChangedList", &MobileCraneController::materialsChangedList)
      .field("playerNeedsSomething", &MobileCraneController::playerNeedsSomething)
      .field("feetLiftSound", &MobileCraneController::feetLiftSound)
      .field("coilScript", &MobileCraneController::coilScript)
      .field("Instance", &MobileCraneController::Instance)
      .field("rendererArrow", &MobileCraneController::rendererArrow)
      .op("startOperating", &MobileCraneController::startOperating)
      .op("stopOperating", &MobileCraneController::stopOperating)
      .op("releaseButton", &MobileCraneController::releaseButton)
      .op("makingListEmpty", &MobileCraneController::makingListEmpty)
      .op("resetCrane", &MobileCraneController::resetCrane)
      .op("resetCraneLoop", &MobileCraneController::resetCraneLoop)
      .op("FixTag", &MobileCraneController::FixTag);
}

namespace {

void addLocalX(GameObject& o, float d) {
  Vec3 p = o.transform().localPosition();
  p.x += d;
  o.transform().setLocalPosition(p);
}

void addLocalY(GameObject& o, float d) {
  Vec3 p = o.transform().localPosition();
  p.y += d;
  o.transform().setLocalPosition(p);
}

float localZAngle(const GameObject& o) { return o.transform().localEulerAngles().z; }

}  // namespace

void MobileCraneController::awake() {
  Instance = this;
  provide<MobileCraneControls>(*this);
  if (materialToBeChangeWith) materialToBeChangeWith->setFloat("_Outline", highlight::kOutline);
}

void MobileCraneController::start() {
  playerNeedsSomething = false;
  feetLiftSound = getComponent<AudioSource>();
  // If no Rope is found, coilScript keeps the value it had. The two hook buttons use it without a
  // test, so they need it set.
  if (Rope* rope = Engine::current().findObjectOfType<Rope>()) coilScript = rope;
}

// Built anew on each call, so a changed limit takes effect at the next step.
std::array<MobileCraneController::Section, 3> MobileCraneController::sections() const {
  return {{{arm2, arm2ForwardLimit, arm2BackwardLimit},
           {arm3, arm3ForwardLimit, arm3BackwardLimit},
           {arm4, arm4ForwardLimit, arm4BackwardLimit}}};
}

// The hook buttons fall to the default and highlight nothing. An unset reference gives a null
// entry, so a filled list does not prove that the parts exist.
std::vector<GameObject*> MobileCraneController::partsOf(int button) const {
  switch (button) {
    case Button::TurnLeft:
    case Button::TurnRight:
      return {body.get()};
    case Button::BoomUp:
    case Button::BoomDown:
      return {arm1.get()};
    case Button::Extend:
    case Button::Retract:
      return {arm4.get()};  // the outer section stands for the whole telescope
    case Button::FeetDown:
    case Button::FeetUp:
      return {feet1.get(), feet2.get()};
    default:
      return {};
  }
}

// Needs player to be set and to carry a VehicleController. The component is looked up on each
// call, not cached.
VehicleController& MobileCraneController::vehicle() const {
  return *Ref<VehicleController>(player->getComponent<VehicleController>());
}

void MobileCraneController::startOperating(int val) {
  // The earlier part gets its material back before canvasButtonValue and tempMaterial are
  // overwritten; afterwards partsOf would name the new part and the old material would be lost.
  // The list only tells that a press has taken place; the part itself comes from
  // canvasButtonValue.
  if (!materialsChangedList.empty()) {
    highlight::restore(partsOf(canvasButtonValue), tempMaterial);
    materialsChangedList.clear();
  }
  materialsChangedList.push_back(val);
  if (val != Button::FeetDown) {
    canvasButtonValue = val;
    playerNeedsSomething = true;
    if (val == Button::FeetUp && feetLiftSound) feetLiftSound->play();
    highlight::apply(partsOf(val), tempMaterial, materialToBeChangeWith);
    return;
  }
  // The feet may only go down on a crane that has (almost) stopped.
  if (vehicle().speed() < kSlowSpeed) {
    // Only an accepted press records FeetDown. A refused one leaves the button and the held flag
    // as they were: at speed 5 with button 3 still held, the boom goes on rising and the highlight
    // below falls on arm1.
    canvasButtonValue = Button::FeetDown;
    playerNeedsSomething = true;
  } else {
    log::error("Speed is greater cant be slowed");
  }
  if (feetLiftSound) feetLiftSound->play();
  highlight::apply(partsOf(canvasButtonValue), tempMaterial, materialToBeChangeWith);
}

void MobileCraneController::stopOperating() {
  highlight::restore(partsOf(canvasButtonValue), tempMaterial);
  playerNeedsSomething = false;
  highlight::rememberRelease(CanvasbuttonsPressed, canvasButtonValue);
  // Driving is locked on release, not while the feet move. With the default limits, feet starting
  // at 0.5 need about 34 steps of 0.01 to get below 0.17; let go at 0.3, they leave the driving
  // controls as they are.
  if (canvasButtonValue == Button::FeetDown && feet1->transform().localPosition().y < kFeetLock &&
      vehicle().speed() < kSlowSpeed) {
    vehicle().setCanControl(false);
    onFeetDown.invoke();
  }
  // Speed plays no part on the way up. From 0.08 the feet pass 0.18, 0.28 and 0.38, and the fourth
  // step, to 0.48, is the first from which a release frees driving. Between the two thresholds a
  // release changes nothing, so the crane keeps its present state.
  if (canvasButtonValue == Button::FeetUp && feet1->transform().localPosition().y > kFeetUnlock) {
    vehicle().setCanControl(true);
    onFeetUp.invoke();
  }
}

void MobileCraneController::releaseButton(int button) {
  // Press 3, then 5, then let go of 3: canvasButtonValue is 5, so button 3 is only noted as
  // released and the telescope keeps moving.
  if (button == canvasButtonValue) {
    stopOperating();
    return;
  }
  highlight::rememberRelease(CanvasbuttonsPressed, button);
  // A refused feet press lit the previous button's part; with nothing held,
  // its release puts it out.
  if (!playerNeedsSomething) highlight::restore(partsOf(canvasButtonValue), tempMaterial);
}

void MobileCraneController::fixedUpdate() {
  if (!isInitiated || !playerNeedsSomething) return;
  applyButton(canvasButtonValue, Time::deltaTime());
}

// The parts a button moves are used without null tests, so they must be set before that button is
// worked.
void MobileCraneController::applyButton(int button, float dt) {
  switch (button) {
    case Button::TurnLeft:
      body->transform().rotate(Vec3(0, -bodyTorqueValue * dt, 0));
      break;
    case Button::TurnRight:
      body->transform().rotate(Vec3(0, bodyTorqueValue * dt, 0));
      break;
    case Button::BoomUp:
      // The test comes before the turn, so the boom may end slightly past its limit: at 59.95
      // degrees, with 6 degrees per second and a 0.02 s step, it turns 0.12 and stops at 60.07.
      if (localZAngle(*arm1) < arm1UpLimit) arm1->transform().rotate(Vec3(0, 0, arm1TorqueValue * dt));
      break;
    case Button::BoomDown:
      if (localZAngle(*arm1) > arm1DownLimit) arm1->transform().rotate(Vec3(0, 0, -arm1TorqueValue * dt));
      break;
    case Button::Extend:
      // Each section is tested on its own, so one may stop while the others go on. The step is not
      // scaled by dt: with a value of 0.05, arm4 at 6.98 goes to 7.03 and stays there, while arm2
      // can continue towards 11.53.
      for (auto& s : sections())
        if (s.part->transform().localPosition().x < s.forwardLimit) addLocalX(*s.part, arm4AddForceValue);
      break;
    case Button::Retract:
      for (auto& s : sections())
        if (s.part->transform().localPosition().x > s.backwardLimit) addLocalX(*s.part, -arm4AddForceValue);
      break;
    case Button::FeetDown:
      if (feet1->transform().localPosition().y > feetDownLimit) {
        addLocalY(*feet1, -kFeetDownStep);
        addLocalY(*feet2, -kFeetDownStep);
      }
      break;
    case Button::FeetUp:
      if (feet1->transform().localPosition().y < feetUpLimit) {
        addLocalY(*feet1, kFeetUpStep);
        addLocalY(*feet2, kFeetUpStep);
      }
      break;
    case Button::HookDown:
      coilScript->length += kRopeSpeed * dt;
      coilScript->applyLength();
      break;
    case Button::HookUp:
      coilScript->length -= kRopeSpeed * dt;
      coilScript->applyLength();
      break;
    default:
      break;
  }
}

void MobileCraneController::resetCrane() {
  // Clearing the held flag stops fixedUpdate from working a button against the sequence started
  // next.
  playerNeedsSomething = false;
  startSequence(resetCraneLoop(), "resetCraneLoop");
}

// Brings the boom down and the telescope in, a frame's worth at a time; the
// turntable, the feet and the rope stay as they are.
Task MobileCraneController::resetCraneLoop() {
  // These flags are never cleared again: the loop ends once the boom and each section have been
  // found at or below their lower limits. Parts that arrive early wait for the rest.
  bool boomDone = false;
  bool sectionDone[3] = {false, false, false};
  for (;;) {
    float dt = Time::deltaTime();
    // The boom turns by elapsed time, whereas each section moves a fixed amount per pass, so how
    // fast the telescope comes in depends on the frame rate.
    if (localZAngle(*arm1) > arm1DownLimit)
      arm1->transform().rotate(Vec3(0, 0, -arm1TorqueValue * dt));
    else
      boomDone = true;
    auto parts = sections();
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].part->transform().localPosition().x > parts[i].backwardLimit)
        addLocalX(*parts[i].part, -arm4AddForceValue);
      else
        sectionDone[i] = true;
    }
    if (boomDone && sectionDone[0] && sectionDone[1] && sectionDone[2]) break;
    co_await NextFrame();
  }
  co_await NextFrame();
}

void MobileCraneController::FixTag() { hook->setTag(claw::kCraneHook); }

void MobileCraneController::Inititate() {
  CS_Controller::Inititate();
  isInitiated = true;
  // toPickup is read after the base call, so a value set there is the one used. ChangeTarget moves
  // the end of the line but does not start drawing.
  if (toPickup && rendererArrow) rendererArrow->ChangeTarget(toPickup->transform());
}

void MobileCraneController::ObjectPicked(CS_Pickable& cranePickable) {
  CS_Controller::ObjectPicked(cranePickable);
  // The car snaps onto the hook, whatever part of it touched.
  Transform& load = cranePickable.transform();
  // Parenting has to come first: the zero position and angles below are then relative to the hook.
  // Set earlier, they would be relative to the load's former parent.
  load.setParent(&hook->transform(), true);
  load.setLocalPosition(Vec3(0.0f));
  load.setLocalEulerAngles(Vec3(0.0f));
}

void MobileCraneController::ObjectDropped(CS_Pickable& cranePickable) {
  CS_Controller::ObjectDropped(cranePickable);
  // The tag is set after kRetagDelay, not at once; until then the hook keeps whatever tag the drop
  // left it with.
  invoke("FixTag", claw::kRetagDelay);
}

}  // namespace at
