#pragma once
// The police siren: the sound on this object's audio source, the HUD's siren
// icon (a tween animation that plays while it sounds) and the car's flashing
// lamps (`sirenLights`, shown while it sounds). SirenToggle() switches it and
// remembers the choice in "PoliceSiren", which OnSkip() brings back when the
// level's opening ends.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class AudioSource;
class TweenAnimation;

class ToggleSiren : public Component {
  AT_COMPONENT(ToggleSiren, Component)
 public:
  static void describe(Type<ToggleSiren>& t);

  Ref<AudioSource> audioSource;  // taken at start from this object
  Ref<TweenAnimation> SirenImage;
  Ref<GameObject> sirenLights;

  void SirenToggle();
  void OnSkip();
  bool sounding() const;

  void start() override;

 private:
  void sirenOn(bool on);
};

}  // namespace at
