/*
 * Keeps the siren's sound, icon and lamps in step through sirenOn, which both SirenToggle and
 * OnSkip use. There is no separate on/off flag: the audio source's playing state is what
 * SirenToggle flips and then saves.
 */
#include "modes/police/ToggleSiren.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenAnimation.h"
#include "shared/SavedKeys.h"

namespace at {

AT_REGISTER(ToggleSiren)

void ToggleSiren::describe(Type<ToggleSiren>& t) {
  using C = ToggleSiren;
  t.field("audioSource", &C::audioSource)
      .field("SirenImage", &C::SirenImage)
      .field("sirenLights", &C::sirenLights)
      .op("SirenToggle", &C::SirenToggle)
      .op("OnSkip", &C::OnSkip)
      .op("sounding", &C::sounding);
}

void ToggleSiren::start() {
  audioSource = getComponent<AudioSource>();
  if (!audioSource) log::error("{}: no audio source for the siren", describe());
}

bool ToggleSiren::sounding() const {
  const AudioSource* s = audioSource.get();
  return s && s->isPlaying();
}

void ToggleSiren::sirenOn(bool on) {
  // Each of the three parts is optional, and a missing one does not stop the others.
  if (AudioSource* s = audioSource.get()) {
    if (on)
      s->play();
    else
      s->stop();
  }
  if (TweenAnimation* icon = SirenImage.get()) {
    if (on)
      icon->play();
    else
      icon->pause();
  }
  if (GameObject* lamps = sirenLights.get()) lamps->setActive(on);
}

void ToggleSiren::SirenToggle() {
  // Read before sirenOn runs, because that call changes what sounding() reports.
  const bool on = !sounding();
  sirenOn(on);
  engine().prefs().setInt(keys::PoliceSiren, on ? 1 : 0);
}

void ToggleSiren::OnSkip() {
  // With nothing saved the default 0 switches the siren off; a value other than 0 or 1 leaves it
  // as it is.
  const int saved = engine().prefs().getInt(keys::PoliceSiren, 0);
  if (saved == 1)
    sirenOn(true);
  else if (saved == 0)
    sirenOn(false);
}

}  // namespace at
