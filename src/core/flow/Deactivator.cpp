/*
 * Schedules one call by name at start, kDelay seconds ahead, which deactivates the object that
 * carries this component.
 */
#include "core/flow/Deactivator.h"

namespace at {

AT_REGISTER(Deactivator)

void Deactivator::describe(Type<Deactivator>& t) {
  t.op("deactivateLoadingPanel", &Deactivator::deactivateLoadingPanel);
}

void Deactivator::start() { invoke("deactivateLoadingPanel", kDelay); }

void Deactivator::deactivateLoadingPanel() { gameObject().setActive(false); }

}  // namespace at
