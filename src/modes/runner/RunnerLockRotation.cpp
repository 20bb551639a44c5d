/*
 * Stores the world rotation in start() and writes it back in lateUpdate(), after the frame's
 * updates, so turns made there do not show.
 */
#include "modes/runner/RunnerLockRotation.h"

namespace at {

AT_REGISTER(RunnerLockRotation)

void RunnerLockRotation::describe(Type<RunnerLockRotation>& t) {
  t.field("thisTransform", &RunnerLockRotation::thisTransform)
      .field("initialRotation", &RunnerLockRotation::initialRotation);
}

void RunnerLockRotation::start() {
  thisTransform.reset(&gameObject());
  initialRotation = transform().rotation();
}

void RunnerLockRotation::lateUpdate() { transform().setRotation(initialRotation); }

}  // namespace at
