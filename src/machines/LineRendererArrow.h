#pragma once
// The guide line of a machine: a two-point line from the claw to the load the
// player is to pick up. The load end is taken once, when the target is set,
// so the line points at where the load stood then.
//
// The line is hidden a second after start unless drawing has begun by then,
// and 0.2 s after drawing stops (unless it starts again in between).
#include "platform/engine/Component.h"
#include "platform/looks/Renderer.h"
#include "platform/reflect/Reflect.h"

namespace at {

class LineRendererArrow : public Component {
  AT_COMPONENT(LineRendererArrow, Component)
 public:
  static void describe(Type<LineRendererArrow>& t);

  Ref<GameObject> hook;          // the claw end of the line
  Ref<GameObject> objectToPick;  // the load
  Vec3 toPoint{0.0f};            // the load end, world space
  Ref<LineRenderer> cachedLineRenderer;
  bool isToDraw = false;

  void startDrawing(Transform& to);
  void ChangeTarget(Transform& toChangeTo);
  void stopDrawing();
  void disableLineRenderer();
  void drawLine(Vec3 from, Vec3 to);

  void start() override;
  void update() override;

 private:
  void startDrawingFromScene(GameObject* to);
  void changeTargetFromScene(GameObject* to);
};

}  // namespace at
