#include "app/window/AudioBridge.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/output/Synth.h"
#include "platform/log/Log.h"

namespace at {

AudioBridge::AudioBridge(Engine& engine, sound::Mixer& mixer) : engine_(engine), mixer_(mixer) {
  // Music loops take a while to synthesise; doing every clip now, off the
  // game's thread, keeps the first play of each from stalling a frame.
  warmUp_ = std::thread([this] {
    for (std::string_view name : sound::clipNames()) {
      if (stop_) return;
      clipFor(std::string(name));
    }
  });
}

AudioBridge::~AudioBridge() {
  stop_ = true;
  if (warmUp_.joinable()) warmUp_.join();
  for (auto& [id, voice] : voices_) mixer_.stop(voice);
}

sound::ClipPtr AudioBridge::fit(const sound::ClipPtr& clip, double seconds, bool loop) {
  if (!clip || clip->samples.empty() || !(seconds > 0)) return clip;
  auto out = std::make_shared<sound::Clip>(*clip);
  const std::size_t n = clip->samples.size();
  if (loop) {
    const auto copies = static_cast<std::size_t>(std::max(1.0, std::round(seconds / clip->seconds())));
    out->samples.resize(n * copies);
    for (std::size_t k = 1; k < copies; ++k)
      std::copy(clip->samples.begin(), clip->samples.end(),
                out->samples.begin() + static_cast<std::ptrdiff_t>(k * n));
    return out;
  }
  const auto want = static_cast<std::size_t>(std::llround(seconds * clip->sampleRate));
  if (want <= n) {
    out->samples.resize(std::max<std::size_t>(want, 1));
    const std::size_t fade =
        std::min<std::size_t>(out->samples.size(), static_cast<std::size_t>(clip->sampleRate / 100));
    for (std::size_t i = 0; i < fade; ++i)
      out->samples[out->samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  } else {
    out->samples.resize(want, 0.0f);
  }
  return out;
}

sound::ClipPtr AudioBridge::make(const std::string& name) {
  sound::ClipPtr raw = sound::synthesizeClip(name, mixer_.sampleRate());
  if (!raw) return nullptr;
  const bool loop = sound::isLoopClip(name);
  if (!clips::known(name)) {
    // A clip the game's table does not list: it lasts as long as it sounds.
    clips::setLength(name, raw->seconds());
    return raw;
  }
  sound::ClipPtr fitted = fit(raw, clips::length(name), loop);
  // A loop that cannot fill the listed length exactly keeps its own length.
  if (loop && std::abs(fitted->seconds() - clips::length(name)) > 1e-3)
    clips::setLength(name, fitted->seconds());
  return fitted;
}

sound::ClipPtr AudioBridge::clipFor(const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (silent_.count(name)) return nullptr;
  }
  sound::ClipPtr clip = make(name);
  std::lock_guard lock(mutex_);
  if (!clip) {
    if (silent_.insert(name).second) log::info("no sound is made for the clip \"{}\"", name);
    return nullptr;
  }
  return clips_.emplace(name, clip).first->second;
}

void AudioBridge::sync() {
  const std::vector<VoiceInfo> infos = Audio::of(engine_).voices();
  std::unordered_set<std::uint32_t> seen;
  for (const VoiceInfo& v : infos) {
    seen.insert(v.id);
    auto it = voices_.find(v.id);
    if (it == voices_.end()) {
      sound::ClipPtr clip = clipFor(v.clip);
      if (!clip) continue;
      sound::VoiceSettings s;
      s.volume = v.volume;
      s.pitch = v.pitch;
      s.loop = v.loop;
      s.startAt = v.time;
      const sound::VoiceId id = mixer_.play(std::move(clip), s);
      if (!id) continue;
      if (v.paused) mixer_.setHeld(id, true);
      voices_.emplace(v.id, id);
      continue;
    }
    const sound::VoiceId id = it->second;
    mixer_.setVolume(id, v.volume);
    mixer_.setPitch(id, v.pitch);
    mixer_.setLoop(id, v.loop);
    mixer_.setHeld(id, v.paused);
  }
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!seen.count(it->first)) {
      mixer_.stop(it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace at
