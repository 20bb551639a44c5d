#pragma once
// Two small pieces the crane models are built with.
//
// RopeEndFollower keeps an object (the port crane's hook) at the lower end of
// a stretched rope: a rope object whose local y scale is its length, drawn
// from its origin down to local `endPoint`. Scaling the rope would scale
// anything below it, so the hook is not the rope's child; it follows instead,
// after the frame's updates.
//
// RopeLine draws a simulated Rope (the mobile crane's) with the LineRenderer
// on its own object, from the rope's anchor to its hanging end.
#include "platform/engine/Component.h"
#include "platform/looks/Renderer.h"
#include "platform/misc/Rope.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RopeEndFollower : public Component {
  AT_COMPONENT(RopeEndFollower, Component)
 public:
  static void describe(Type<RopeEndFollower>& t);

  Ref<GameObject> rope;
  Ref<GameObject> end;
  Vec3 endPoint{0, -1, 0};  // the rope's end in its own (scaled) space

  void place();
  void start() override { place(); }
  void lateUpdate() override { place(); }
};

class RopeLine : public Component {
  AT_COMPONENT(RopeLine, Component)
 public:
  static void describe(Type<RopeLine>& t);

  Ref<Rope> rope;

  void lateUpdate() override;
};

}  // namespace at
