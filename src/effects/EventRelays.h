#pragma once
// Scene events fired on a call or when an object is hidden, for wiring
// buttons, timelines and panels to the rest of the game in the scene.
// (OnEnableEvent and ColliderEvents are the other relays.)
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

// Fires `eventToCAll` when callTheEvent() is called.
class CustomEventCaller : public Component {
  AT_COMPONENT(CustomEventCaller, Component)
 public:
  static void describe(Type<CustomEventCaller>& t);

  SceneEvent eventToCAll;

  void callTheEvent();
  // Kept for the scenes that call it; there is no blur to set.
  void setIntensityOfBlur(float intensity);
};

// Fires `TaskToPerform` `TimeDelayToExecute` seconds of game time after its
// object is hidden (the call runs while the object stays hidden).
class OnDisableEvent : public Component {
  AT_COMPONENT(OnDisableEvent, Component)
 public:
  static void describe(Type<OnDisableEvent>& t);

  float TimeDelayToExecute = 0;
  SceneEvent TaskToPerform;

  void onDisable() override;
  void TaskToPerformMethod();
};

}  // namespace at
