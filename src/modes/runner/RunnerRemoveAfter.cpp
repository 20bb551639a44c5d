/*
 * Two independent components that destroy their own object: one counts down game time, the other
 * compares the object's x with the camera's every frame.
 */
#include "modes/runner/RunnerRemoveAfter.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace at {

AT_REGISTER(RunnerRemoveAfterTime)
AT_REGISTER(RunnerRemoveAfterDistance)

void RunnerRemoveAfterTime::describe(Type<RunnerRemoveAfterTime>& t) {
  t.field("removeAfter", &RunnerRemoveAfterTime::removeAfter);
}

void RunnerRemoveAfterTime::update() {
  if (gameObject().destroyed()) return;
  // The field itself is the countdown: at 1 with frames of 0.25 s, the object goes on the fourth
  // update.
  removeAfter -= Time::deltaTime();
  if (removeAfter <= 0) engine().destroy(&gameObject());
}

void RunnerRemoveAfterDistance::describe(Type<RunnerRemoveAfterDistance>& t) {
  t.field("thisTransform", &RunnerRemoveAfterDistance::thisTransform)
      .field("cameraObject", &RunnerRemoveAfterDistance::cameraObject)
      .field("distance", &RunnerRemoveAfterDistance::distance)
      .range(0, 1e6);
}

void RunnerRemoveAfterDistance::start() {
  thisTransform.reset(&gameObject());
  cameraObject.reset(engine().findWithTag("MainCamera"));
}

void RunnerRemoveAfterDistance::update() {
  GameObject* cam = cameraObject.get();
  // The camera is looked up once, in start; without it the object is never removed here.
  if (!cam || gameObject().destroyed()) return;
  // With the camera at x 50 and distance 10, an object at 39 goes and one at exactly 40 stays.
  if (transform().position().x < cam->transform().position().x - distance) engine().destroy(&gameObject());
}

}  // namespace at
