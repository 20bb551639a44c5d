#include "core/flow/Destroyer.h"

#include "core/flow/SceneRefs.h"
#include "platform/engine/Engine.h"

namespace at {

AT_REGISTER(Destroyer)

void Destroyer::describe(Type<Destroyer>& t) {
  t.field("destroyTime", &Destroyer::destroyTime)
      .field("gamePlayCanvas", &Destroyer::gamePlayCanvas)
      .op("DisableInstPanelFunc", &Destroyer::DisableInstPanelFunc);
}

void Destroyer::start() {
  // A delay below 0 is taken as 0: with a short overlay the controls come up at once.
  invoke("DisableInstPanelFunc", destroyTime - kLead);
  engine().destroy(&gameObject(), destroyTime);
}

void Destroyer::DisableInstPanelFunc() { flow::setActive(*this, gamePlayCanvas, "gamePlayCanvas", true); }

}  // namespace at
