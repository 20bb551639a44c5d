#pragma once
// The water of a harbour: a trigger volume below its surface. A vehicle of
// the player's that falls in stops answering its controls, the follow camera
// stays where it is, and the level fails one second later (even if the
// vehicle comes out again). The ship (layer "Ship") may sail into it, and so
// may anything else that is not the player's: the volume then switches
// itself off and fails nobody afterwards.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class DrivingCamera;
class GameControllerNEW;

class WaterFailScript : public Component {
  AT_COMPONENT(WaterFailScript, Component)
 public:
  static void describe(Type<WaterFailScript>& t);

  Ref<GameControllerNEW> _gameController;  // found at start
  Ref<DrivingCamera> _carCamera;           // found at start

  static constexpr double kFailDelay = 1.0;

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void CallLevelFail();
};

}  // namespace at
