#pragma once
// A completion gauge: while its image is not yet full the gauge is shown;
// once its fill reaches 1 the level is cleared (once) and the fill goes back
// to 0. What fills it is the scene's (FillGaugeVolume, an animation).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Image;

class WaterAndWaterFilling : public Component {
  AT_COMPONENT(WaterAndWaterFilling, Component)
 public:
  static void describe(Type<WaterAndWaterFilling>& t);

  Ref<Image> ParkingCompleteImage;
  bool complete = false;  // watching the gauge; set at start

  void start() override;
  void update() override;
};

}  // namespace at
