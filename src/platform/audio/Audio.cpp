/*
 * Keeps one Audio per engine, holding the master volume, the listener's pause and a list of raw
 * pointers to the sources that registered. Sources join the list in onEnable and leave it in
 * onDisable; update() moves their voices forward each frame, and voices() builds a fresh snapshot
 * from the same list. AudioListener forwards to the Audio of the current engine.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/engine/Plugin.h"

namespace at {

Audio::Audio(Engine& engine) : engine_(engine) {}

Audio& Audio::current() { return of(Engine::current()); }

// The instance has to be owned by a shared_ptr, because sources keep a weak_from_this() of it;
// addSystem gets only the raw pointer.
Audio& Audio::of(Engine& engine) {
  if (auto* a = engine.service<Audio>()) return *a;
  auto a = std::make_shared<Audio>(engine);
  engine.setService<Audio>(a);
  engine.addSystem(a.get());
  return *a;
}

void Audio::setMasterVolume(float v) { master_ = std::clamp(v, 0.0f, 1.0f); }

void Audio::add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void Audio::remove(AudioSource& s) { std::erase(sources_, &s); }

void Audio::update() {
  // While the listener is paused no voice moves, so one-shots do not run out either.
  if (paused_) return;
  double dt = engine_.time().unscaledDeltaTime;
  // A source may stop others from its hooks only, never from advance(), so
  // iterating a copy is not needed; sources leave the list on disable.
  for (auto* s : sources_) s->advance(dt);
}

std::vector<VoiceInfo> Audio::voices() const {
  std::vector<VoiceInfo> out;
  auto add = [&](AudioSource& s, const AudioSource::Voice& v) {
    VoiceInfo info;
    info.id = v.id;
    info.source.reset(&s);
    info.clip = v.clip.name();
    info.volume = s.effectiveFor(v);
    info.pitch = s.pitch();
    // A one-shot reports false even on a looping source, since advance() drops it once it reaches
    // its length.
    info.loop = !v.oneShot && s.loop();
    info.oneShot = v.oneShot;
    info.paused = v.paused || paused_;
    info.time = v.time;
    info.length = v.length;
    info.ignoresMaster = s.ignoreListenerVolume();
    out.push_back(std::move(info));
  };
  for (auto* s : sources_) {
    if (s->mainActive_) add(*s, s->main_);
    for (auto& shot : s->shots_) add(*s, shot);
  }
  return out;
}

std::vector<VoiceInfo> Audio::voicesOf(const std::string& clip) const {
  auto all = voices();
  std::erase_if(all, [&](const VoiceInfo& v) { return v.clip != clip; });
  return all;
}

float AudioListener::volume() { return Audio::current().masterVolume(); }
void AudioListener::setVolume(float v) { Audio::current().setMasterVolume(v); }
bool AudioListener::pause() { return Audio::current().paused(); }
void AudioListener::setPause(bool p) { Audio::current().setPaused(p); }

}  // namespace at

AT_PLUGIN(audio, 60, [](at::Engine& e) { at::Audio::of(e); })
