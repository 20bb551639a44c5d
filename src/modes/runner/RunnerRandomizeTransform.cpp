/*
 * Sets an object's local rotation and scale once, at start, from one random draw per axis, then
 * gives its renderers colours picked from a list.
 */
#include "modes/runner/RunnerRandomizeTransform.h"

#include "platform/engine/Engine.h"
#include "platform/looks/Renderer.h"

namespace at {

AT_REGISTER(RunnerRandomizeTransform)

void RunnerRandomizeTransform::describe(Type<RunnerRandomizeTransform>& t) {
  using R = RunnerRandomizeTransform;
  t.field("rotationRangeX", &R::rotationRangeX)
      .field("rotationRangeY", &R::rotationRangeY)
      .field("rotationRangeZ", &R::rotationRangeZ)
      .field("scaleRangeX", &R::scaleRangeX)
      .field("scaleRangeY", &R::scaleRangeY)
      .field("scaleRangeZ", &R::scaleRangeZ)
      .field("uniformScale", &R::uniformScale)
      .field("colorList", &R::colorList);
}

namespace {
float draw(const Vec2& range) { return engine().randomRange(range.x, range.y); }
}  // namespace

void RunnerRandomizeTransform::start() {
  transform().setLocalEulerAngles({draw(rotationRangeX), draw(rotationRangeY), draw(rotationRangeZ)});
  // Overwrites the Y and Z range fields themselves, so values set there have no effect while
  // uniformScale is on. The three axes are still drawn separately below.
  if (uniformScale) scaleRangeY = scaleRangeZ = scaleRangeX;
  transform().setLocalScale({draw(scaleRangeX), draw(scaleRangeY), draw(scaleRangeZ)});
  if (colorList.empty()) return;
  for (Renderer* r : gameObject().getComponentsInChildren<Renderer>(true)) {
    // Picked inside the loop, so parts of one object may get different colours; the empty check
    // above keeps the range from being 0 to 0.
    const int pick = engine().randomRange(0, static_cast<int>(colorList.size()));
    if (MaterialRef m = r->material()) m->setColor(colorList[static_cast<size_t>(pick)]);
  }
}

}  // namespace at
