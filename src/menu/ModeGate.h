#pragma once
// What a mode card tells the player about entering its mode. The menu shows
// the card's lock image by its own rule (Part of the menu controller: shown
// while fewer than 20 career levels are cleared), while the modes open by
// other rules: most always, Stunts after ten parking clears. This gate makes
// the card tell the truth: an open mode's lock image shows no padlock and no
// shade, and a closed mode says what opens it, whether or not its lock image
// is shown.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Text;

class ModeGate : public Component {
  AT_COMPONENT(ModeGate, Component)
 public:
  static void describe(Type<ModeGate>& t);

  // The mode opens once the counter under this key is above `openAbove`;
  // without a key it is always open.
  std::string progressKey;
  int openAbove = 0;
  Ref<GameObject> lockImage;  // the card's lock image (its look is set here, its showing is the menu's)
  Ref<GameObject> rulePanel;  // shown on a closed card
  Ref<Text> ruleText;         // its label
  std::string rule;           // "CLEAR 10 PARKING LEVELS TO OPEN"

  bool isOpen() const;
  // Brings the card's look up to date (each time the card is shown).
  void refresh();
  void onEnable() override { refresh(); }

 private:
  float shade_ = -1;  // the lock image's own alpha, taken the first time
};

}  // namespace at
