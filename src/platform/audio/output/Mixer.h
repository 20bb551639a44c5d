#pragma once
// A small software mixer: voices play mono clips at a volume, pitch and pan,
// once or looped, under a master volume. Display- and device-free: the SDL
// output pulls from it on the audio thread, tests mix into a buffer.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace at::sound {

struct Clip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1..1
  // A loop stretched to a longer pass plays its samples this many times in a
  // row; keeping one copy spares the memory of the others (music: megabytes).
  std::size_t repeats = 1;
  std::size_t frames() const { return samples.size() * repeats; }
  // Frame i of the whole pass (i < frames()).
  float at(std::size_t i) const { return samples[repeats > 1 ? i % samples.size() : i]; }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};
using ClipPtr = std::shared_ptr<const Clip>;

using VoiceId = std::uint32_t;  // 0 is never a voice

struct VoiceSettings {
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate; 2 is an octave up
  float pan = 0.0f;     // -1 left .. 1 right
  bool loop = false;
  bool ignoreMaster = false;  // interface sounds that play at their own volume
  double startAt = 0.0;       // seconds into the clip
};

class Mixer {
 public:
  explicit Mixer(int sampleRate = 44100, int maxVoices = 48);

  // Starts a clip; returns 0 for an empty clip. When every voice is busy the
  // quietest one-shot voice (else the oldest) makes room.
  VoiceId play(ClipPtr clip, const VoiceSettings& settings = {});
  void stop(VoiceId id);
  void stopAll();
  bool isPlaying(VoiceId id) const;

  void setVolume(VoiceId id, float volume);
  void setPitch(VoiceId id, float pitch);
  void setPan(VoiceId id, float pan);
  void setLoop(VoiceId id, bool loop);
  // A held voice keeps its place and is silent until released.
  void setHeld(VoiceId id, bool held);
  // Seconds into the voice's clip.
  double position(VoiceId id) const;

  void setMasterVolume(float volume);
  float masterVolume() const;
  // Silences the output and holds every voice where it is (window out of focus).
  void setPaused(bool paused);
  bool paused() const;

  // What a voice is heard at: its volume times the master volume (unless it
  // ignores the master), 0 while paused or stopped.
  float effectiveVolume(VoiceId id) const;
  int activeVoices() const;
  int sampleRate() const { return sampleRate_; }

  // Writes `frames` interleaved stereo frames (2 * frames floats). Gain
  // changes glide across the block so that volume steps do not click.
  void mix(float* out, int frames);

 private:
  struct Voice {
    VoiceId id = 0;
    ClipPtr clip;
    VoiceSettings settings;
    double position = 0.0;             // in clip samples
    float gainL = 0.0f, gainR = 0.0f;  // applied at the end of the last block
    bool started = false;
    bool held = false;
    std::uint64_t age = 0;
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  float effective(const Voice& v) const;

  mutable std::mutex mutex_;
  int sampleRate_;
  int maxVoices_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  std::uint64_t clock_ = 0;
  float master_ = 1.0f;
  bool paused_ = false;
};

}  // namespace at::sound
