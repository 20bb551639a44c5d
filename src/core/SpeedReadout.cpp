/*
 * Looks up the player's object afresh each frame and reads the VehicleController on it. When that
 * component is missing or inactive the display is hidden and the labels keep their last text;
 * otherwise speed and gear are compared with the values last shown.
 */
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
  // A vehicle moving forward with gear 0 reads "1".
  return std::to_string(std::max(1, gear));
}

void SpeedReadout::update() {
  GameObject* player = GameControllerNEW::playerRef.get();
  const VehicleController* vc = player ? player->getComponent<VehicleController>() : nullptr;
  const bool driving = vc && vc->isActiveAndEnabled();
  // Hidden while the player works a crane or anything else that does not drive.
  if (driving != shown_) {
    shown_ = driving;
    if (auto* plate = getComponent<Image>()) plate->setEnabled(driving);
    // Only the children are switched off, not this object, so update keeps running and can bring
    // them back.
    for (Transform* child : transform().children()) child->gameObject().setActive(driving);
  }
  if (!driving) return;
  // The label rounds but the gear test does not: 0.6 km/h reads "1 km/h" with gear "N".
  const int speed = static_cast<int>(std::lround(vc->speed()));
  const std::string gear = gearName(vc->currentGear(), vc->direction(), vc->speed());
  if (speed != shownSpeed_) {
    shownSpeed_ = speed;
    if (Text* t = speedText.get()) t->setText(std::to_string(speed) + " km/h");
  }
  if (gear != shownGear_) {
    shownGear_ = gear;
    if (Text* t = gearText.get()) t->setText(gear);
  }
}

}  // namespace at
