#pragma once
// Turns the end of a timeline into a scene event: the timeline activates this
// object when it ends, and every activation runs `onEndPlayable` once.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class TimelineEndRelay : public Component {
  AT_COMPONENT(TimelineEndRelay, Component)
 public:
  static void describe(Type<TimelineEndRelay>& t);

  SceneEvent onEndPlayable;

  void onEnable() override;
};

}  // namespace at
