/*
 * Decides from a saved counter whether a mode is open and sets its card's shade, padlock and rule
 * to match.
 */
#include "menu/ModeGate.h"

#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(ModeGate)

void ModeGate::describe(Type<ModeGate>& t) {
  t.field("progressKey", &ModeGate::progressKey)
      .field("openAbove", &ModeGate::openAbove)
      .field("lockImage", &ModeGate::lockImage)
      .field("rulePanel", &ModeGate::rulePanel)
      .field("ruleText", &ModeGate::ruleText)
      .field("rule", &ModeGate::rule)
      .op("isOpen", &ModeGate::isOpen)
      .op("refresh", &ModeGate::refresh);
}

bool ModeGate::isOpen() const {
  // The comparison is strict: with openAbove at 9, the mode opens at a count of 10.
  return progressKey.empty() || engine().prefs().getInt(progressKey) > openAbove;
}

void ModeGate::refresh() {
  const bool open = isOpen();
  if (GameObject* lock = lockImage.get()) {
    if (auto* img = lock->getComponent<Image>()) {
      // Has to be read before the first setAlpha, or the 0 written for an open mode could be taken
      // as the image's own shade. A negative value means not yet read.
      if (shade_ < 0) shade_ = img->color.a;
      img->setAlpha(open ? 0.0f : shade_);
    }
    // The padlock and its word belong to a closed mode only.
    for (Transform* child : lock->transform().children()) child->gameObject().setActive(!open);
  }
  if (Text* t = ruleText.get()) t->setText(rule);
  if (GameObject* panel = rulePanel.get()) panel->setActive(!open && !rule.empty());
}

}  // namespace at
