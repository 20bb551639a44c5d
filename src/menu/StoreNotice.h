#pragma once
// Tells the player, in the menu, when their progress is not being kept as it
// should be: a damaged file that was repaired, a folder that cannot be
// written, a full disk, another copy of the game on the same folder. It reads
// the store's notice (empty while all is well), shows it on `label` and shows
// `panel` only while there is something to say. Put it on an object that
// stays active; the panel takes no touches, so nothing under it is blocked.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"

namespace at {

class StoreNotice : public Component {
  AT_COMPONENT(StoreNotice, Component)
 public:
  static void describe(Type<StoreNotice>& t);

  Ref<GameObject> panel;
  Ref<Text> label;
  // How often the store is asked again (a full disk may clear or fill up).
  float refreshSeconds = 1.0f;

  void start() override;
  void refresh();

 private:
  std::string shown_;
  bool known_ = false;
};

}  // namespace at
