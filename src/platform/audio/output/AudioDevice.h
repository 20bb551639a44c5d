#pragma once
// The sound card through SDL: pulls stereo floats from a Mixer on SDL's
// audio thread. Without a device the game stays silent and says why once.
#include "platform/audio/output/Mixer.h"

#include <memory>
#include <string>

namespace at::sound {

class AudioDevice {
 public:
  // Opens the default output. Check ok(); error() tells why it failed.
  explicit AudioDevice(int sampleRate = 44100);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool ok() const { return device_ != 0; }
  const std::string& error() const { return error_; }
  // The mixer to play on; its rate is the one the device runs at.
  Mixer& mixer() { return *mixer_; }

 private:
  static void callback(void* self, unsigned char* stream, int len);
  std::unique_ptr<Mixer> mixer_;
  unsigned device_ = 0;
  std::string error_;
};

}  // namespace at::sound
