/*
 * Draws a line each frame from the hook's present position to a stored point while isToDraw is
 * set. Hiding goes through a delayed disableLineRenderer, which looks at isToDraw when it runs, so
 * a restart in the meantime keeps the line visible. drawLine uses cachedLineRenderer without a
 * test, so it has to be set before drawing.
 */
#include "machines/LineRendererArrow.h"

#include "platform/log/Log.h"

namespace at {

AT_REGISTER(LineRendererArrow)

void LineRendererArrow::describe(Type<LineRendererArrow>& t) {
  t.field("hook", &LineRendererArrow::hook)
      .field("objectToPick", &LineRendererArrow::objectToPick)
      .field("toPoint", &LineRendererArrow::toPoint)
      .field("cachedLineRenderer", &LineRendererArrow::cachedLineRenderer)
      .field("isToDraw", &LineRendererArrow::isToDraw)
      .op("startDrawing", &LineRendererArrow::startDrawingFromScene)
      .op("ChangeTarget", &LineRendererArrow::changeTargetFromScene)
      .op("stopDrawing", &LineRendererArrow::stopDrawing)
      .op("disableLineRenderer", &LineRendererArrow::disableLineRenderer);
}

// If no renderer is cached yet, nothing is enabled here, but isToDraw is still set and keeps the
// delayed call from start from hiding the line.
void LineRendererArrow::startDrawing(Transform& to) {
  ChangeTarget(to);
  toPoint = to.position();
  isToDraw = true;
  if (cachedLineRenderer) cachedLineRenderer->setEnabled(true);
}

// Leaves isToDraw and the renderer alone, so a hidden line stays hidden.
void LineRendererArrow::ChangeTarget(Transform& toChangeTo) {
  objectToPick = &toChangeTo.gameObject();
  toPoint = toChangeTo.position();
}

void LineRendererArrow::stopDrawing() {
  isToDraw = false;
  invoke("disableLineRenderer", 0.2);
}

void LineRendererArrow::disableLineRenderer() {
  if (!isToDraw && cachedLineRenderer) cachedLineRenderer->setEnabled(false);
}

void LineRendererArrow::drawLine(Vec3 from, Vec3 to) {
  cachedLineRenderer->setPosition(0, from);
  cachedLineRenderer->setPosition(1, to);
}

void LineRendererArrow::start() {
  cachedLineRenderer = getComponent<LineRenderer>();
  invoke("disableLineRenderer", 1.0);
}

void LineRendererArrow::update() {
  // objectToPick is only a gate here; its position is not read again.
  if (isToDraw && objectToPick) drawLine(hook->transform().position(), toPoint);
}

void LineRendererArrow::startDrawingFromScene(GameObject* to) {
  if (!to) {
    log::error("{}: startDrawing needs a target", Component::describe());
    return;
  }
  startDrawing(to->transform());
}

void LineRendererArrow::changeTargetFromScene(GameObject* to) {
  if (!to) {
    log::error("{}: ChangeTarget needs a target", Component::describe());
    return;
  }
  ChangeTarget(to->transform());
}

}  // namespace at
