#pragma once
// Fires a scene event when its object is activated (or, with OnstartEvent, at
// start instead), and optionally a second event a set time after each
// activation. Scenes use it to start things that must happen on every load,
// such as the welcome scene's typed text.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class OnEnableEvent : public Component {
  AT_COMPONENT(OnEnableEvent, Component)
 public:
  static void describe(Type<OnEnableEvent>& t);

  SceneEvent _Event;
  bool CallEventOfTime = false;
  float _timeToCallEvent = 0;
  SceneEvent _EventAfterSomeTime;
  // Fire _Event at start rather than on activation (then the event sees
  // every component of the scene created and enabled).
  bool OnstartEvent = false;

  void onEnable() override;
  void start() override;
  void callTimeEvent();
};

}  // namespace at
