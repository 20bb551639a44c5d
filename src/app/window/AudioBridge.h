#pragma once
// Keeps the SDL mixer in step with the engine's audio service: every voice
// the service lists sounds in the mixer (by id), at its effective volume,
// pitch and loop flag; a voice that leaves the list stops. Clips are
// synthesised by name (in the background) and fitted to the
// lengths the service counts with, so a one-shot ends in the mixer when the
// service says it does.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/audio/output/Mixer.h"

namespace at {

class Engine;

class AudioBridge {
 public:
  AudioBridge(Engine& engine, sound::Mixer& mixer);
  ~AudioBridge();
  AudioBridge(const AudioBridge&) = delete;
  AudioBridge& operator=(const AudioBridge&) = delete;

  // After each frame.
  void sync();
  // The clip as the mixer plays it (null for a name no sound is made for).
  sound::ClipPtr clipFor(const std::string& name);
  // The mixer's voice for one of the service's voices (0 when none).
  sound::VoiceId mixerVoice(std::uint32_t serviceVoice) const {
    auto it = voices_.find(serviceVoice);
    return it == voices_.end() ? 0 : it->second;
  }

  // A synthesised clip fitted to `seconds`: loops repeat whole, one-shots are
  // padded with silence or cut with a short fade.
  static sound::ClipPtr fit(const sound::ClipPtr& clip, double seconds, bool loop);

 private:
  sound::ClipPtr make(const std::string& name);
  // The clip if it is ready. A loop not made yet is asked of the warm-up
  // thread (ahead of the rest) and null is returned for now; anything else
  // is made at once (one-shots start on time).
  sound::ClipPtr readyClip(const std::string& name);
  // Files a made clip (or notes once that the name has no sound); under mutex_.
  sound::ClipPtr keep(const std::string& name, sound::ClipPtr clip);

  Engine& engine_;
  sound::Mixer& mixer_;
  std::thread::id gameThread_;  // the thread that syncs; it never waits on the warm-up
  std::mutex mutex_;
  std::condition_variable made_;               // a clip left making_
  std::set<std::string, std::less<>> making_;  // being synthesised now, by either thread
  std::deque<std::string> wanted_;             // loops the game waits for, warm-up first
  std::condition_variable asked_;              // wanted_ grew, or stop_ was set
  std::map<std::string, sound::ClipPtr, std::less<>> clips_;
  std::set<std::string, std::less<>> silent_;  // names without a sound, logged once
  std::unordered_map<std::uint32_t, sound::VoiceId> voices_;
  bool stop_ = false;  // under mutex_
  std::thread warmUp_;
};

}  // namespace at
