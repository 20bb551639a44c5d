#pragma once
// A sound emitter on an object: one main clip (play / pause / stop, optional
// loop) plus any number of one-shot clips layered on top (playOneShot).
//
// Playback runs on unscaled time (sound keeps going while the game is paused
// through the time scale); the listener's pause (AudioListener::setPause)
// holds every voice. What each voice is heard at is
//   source volume x one-shot scale x master volume
// unless the source ignores the master volume, and 0 while muted.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Audio;

class AudioSource : public Component {
  AT_COMPONENT(AudioSource, Component)
 public:
  static void describe(Type<AudioSource>& t);
  AudioSource();
  ~AudioSource() override;

  // ---- configuration ----
  AudioClip clip() const { return clip_; }
  void setClip(const AudioClip& c) { clip_ = c; }
  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void setPitch(float p);  // playback rate, clamped to 0..3
  bool loop() const { return loop_; }
  void setLoop(bool l) { loop_ = l; }
  bool mute() const { return mute_; }
  void setMute(bool m) { mute_ = m; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool p) { playOnAwake_ = p; }
  // Plays at its own volume whatever the master volume (the music under a
  // muted pause screen).
  bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
  void setIgnoreListenerVolume(bool i) { ignoreListenerVolume_ = i; }

  // ---- playback ----
  // Starts the main clip from the beginning (a new voice). Nothing plays
  // without a clip, or while the source is disabled or its object inactive.
  void play();
  // Layers `c` once over whatever plays, at volume x `volumeScale`. An empty
  // clip is ignored.
  void playOneShot(const AudioClip& c, float volumeScale = 1.0f);
  void playOneShotClip(const AudioClip& c) { playOneShot(c, 1.0f); }
  // Stops the main clip and every one-shot.
  void stop();
  // Holds the main clip where it is; unPause() resumes it, play() restarts it.
  void pause();
  void unPause();
  // The main clip is playing (not paused, not ended). One-shots do not count.
  bool isPlaying() const;
  // Position of the main clip, seconds.
  double time() const;
  void setTime(double seconds);
  // Any voice (main or one-shot) is sounding.
  bool isSounding() const;

  // What the main clip is heard at right now (0 when not playing).
  float effectiveVolume() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class Audio;
  struct Voice {
    std::uint32_t id = 0;
    AudioClip clip;
    double time = 0;
    double length = 0;
    float scale = 1;
    bool oneShot = false;
    bool paused = false;
  };
  Audio* audio() const;
  void advance(double dt);  // called by the audio system
  void endMain();
  float effectiveFor(const Voice& v) const;

  AudioClip clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool ignoreListenerVolume_ = false;

  Voice main_;
  bool mainActive_ = false;
  std::vector<Voice> shots_;
  std::weak_ptr<Audio> audio_;
};

}  // namespace at
