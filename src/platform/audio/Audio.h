#pragma once
// The listener side of sound: master volume, pause, and the list of voices
// that are sounding. Headless this is the whole output: it tracks what plays
// at what effective volume. The window client's mixer reads voices() every
// frame and keeps its own voices in step by id (a new id starts a clip, a
// vanished id stops it, volume / pitch / loop follow).
//
// One per engine, installed by the "audio" plugin; Audio::current() also
// installs it when a test engine has none.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace at {

struct VoiceInfo {
  std::uint32_t id = 0;  // unique for the engine's lifetime, never 0
  Ref<AudioSource> source;
  std::string clip;
  float volume = 0;  // effective: includes the master volume unless ignored, 0 muted or paused
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;
  bool paused = false;  // held by the source or by the listener
  double time = 0;      // seconds into the clip
  double length = 0;    // clip length, seconds
  bool ignoresMaster = false;
};

class Audio : public System, public std::enable_shared_from_this<Audio> {
 public:
  explicit Audio(Engine& engine);
  // The current engine's audio (installed on first use).
  static Audio& current();
  static Audio& of(Engine& engine);

  float masterVolume() const { return master_; }
  void setMasterVolume(float v);  // clamped to 0..1
  bool paused() const { return paused_; }
  void setPaused(bool p) { paused_ = p; }

  // Every sounding voice, sources in registration order.
  std::vector<VoiceInfo> voices() const;
  // Voices playing `clip` (by name).
  std::vector<VoiceInfo> voicesOf(const std::string& clip) const;

  // System: advances every voice by the unscaled frame time.
  SystemOrder order() const override { return SystemOrder::Audio; }
  const char* systemName() const override { return "audio"; }
  void update() override;

 private:
  friend class AudioSource;
  void add(AudioSource& s);
  void remove(AudioSource& s);
  std::uint32_t nextVoiceId() { return nextId_++; }

  Engine& engine_;
  float master_ = 1;
  bool paused_ = false;
  std::vector<AudioSource*> sources_;
  std::uint32_t nextId_ = 1;
};

// The familiar static face of the listener: master volume and pause.
struct AudioListener {
  static float volume();
  static void setVolume(float v);
  static bool pause();
  static void setPause(bool p);
};

}  // namespace at
