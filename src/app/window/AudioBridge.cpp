#include "app/window/AudioBridge.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/output/Synth.h"
#include "platform/log/Log.h"

namespace at {

AudioBridge::AudioBridge(Engine& engine, sound::Mixer& mixer)
    : engine_(engine), mixer_(mixer), gameThread_(std::this_thread::get_id()) {
  // Every clip but the songs is made now, off the game's thread, so that the
  // first play of each does not stall a frame. A song (a tenth of a second,
  // megabytes) is made when a scene first plays it and joins at its place;
  // what the game waits for goes ahead of the rest.
  warmUp_ = std::thread([this] {
    // Below the game's own threads: at launch the cores are wanted for the first frame.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    const std::vector<std::string_view>& names = sound::clipNames();
    std::size_t next = 0;
    for (;;) {
      std::string name;
      {
        std::unique_lock lock(mutex_);
        asked_.wait(lock, [&] { return stop_ || !wanted_.empty() || next < names.size(); });
        if (stop_) return;
        if (!wanted_.empty()) {
          name = wanted_.front();
          wanted_.pop_front();
        } else if (!sound::isMusicClip(names[next])) {
          name = std::string(names[next++]);
        } else {
          ++next;
          continue;
        }
      }
      clipFor(name);
    }
  });
}

AudioBridge::~AudioBridge() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  asked_.notify_all();
  if (warmUp_.joinable()) warmUp_.join();
  for (auto& [id, voice] : voices_) mixer_.stop(voice);
}

sound::ClipPtr AudioBridge::fit(const sound::ClipPtr& clip, double seconds, bool loop) {
  if (!clip || clip->frames() == 0 || !(seconds > 0)) return clip;
  if (loop) {
    // The pass plays the clip whole, as often as fits best; the mixer repeats
    // the one copy.
    const auto copies = static_cast<std::size_t>(std::max(1.0, std::round(seconds / clip->seconds())));
    if (copies == 1) return clip;
    auto out = std::make_shared<sound::Clip>(*clip);
    out->repeats = clip->repeats * copies;
    return out;
  }
  auto out = std::make_shared<sound::Clip>();
  out->name = clip->name;
  out->sampleRate = clip->sampleRate;
  const std::size_t n = clip->frames();
  const auto want =
      std::max<std::size_t>(static_cast<std::size_t>(std::llround(seconds * clip->sampleRate)), 1);
  out->samples.resize(want, 0.0f);  // silence after a sound shorter than its length
  for (std::size_t i = 0; i < std::min(n, want); ++i) out->samples[i] = clip->at(i);
  if (want <= n) {
    const std::size_t fade = std::min<std::size_t>(want, static_cast<std::size_t>(clip->sampleRate / 100));
    for (std::size_t i = 0; i < fade; ++i)
      out->samples[want - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  return out;
}

sound::ClipPtr AudioBridge::make(const std::string& name) {
  const bool loop = sound::isLoopClip(name);
  sound::ClipPtr raw = sound::synthesizeClip(name, mixer_.sampleRate());
  if (!raw) return nullptr;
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
  const bool onGameThread = std::this_thread::get_id() == gameThread_;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (silent_.count(name)) return nullptr;
    if (!making_.count(name)) break;
    if (onGameThread) {
      // Never wait on the low-priority warm-up: a one-shot takes milliseconds to make here.
      lock.unlock();
      sound::ClipPtr clip = make(name);
      lock.lock();
      return keep(name, std::move(clip));
    }
    made_.wait(lock);  // the game's thread is making it: once is enough
  }
  making_.insert(name);
  lock.unlock();
  sound::ClipPtr clip = make(name);
  lock.lock();
  making_.erase(name);
  made_.notify_all();
  return keep(name, std::move(clip));
}

sound::ClipPtr AudioBridge::keep(const std::string& name, sound::ClipPtr clip) {
  if (!clip) {
    if (silent_.insert(name).second) log::info("no sound is made for the clip \"{}\"", name);
    return nullptr;
  }
  return clips_.emplace(name, std::move(clip)).first->second;
}

sound::ClipPtr AudioBridge::readyClip(const std::string& name) {
  if (!sound::isLoopClip(name)) return clipFor(name);
  {
    std::lock_guard lock(mutex_);
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (!making_.count(name) && std::find(wanted_.begin(), wanted_.end(), name) == wanted_.end())
      wanted_.push_back(name);
  }
  asked_.notify_all();
  return nullptr;
}

void AudioBridge::sync() {
  const std::vector<VoiceInfo> infos = Audio::of(engine_).voices();
  std::unordered_set<std::uint32_t> seen;
  for (const VoiceInfo& v : infos) {
    seen.insert(v.id);
    auto it = voices_.find(v.id);
    if (it == voices_.end()) {
      // A loop still being made (the music, at launch) joins at its place
      // in a later frame rather than holding this one up.
      sound::ClipPtr clip = readyClip(v.clip);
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
