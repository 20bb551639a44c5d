/*
 * Reads the paint of the player's current car every frame and turns its mud, shine and colour into
 * bar fills; it changes nothing on the car.
 */
#include "modes/carwash/WashProgress.h"

#include <cmath>

#include "core/GameControllerNEW.h"
#include "modes/carwash/CarColorChanger.h"
#include "modes/carwash/CarWashController.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(WashProgress)

void WashProgress::describe(Type<WashProgress>& t) {
  t.field("mudBar", &WashProgress::mudBar)
      .field("paintBar", &WashProgress::paintBar)
      .field("shineBar", &WashProgress::shineBar);
}

void WashProgress::update() {
  GameObject* car = GameControllerNEW::playerRef.get();
  const CarColorChanger* paint = car ? car->getComponent<CarColorChanger>() : nullptr;
  const Material* m = paint ? paint->_meshRenderer.get() : nullptr;
  // With no car, or one without paint, the bars keep their last fill.
  if (!m) return;
  using C = CarColorChanger;
  if (Image* bar = mudBar.get())
    bar->setFillAmount(std::clamp(m->getFloat(C::kRatio) / C::kMaxMud, 0.0f, 1.0f));
  // The scale is reversed because a lower value is shinier: 4.25 gives 3.75 / 7.5, a half-full
  // bar.
  if (Image* bar = shineBar.get())
    bar->setFillAmount(
        std::clamp((C::kDull - m->getFloat(C::kRimPower)) / (C::kDull - C::kPolished), 0.0f, 1.0f));
  if (Image* bar = paintBar.get()) {
    const CarWashController* wash = CarWashController::_instace.get();
    const Color target = wash ? wash->color : m->color();
    const Color& c = m->color();
    // The channel furthest from the target decides, so red off by 0.25 gives 0.75 even if green
    // and blue match.
    const float off =
        std::max({std::abs(c.r - target.r), std::abs(c.g - target.g), std::abs(c.b - target.b)});
    bar->setFillAmount(std::clamp(1.0f - off, 0.0f, 1.0f));
  }
}

}  // namespace at
