/*
 * Polls the fill of a gauge image each frame and clears the level when it is full. The complete
 * flag means "still watching": start sets it, and the full gauge drops it.
 */
#include "vehicles/water/WaterAndWaterFilling.h"

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(WaterAndWaterFilling)

void WaterAndWaterFilling::describe(Type<WaterAndWaterFilling>& t) {
  t.field("ParkingCompleteImage", &WaterAndWaterFilling::ParkingCompleteImage)
      .field("complete", &WaterAndWaterFilling::complete);
}

void WaterAndWaterFilling::start() { complete = true; }

void WaterAndWaterFilling::update() {
  if (!complete) return;
  Image* gauge = ParkingCompleteImage.get();
  if (!gauge) return;
  if (gauge->fillAmount() < 1.0f) {
    gauge->gameObject().setActive(true);
    return;
  }
  // Without this the emptied gauge would be watched again on the next frame, and a second filling
  // would clear the level twice.
  complete = false;
  gauge->setFillAmount(0);
  if (auto* game = GameControllerNEW::instance.get())
    game->LevelClear();
  else
    log::info("{}: there is no level controller to clear the level", describe());
}

}  // namespace at
