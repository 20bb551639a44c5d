/*
 * Turns the level's four flags into one kind of work and keeps the repaint colour in step with the
 * picker, for the cars to read on each water hit.
 */
#include "modes/carwash/CarWashController.h"

#include "platform/ui/ColorPicker.h"

namespace at {

AT_REGISTER(CarWashController)

Ref<CarWashController> CarWashController::_instace;

void CarWashController::describe(Type<CarWashController>& t) {
  using C = CarWashController;
  t.field("_instace", &C::_instace)
      .field("color", &C::color)
      .field("colorPicker", &C::colorPicker)
      .field("isColorChangerLevel", &C::isColorChangerLevel)
      .field("isPolishLevel", &C::isPolishLevel)
      .field("polishAndColor", &C::polishAndColor)
      .field("onlyPolishAndClean", &C::onlyPolishAndClean)
      .op("isColorLevelMethod", &C::isColorLevelMethod)
      .op("isPolishLevelMethod", &C::isPolishLevelMethod)
      .op("isPolishAndColorLevelMethod", &C::isPolishAndColorLevelMethod)
      .op("isPolishAndCleanLevelMethod", &C::isPolishAndCleanLevelMethod);
}

// Each setter changes its own flag only, so an earlier flag must be switched off for a later one
// to count: with isColorChangerLevel and isPolishLevel both on, the result is Repaint.
WashKind CarWashController::kind() const {
  if (isColorChangerLevel) return WashKind::Repaint;
  if (isPolishLevel) return WashKind::Polish;
  if (polishAndColor) return WashKind::CleanRepaintPolish;
  if (onlyPolishAndClean) return WashKind::CleanAndPolish;
  return WashKind::PlainWash;
}

void CarWashController::start() { _instace = this; }

void CarWashController::update() {
  // Without a picker the colour keeps its last value.
  if (const ColorPicker* picker = colorPicker.get()) color = picker->color();
}

}  // namespace at
