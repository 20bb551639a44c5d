/*
 * Runs a gate's lamps and sounds from one trigger, split by tag into an alarm or a green light.
 * The alarm branch schedules StopCriminal and RedOFF by name, and RedOFF ends by firing
 * onCriminalRun. Both branches use the audio source that start fetches. The criminal who is frozen
 * and swapped comes from the Criminal field, not from the collider that entered.
 */
#include "modes/police/MetalDetector.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/spline/SplineFollower.h"

namespace at {

AT_REGISTER(MetalDetector)

void MetalDetector::describe(Type<MetalDetector>& t) {
  using C = MetalDetector;
  t.field("GreenLights", &C::GreenLights)
      .field("RedLights", &C::RedLights)
      .field("Criminal", &C::Criminal)
      .field("CriminalToRun", &C::CriminalToRun)
      .field("thisSource", &C::thisSource)
      .field("FriendlySound", &C::FriendlySound)
      .field("onCriminalRun", &C::onCriminalRun)
      .op("StopCriminal", &C::StopCriminal)
      .op("GreenOFF", &C::GreenOFF)
      .op("RedOFF", &C::RedOFF);
}

void MetalDetector::showAll(const std::vector<Ref<GameObject>>& lamps, bool on) {
  for (const auto& lamp : lamps)
    if (GameObject* l = lamp.get()) l->setActive(on);
}

void MetalDetector::start() {
  thisSource = getComponent<AudioSource>();
  // Later uses check the reference again, so a gate without sound still runs its lamps and timers.
  if (!thisSource) log::error("{}: the gate has no audio source for its alarm", describe());
}

void MetalDetector::onTriggerEnter(Collider& other) {
  if (other.compareTag("Criminal")) {
    showAll(RedLights, true);
    if (AudioSource* alarm = thisSource.get()) {
      alarm->setLoop(true);
      alarm->play();
    }
    invoke("StopCriminal", kFreezeDelay);
    // Both delays count from the entry, so the criminal stands frozen for 6 - 2 = 4 s before the
    // swap.
    invoke("RedOFF", kRunDelay);
    return;
  }
  showAll(GreenLights, true);
  if (AudioSource* source = thisSource.get()) source->playOneShot(FriendlySound);
  invoke("GreenOFF", kGreenSeconds);
}

void MetalDetector::StopCriminal() {
  GameObject* criminal = Criminal.get();
  if (!criminal) {
    log::error("{}: no Criminal to stop", describe());
    return;
  }
  // The animator is disabled as well as the path, or he would keep walking on the spot.
  if (auto* anim = criminal->getComponent<Animator>()) anim->setEnabled(false);
  if (auto* path = criminal->getComponent<SplineFollower>()) path->stop();
}

void MetalDetector::GreenOFF() { showAll(GreenLights, false); }

void MetalDetector::RedOFF() {
  showAll(RedLights, false);
  if (AudioSource* alarm = thisSource.get()) alarm->stop();
  if (GameObject* criminal = Criminal.get()) criminal->setActive(false);
  if (GameObject* runner = CriminalToRun.get()) {
    runner->setActive(true);
    if (auto* anim = runner->getComponent<Animator>()) anim->setEnabled(true);
  } else {
    log::error("{}: no CriminalToRun to show", describe());
  }
  // Runs even when there is no runner to show, so the level is still told.
  onCriminalRun.invoke();
}

}  // namespace at
