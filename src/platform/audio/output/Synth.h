#pragma once
// Every sound the game plays, synthesised when first asked for: the game
// ships no recordings. The same name always gives the same samples.
#include "platform/audio/output/Mixer.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace at::sound {

// The clip names, e.g. "engine", "horn", "music_menu". Loops ("engine",
// "rain", "siren", the motors, the music...) repeat without a seam.
const std::vector<std::string_view>& clipNames();
bool isLoopClip(std::string_view name);
// The songs ("music_menu", "music_game"...): a tenth of a second to make and
// megabytes to hold, where every other clip takes a few milliseconds.
bool isMusicClip(std::string_view name);
// The name whose recipe makes `name`'s samples: itself, or what an alias
// ("button", "music_game") sounds like. Empty for an unknown name.
std::string_view soundOf(std::string_view name);

// Synthesises a clip at `sampleRate`; null for an unknown name.
ClipPtr synthesizeClip(std::string_view name, int sampleRate = 44100);

// Playback rate of the engine loops for a speed as a fraction of top speed:
// idle at 0.8, rising to 2.0 at full speed.
float enginePitch(float speedFraction);

// Synthesised clips by name, made once on first use.
class ClipLibrary {
 public:
  explicit ClipLibrary(int sampleRate = 44100) : sampleRate_(sampleRate) {}
  ClipPtr get(std::string_view name);  // null for an unknown name
  int sampleRate() const { return sampleRate_; }

 private:
  int sampleRate_;
  std::map<std::string, ClipPtr, std::less<>> clips_;
};

}  // namespace at::sound
