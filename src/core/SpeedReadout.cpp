#include "core/SpeedReadout.h"

#include <cmath>

#include "core/GameControllerNEW.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/VehicleController.h"

namespace at {

AT_REGISTER(SpeedReadout)

namespace {
constexpr float kStanding = 1.0f;  // km/h
}

void SpeedReadout::describe(Type<SpeedReadout>& t) {
  t.field("speedText", &SpeedReadout::speedText).field("gearText", &SpeedReadout::gearText);
}

std::string SpeedReadout::gearName(int gear, int direction, float speedKmh) {
  if (direction < 0 || gear < 0) return "R";
  if (speedKmh < kStanding) return "N";
  return std::to_string(std::max(1, gear));
}

void SpeedReadout::update() {
  GameObject* player = GameControllerNEW::playerRef.get();
  const VehicleController* vc = player ? player->getComponent<VehicleController>() : nullptr;
  const bool driving = vc && vc->isActiveAndEnabled();
  const int speed = driving ? static_cast<int>(std::lround(vc->speed())) : -1;
  const std::string gear = driving ? gearName(vc->currentGear(), vc->direction(), vc->speed()) : "-";
  if (speed != shownSpeed_) {
    shownSpeed_ = speed;
    if (Text* t = speedText.get()) t->setText(speed < 0 ? "-- km/h" : std::to_string(speed) + " km/h");
  }
  if (gear != shownGear_) {
    shownGear_ = gear;
    if (Text* t = gearText.get()) t->setText(gear);
  }
}

}  // namespace at
