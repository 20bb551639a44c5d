#pragma once
// The water jets of the car wash: every particle effect among its children,
// off from the start of the scene until the spray control switches them on.
// A car that is finished switches them off, which also stops the swing of
// the jet rig (its waterspayMovement). `onSprayOn` / `onSprayOff` run after
// each change, so that the HUD can follow (show the wash read-out, bring the
// spray button back for the next car).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class ParticleEffect;

class controlSpay : public Component {
  AT_COMPONENT(controlSpay, Component)
 public:
  static void describe(Type<controlSpay>& t);

  // The scene's jets, set at start.
  static Ref<controlSpay> _instance;

  std::vector<Ref<ParticleEffect>> waterspays;  // collected at start
  SceneEvent onSprayOn;
  SceneEvent onSprayOff;

  // true plays every jet (and swings the rig again); false stops every jet
  // and the swing.
  void SparyControlMehtond(bool on);
  bool spraying() const { return spraying_; }

  void start() override;

 private:
  bool spraying_ = false;
};

}  // namespace at
