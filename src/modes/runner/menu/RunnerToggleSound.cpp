/*
 * A sound switch whose state is a volume, kept in the settings store. Awake loads it and
 * ToggleSound flips it; both then go through apply, which brings the store, the button's opacity
 * and the audio source into line with currentState.
 */
#include "modes/runner/menu/RunnerToggleSound.h"

#include "modes/runner/RunnerSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(RunnerToggleSound)

void RunnerToggleSound::describe(Type<RunnerToggleSound>& t) {
  t.field("soundObjectTag", &RunnerToggleSound::soundObjectTag)
      .field("soundObject", &RunnerToggleSound::soundObject)
      .field("savedKey", &RunnerToggleSound::savedKey)
      .field("currentState", &RunnerToggleSound::currentState)
      .range(0, 1)
      .op("ToggleSound", &RunnerToggleSound::ToggleSound)
      .op("StartSound", &RunnerToggleSound::StartSound);
}

// Found again when the object it had is gone: a sound object kept from an
// earlier scene replaces the copy that this scene brought.
GameObject* RunnerToggleSound::sound() {
  if (!soundObject) soundObject.reset(runner::findTagged(soundObjectTag));
  return soundObject.get();
}

void RunnerToggleSound::awake() {
  AudioSource* source = runner::audioSourceOf(sound());
  // The stored volume comes first, then the source's present volume, then the field's own value.
  currentState = engine().prefs().getFloat(savedKey, source ? source->volume() : currentState);
  apply();
}

void RunnerToggleSound::apply() {
  // Awake gets here too, so the starting volume is stored even if the button is never pressed.
  engine().prefs().setFloat(savedKey, currentState);
  // Full opacity is for exactly 1; a stored volume of 0.7 shows the button at half, like 0.
  if (auto* image = getComponent<Image>()) image->setAlpha(currentState == 1 ? 1.0f : 0.5f);
  if (AudioSource* source = runner::audioSourceOf(sound())) source->setVolume(currentState);
}

void RunnerToggleSound::ToggleSound() {
  // Whatever is not exactly 1 goes to 1 first: from 0.7 the presses give 1, 0, 1. The exact
  // comparison works because 1.0f is assigned here unchanged.
  currentState = currentState == 1 ? 0.0f : 1.0f;
  apply();
}

void RunnerToggleSound::StartSound() {
  // Starts the source without touching its volume, so a sound switched off stays at 0.
  if (AudioSource* source = runner::audioSourceOf(sound())) source->play();
}

}  // namespace at
