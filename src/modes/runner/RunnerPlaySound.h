#pragma once
// Plays one of a list of clips on the audio source of a tagged object: a
// random one at start, or one asked for by index or by name.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerPlaySound : public Component {
  AT_COMPONENT(RunnerPlaySound, Component)
 public:
  static void describe(Type<RunnerPlaySound>& t);

  std::vector<AudioClip> audioList;
  std::string audioSourceTag = "Sound";
  bool playOnStart = true;

  void start() override;

  void PlaySound();                           // a random clip of the list
  void PlaySoundIndex(int index);             // that clip of the list
  void PlaySoundClip(const AudioClip& clip);  // a given clip
};

}  // namespace at
