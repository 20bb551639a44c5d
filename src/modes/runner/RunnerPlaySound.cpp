/*
 * Passes clips to runner::playOnTagged, which finds the source by audioSourceTag. PlaySound()
 * draws an index and hands it to PlaySoundIndex(), which checks the range, while PlaySoundClip()
 * bypasses the list.
 */
#include "modes/runner/RunnerPlaySound.h"

#include "modes/runner/RunnerSupport.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(RunnerPlaySound)

void RunnerPlaySound::describe(Type<RunnerPlaySound>& t) {
  t.field("audioList", &RunnerPlaySound::audioList)
      .field("audioSourceTag", &RunnerPlaySound::audioSourceTag)
      .field("playOnStart", &RunnerPlaySound::playOnStart)
      .op("PlaySound", &RunnerPlaySound::PlaySound)
      .op("PlaySoundIndex", &RunnerPlaySound::PlaySoundIndex)
      .op("PlaySoundClip", &RunnerPlaySound::PlaySoundClip);
}

void RunnerPlaySound::start() {
  if (playOnStart) PlaySound();
}

void RunnerPlaySound::PlaySound() {
  // An empty list is silent here, while an index outside the list is logged as an error. Returning
  // early also spares randomRange an empty range.
  if (audioList.empty()) return;
  PlaySoundIndex(engine().randomRange(0, static_cast<int>(audioList.size())));
}

void RunnerPlaySound::PlaySoundIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= audioList.size()) {
    log::error("RunnerPlaySound on {}: there is no clip {} ({} clips)", gameObject().path(), index,
               audioList.size());
    return;
  }
  runner::playOnTagged(audioSourceTag, audioList[static_cast<size_t>(index)]);
}

void RunnerPlaySound::PlaySoundClip(const AudioClip& clip) { runner::playOnTagged(audioSourceTag, clip); }

}  // namespace at
