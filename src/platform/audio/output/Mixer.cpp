/*
 * Mixes clips into interleaved stereo floats at the output rate. Control calls change voice
 * settings under a mutex that mix() also holds while it works, so a change takes effect from the
 * next block. For each voice mix() resamples the clip, glides the gains towards their new targets
 * and adds the result to the buffer; it then removes finished voices and clamps the sum. Voices
 * are addressed by id, and calls with an id that has ended change nothing.
 */
#include "platform/audio/output/Mixer.h"

#include <algorithm>
#include <cmath>

namespace at::sound {

namespace {
// NaN and infinity become 0, because std::clamp would let NaN through into the mix.
float clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }
}  // namespace

Mixer::Mixer(int sampleRate, int maxVoices)
    : sampleRate_(std::max(sampleRate, 1)), maxVoices_(std::max(maxVoices, 1)) {
  voices_.reserve(static_cast<std::size_t>(maxVoices_));
}

// The caller must already hold mutex_. The pointer is good only until voices_ next changes, so it
// must not be kept after unlocking.
Mixer::Voice* Mixer::find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

float Mixer::effective(const Voice& v) const {
  if (paused_ || v.held) return 0.0f;
  return clamp01(v.settings.volume) * (v.settings.ignoreMaster ? 1.0f : master_);
}

VoiceId Mixer::play(ClipPtr clip, const VoiceSettings& settings) {
  // 0 is the "nothing started" result. Refusing clips without frames also keeps the fmod calls
  // here and in mix() from dividing by zero.
  if (!clip || clip->frames() == 0) return 0;
  std::lock_guard lock(mutex_);
  if (static_cast<int>(voices_.size()) >= maxVoices_) {
    // Make room: a one-shot voice heard least, else the oldest voice.
    auto victim = voices_.end();
    // Held voices count as 0 and so go first among those that do not loop; on a tie the earlier
    // one in the list goes. Loops are spared because cutting one would silence a lasting sound,
    // and are considered only when every voice loops.
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
      if (!it->settings.loop && (victim == voices_.end() || effective(*it) < effective(*victim))) victim = it;
    if (victim == voices_.end())
      victim = std::min_element(voices_.begin(), voices_.end(),
                                [](const Voice& a, const Voice& b) { return a.age < b.age; });
    voices_.erase(victim);
  }
  Voice v;
  v.id = nextId_++;
  // When the counter wraps, 0 is skipped since it means failure.
  if (nextId_ == 0) nextId_ = 1;
  v.clip = std::move(clip);
  v.settings = settings;
  // Positions are counted in clip frames, not output frames: startAt 0.5 in a 22050 Hz clip gives
  // 11025. A start past the end wraps for a loop; otherwise the next unpaused mix removes the
  // voice unheard.
  v.position = std::isfinite(settings.startAt) ? std::max(0.0, settings.startAt) * v.clip->sampleRate : 0.0;
  if (settings.loop) v.position = std::fmod(v.position, static_cast<double>(v.clip->frames()));
  v.age = clock_++;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                voices_.end());
}

void Mixer::stopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

bool Mixer::isPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return find(id) != nullptr;
}

void Mixer::setVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->settings.volume = volume;
}

void Mixer::setPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->settings.pitch = pitch;
}

void Mixer::setPan(VoiceId id, float pan) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->settings.pan = pan;
}

void Mixer::setLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->settings.loop = loop;
}

void Mixer::setHeld(VoiceId id, bool held) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->held = held;
}

double Mixer::position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v ? v->position / v->clip->sampleRate : 0.0;
}

void Mixer::setMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = clamp01(volume);
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void Mixer::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool Mixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

float Mixer::effectiveVolume(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v ? effective(*v) : 0.0f;
}

int Mixer::activeVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

void Mixer::mix(float* out, int frames) {
  // The buffer is cleared before any early return, so a paused mixer outputs silence instead of
  // whatever the buffer held.
  std::fill(out, out + 2 * static_cast<std::size_t>(std::max(frames, 0)), 0.0f);
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  // Positions and gains stay as they are, so voices resume at the same place.
  if (paused_) return;
  const float invFrames = 1.0f / static_cast<float>(frames);
  for (Voice& v : voices_) {
    if (v.held) {
      // Starting again from zero makes a released voice fade in over one block instead of jumping
      // to full level.
      v.gainL = v.gainR = 0.0f;
      continue;
    }
    const Clip& c = *v.clip;
    const std::size_t length = c.frames();
    const auto n = static_cast<double>(length);
    const float gain = effective(v);
    // Balance: the centre plays at full gain on both sides; panning turns
    // the far side down.
    const float pan = std::clamp(std::isfinite(v.settings.pan) ? v.settings.pan : 0.0f, -1.0f, 1.0f);
    // With gain 0.8 and pan 0.5 the left side gets 0.8 x 0.5 = 0.4 and the right keeps 0.8.
    const float targetL = gain * std::min(1.0f, 1.0f - pan);
    const float targetR = gain * std::min(1.0f, 1.0f + pan);
    if (!v.started) {  // no glide in: the clip carries its own attack
      v.gainL = targetL;
      v.gainR = targetR;
      v.started = true;
    }
    const float pitch = std::isfinite(v.settings.pitch) ? std::clamp(v.settings.pitch, 0.0f, 8.0f) : 1.0f;
    // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output at pitch 1 moves by 0.5,
    // and at pitch 2 by 1.
    const double step = pitch * static_cast<double>(c.sampleRate) / static_cast<double>(sampleRate_);
    for (int i = 0; i < frames; ++i) {
      if (v.position >= n) {
        // The position stays at or past the end, which is how the removal below recognises a
        // finished voice.
        if (!v.settings.loop) break;
        v.position = std::fmod(v.position, n);
      }
      const auto i0 = static_cast<std::size_t>(v.position);
      // The last frame blends into frame 0 when looping, so the seam is smooth; otherwise it
      // blends with itself, which avoids reading past the end.
      const std::size_t i1 = i0 + 1 < length ? i0 + 1 : (v.settings.loop ? 0 : i0);
      const float frac = static_cast<float>(v.position - static_cast<double>(i0));
      const float s0 = c.at(i0);
      // Linear interpolation: position 10.25 takes three quarters of frame 10 and one quarter of
      // frame 11.
      const float s = s0 + (c.at(i1) - s0) * frac;
      // t reaches exactly or very nearly 1 on the last frame, so the gain arrives at its target by
      // the end of the block. Spreading a volume or pan change this way avoids a click.
      const float t = static_cast<float>(i + 1) * invFrames;
      const auto at = 2 * static_cast<std::size_t>(i);
      out[at] += s * (v.gainL + (targetL - v.gainL) * t);
      out[at + 1] += s * (v.gainR + (targetR - v.gainR) * t);
      v.position += step;
    }
    v.gainL = targetL;
    v.gainR = targetR;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) {
                                 // Looping voices stay until stopped or evicted. If loop is turned
                                 // off, the voice plays to its end and is then removed here.
                                 return !v.settings.loop &&
                                        v.position >= static_cast<double>(v.clip->frames());
                               }),
                voices_.end());
  // Many loud voices at once: hold the output in range.
  for (int i = 0; i < 2 * frames; ++i) {
    const float x = out[i];
    // The limit applies to the sum, not to single voices: two at 0.7 add up to 1.4 and come out as
    // 1.0.
    out[i] = x > 1.0f ? 1.0f : x < -1.0f ? -1.0f : x;
  }
}

}  // namespace at::sound
