/*
 * Registers Probe and exposes its four recording methods as named operations.
 */
#include "UiFixture.h"

namespace uitest {

AT_REGISTER(Probe)

void Probe::describe(at::Type<Probe>& t) {
  t.op("hit", &Probe::hit).op("take", &Probe::take).op("press", &Probe::press).op("release", &Probe::release);
}

}  // namespace uitest
