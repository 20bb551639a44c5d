/*
 * A boost runs as a chain of trigger events and delayed calls. Start schedules the lookup of the
 * camera and speed lines, entry turns the effects on and cancels any pending wind-down, and exit
 * schedules disableEffects, which in turn schedules disableSound. The delayed calls are found by
 * their name strings, so renaming one of these ops means changing its invoke and cancelInvoke as
 * well. References are tested before use, so a strip that lacks one part still runs the others.
 */
#include "vehicles/stunts/NitroBoostEffect.h"

#include "modes/parking/collisionWarning.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenManager.h"
#include "platform/vehicle/DrivingCamera.h"
#include "transport/TriggerOwner.h"
#include "vehicles/CameraTween.h"

namespace at {

AT_REGISTER(NitroBoostEffect)

void NitroBoostEffect::describe(Type<NitroBoostEffect>& t) {
  using C = NitroBoostEffect;
  t.field("effectForce", &C::effectForce)
      .range(-1e5, 1e5)
      .field("nosSound", &C::nosSound)
      .field("isEventToCall", &C::isEventToCall)
      .field("eventToCall", &C::eventToCall)
      .field("drivingCamera", &C::drivingCamera)
      .field("warpSpeed", &C::warpSpeed)
      .field("wings", &C::wings)
      .op("findFlames", &C::findFlames)
      .op("disableEffects", &C::disableEffects)
      .op("disableSound", &C::disableSound);
}

void NitroBoostEffect::start() {
  // Read before any fade has run: disableEffects takes the volume down to 0, and entry needs the
  // original value to restore.
  if (auto* sound = nosSound.get()) soundVolume_ = sound->volume();
  invoke("findFlames", kFindDelay);
}

void NitroBoostEffect::findFlames() {
  drivingCamera = engine().findObjectOfType<DrivingCamera>();
  warpSpeed = engine().findObjectOfType<SpeedLines>(true);
  if (!drivingCamera) log::info("{}: no follow camera to widen", describe());
  if (!warpSpeed) log::info("{}: no speed lines in the scene", describe());
}

namespace {

// The hit warning of a vehicle's collider: on the collider's own object, or
// on the vehicle that carries it.
collisionWarning* warningOf(Collider& c) {
  if (auto* w = c.gameObject().getComponent<collisionWarning>()) return w;
  return triggerOwner(c).getComponent<collisionWarning>();
}

}  // namespace

void NitroBoostEffect::onTriggerEnter(Collider& other) {
  if (!other.compareTag("Player")) return;
  // Back in the strip before the last pass wound down: the boost goes on.
  cancelInvoke("disableEffects");
  // This call can be pending on its own. Re-entry 3 s after the exit finds disableEffects already
  // run at 2 s and disableSound due at 4 s, which would cut the new boost's sound after 1 s.
  cancelInvoke("disableSound");
  if (auto* cam = drivingCamera.get())
    tweenCameraSetting(*cam, &DrivingCamera::minimumFOV, "minimumFOV", kBoostFov, kFovSeconds);
  if (auto* lines = warpSpeed.get()) lines->engage();
  if (auto* sound = nosSound.get()) {
    // A fade still under way would pull the restored volume back down, so it is ended before the
    // volume is set.
    tween::kill(sound, "volume");
    sound->setVolume(soundVolume_);
    sound->play();
  }
  if (auto* w = warningOf(other)) w->carWingsActivateForSpeedBooster();
  if (auto* w = wings.get()) w->carWingsActivateForSpeedBooster();
  if (Rigidbody* rb = other.attachedRigidbody())
    rb->addForce(rb->rotation() * Vec3(0.0f, 0.0f, effectForce), ForceMode::Acceleration);
  if (isEventToCall) eventToCall.invoke();
}

void NitroBoostEffect::onTriggerExit(Collider& other) {
  if (other.compareTag("Player")) invoke("disableEffects", kWindDownDelay);
}

void NitroBoostEffect::disableEffects() {
  if (auto* cam = drivingCamera.get())
    tweenCameraSetting(*cam, &DrivingCamera::minimumFOV, "minimumFOV", kNormalFov, kFovSeconds);
  if (auto* w = wings.get()) w->carWingsDeActivate();
  if (auto* sound = nosSound.get()) {
    // The tween outlives this call, so its lambdas hold a Ref and test it at each step: a source
    // that is gone reads as 0 and is not written.
    Ref<AudioSource> held(sound);
    tween::to<float>(
        sound, "volume", [held] { return held ? held->volume() : 0.0f; },
        [held](const float& v) {
          if (held) held->setVolume(v);
        },
        0.0f, kFadeSeconds);
  }
  if (auto* lines = warpSpeed.get()) lines->disengage();
  // Counted from the start of the fade and equal to its length, so the source stops about when it
  // reaches silence, 4 s after the exit.
  invoke("disableSound", kSoundStopDelay);
}

void NitroBoostEffect::disableSound() {
  if (auto* sound = nosSound.get()) sound->stop();
}

}  // namespace at
