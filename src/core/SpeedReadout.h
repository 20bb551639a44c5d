#pragma once
// The speed and gear of the vehicle the player drives, on the heads-up
// display: "42 km/h" and "R", "N" or the forward gear's number. Hidden
// while the player works something that does not drive (a crane).
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Text;

class SpeedReadout : public Component {
  AT_COMPONENT(SpeedReadout, Component)
 public:
  static void describe(Type<SpeedReadout>& t);

  Ref<Text> speedText;
  Ref<Text> gearText;

  // "R" backing up, "N" standing, else the forward gear.
  static std::string gearName(int gear, int direction, float speedKmh);

  void update() override;

 private:
  int shownSpeed_ = -1;  // what the labels show, to write them only on a change
  bool shown_ = true;
  std::string shownGear_;
};

}  // namespace at
