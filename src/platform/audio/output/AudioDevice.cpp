#include "platform/audio/output/AudioDevice.h"

#include <SDL2/SDL.h>

namespace at::sound {

AudioDevice::AudioDevice(int sampleRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no sound: ") + SDL_GetError();
    mixer_ = std::make_unique<Mixer>(sampleRate);
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms: short enough for a click to feel immediate
  want.callback = &AudioDevice::callback;
  want.userdata = this;
  // The mixer must exist before the callback can run; make it at the wanted
  // rate and replace it if the device insists on another.
  mixer_ = std::make_unique<Mixer>(sampleRate);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    error_ = std::string("no sound: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  if (have.freq != sampleRate) mixer_ = std::make_unique<Mixer>(have.freq);
  SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioDevice::callback(void* self, unsigned char* stream, int len) {
  auto* dev = static_cast<AudioDevice*>(self);
  dev->mixer_->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace at::sound
