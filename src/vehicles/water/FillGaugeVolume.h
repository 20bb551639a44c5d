#pragma once
// What fills a completion gauge: a trigger volume that fills the gauge's
// image while an object with `tagToCheck` (read from the object carrying its
// body) is inside, and lets it run back down while nothing is. Once full it
// is done and leaves the gauge alone (its watcher empties it as it clears the
// level). The drone's landing pad fills the survey gauge this way
// (WaterAndWaterFilling watches it and clears the level when it is full).
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Image;

class FillGaugeVolume : public Component {
  AT_COMPONENT(FillGaugeVolume, Component)
 public:
  static void describe(Type<FillGaugeVolume>& t);

  Ref<Image> gauge;
  std::string tagToCheck = "Player";
  float fillRate = 0.3f;   // of a full gauge per second inside
  float drainRate = 0.5f;  // per second with nothing inside

  bool occupied() const { return inside_ > 0; }

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void onDisable() override { inside_ = 0; }
  void update() override;

 private:
  bool counts(Collider& other) const;
  int inside_ = 0;  // colliders of tagged objects inside
  bool full_ = false;
};

}  // namespace at
