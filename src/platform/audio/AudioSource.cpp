/*
 * Plays one main voice and a list of one-shots for a component, as bookkeeping of time and volume
 * without producing samples. onEnable registers the source with the current Audio, whose update()
 * then calls advance() to move the voices and drop the finished ones. play() and playOneShot()
 * take voice ids from that Audio, so they do nothing before registration. Disabling or destroying
 * the source stops its voices and takes it off the list.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(AudioSource)

void AudioSource::describe(Type<AudioSource>& t) {
  t.property("clip", &AudioSource::clip, &AudioSource::setClip)
      .property("volume", &AudioSource::volume, &AudioSource::setVolume)
      .property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
      .property("loop", &AudioSource::loop, &AudioSource::setLoop)
      .property("mute", &AudioSource::mute, &AudioSource::setMute)
      .property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::setPlayOnAwake)
      .property("ignoreListenerVolume", &AudioSource::ignoreListenerVolume,
                &AudioSource::setIgnoreListenerVolume)
      .op("Play", &AudioSource::play)
      .op("PlayOneShot", &AudioSource::playOneShotClip)
      .op("Stop", &AudioSource::stop)
      .op("Pause", &AudioSource::pause)
      .op("UnPause", &AudioSource::unPause)
      .op("isPlaying", &AudioSource::isPlaying)
      .op("time", &AudioSource::time)
      .op("effectiveVolume", &AudioSource::effectiveVolume);
}

AudioSource::AudioSource() = default;

// Audio holds raw pointers to its sources, so none may outlive its source. The weak_ptr covers the
// case where the Audio went first.
AudioSource::~AudioSource() {
  if (auto a = audio_.lock()) a->remove(*this);
}

void AudioSource::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
// The lower bound of 0 keeps voice time from running backwards; at 0 a voice stands still yet
// still counts as playing.
void AudioSource::setPitch(float p) { pitch_ = std::clamp(p, 0.0f, 3.0f); }

Audio* AudioSource::audio() const {
  if (auto a = audio_.lock()) return a.get();
  return nullptr;
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    log::info("cannot play a disabled audio source ({})", Component::describe());
    return;
  }
  if (clip_.empty()) return;
  Audio* a = audio();
  if (!a) return;
  // A restart replaces the whole voice, which clears a pause and the old position. The new id lets
  // a reader of voices() tell the restart from the voice it replaces.
  main_ = Voice{};
  main_.id = a->nextVoiceId();
  main_.clip = clip_;
  main_.length = clip_.length();
  mainActive_ = true;
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
  if (c.empty()) return;
  if (!isActiveAndEnabled()) {
    log::info("cannot play a disabled audio source ({})", Component::describe());
    return;
  }
  Audio* a = audio();
  if (!a) return;
  Voice v;
  v.id = a->nextVoiceId();
  v.clip = c;
  v.length = c.length();
  // There is no upper limit: volume 0.5, scale 3 and master 1 give an effective volume of 1.5.
  v.scale = std::max(0.0f, volumeScale);
  v.oneShot = true;
  shots_.push_back(std::move(v));
}

void AudioSource::endMain() {
  mainActive_ = false;
  main_ = Voice{};
}

void AudioSource::stop() {
  endMain();
  shots_.clear();
}

// Only the main voice is held; one-shots keep advancing.
void AudioSource::pause() {
  if (mainActive_) main_.paused = true;
}

void AudioSource::unPause() {
  if (mainActive_) main_.paused = false;
}

bool AudioSource::isPlaying() const { return mainActive_ && !main_.paused; }

double AudioSource::time() const { return mainActive_ ? main_.time : 0.0; }

void AudioSource::setTime(double seconds) {
  if (!mainActive_) return;
  // At the full length the voice is not ended here: the next advance() that runs ends it, or wraps
  // it if the source loops.
  main_.time = std::clamp(seconds, 0.0, main_.length);
}

bool AudioSource::isSounding() const { return mainActive_ || !shots_.empty(); }

float AudioSource::effectiveFor(const Voice& v) const {
  Audio* a = audio();
  if (mute_ || v.paused || (a && a->paused())) return 0.0f;
  float master = (ignoreListenerVolume_ || !a) ? 1.0f : a->masterVolume();
  return volume_ * v.scale * master;
}

float AudioSource::effectiveVolume() const { return mainActive_ ? effectiveFor(main_) : 0.0f; }

void AudioSource::advance(double dt) {
  // Pitch belongs to the source, so a change also alters how long one-shots already under way will
  // last.
  double step = dt * pitch_;
  if (mainActive_ && !main_.paused) {
    main_.time += step;
    if (main_.time >= main_.length) {
      // fmod keeps the overshoot so the loop stays in time: length 2.0, time 1.9 and step 0.3 give
      // 2.2, which wraps to 0.2.
      if (loop_ && main_.length > 0)
        main_.time = std::fmod(main_.time, main_.length);
      else
        endMain();
    }
  }
  for (auto& s : shots_) s.time += step;
  std::erase_if(shots_, [](const Voice& s) { return s.time >= s.length; });
}

void AudioSource::onEnable() {
  // Registration comes before play(), which finds the Audio through audio_ and returns without
  // starting anything if it is unset.
  if (!audio()) {
    Audio& a = Audio::current();
    audio_ = a.weak_from_this();
    a.add(*this);
  }
  if (playOnAwake_ && !clip_.empty()) play();
}

void AudioSource::onDisable() {
  stop();
  if (auto a = audio_.lock()) a->remove(*this);
  // Clearing the pointer makes the next onEnable register the source again.
  audio_.reset();
}

void AudioSource::onDestroy() {
  stop();
  if (auto a = audio_.lock()) a->remove(*this);
  audio_.reset();
}

}  // namespace at
