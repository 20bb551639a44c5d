#pragma once
// The metal detector gate that walkers pass through. A criminal (tagged
// "Criminal") sets off the red lamps and the looping alarm at once, is
// frozen in place 2 s later (his animator and path stop), and at 6 s the
// lamps go out, the alarm stops and he is swapped for his running copy
// (`CriminalToRun`), while `onCriminalRun` tells the level. Anyone else gets
// the green lamps for 4 s and a friendly sound.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class AudioSource;

class MetalDetector : public Component {
  AT_COMPONENT(MetalDetector, Component)
 public:
  static void describe(Type<MetalDetector>& t);

  std::vector<Ref<GameObject>> GreenLights;
  std::vector<Ref<GameObject>> RedLights;
  Ref<GameObject> Criminal;       // walks through the gate (animator and path follower)
  Ref<GameObject> CriminalToRun;  // his copy that runs away, hidden at first
  Ref<AudioSource> thisSource;    // the gate's own source, its clip the alarm; taken at start
  AudioClip FriendlySound;
  SceneEvent onCriminalRun;

  static constexpr double kFreezeDelay = 2.0;
  static constexpr double kRunDelay = 6.0;
  static constexpr double kGreenSeconds = 4.0;

  void StopCriminal();
  void GreenOFF();
  void RedOFF();

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  static void showAll(const std::vector<Ref<GameObject>>& lamps, bool on);
};

}  // namespace at
