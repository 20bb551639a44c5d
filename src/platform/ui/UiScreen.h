#pragma once
// One screen of the interface for the keyboard and the pad: a menu page, a
// dialog, the pause panel. While its object is shown it takes part in
// navigation; the topmost shown screen (in draw order) is the current one:
//  - the arrows, the d-pad and the left stick move the focus among the
//    controls inside it, Return and the pad's A press the focused one;
//  - when it comes up, `firstSelected` (or, without one, the control nearest
//    its top left) takes the focus, and the focus it had when another screen
//    covered or replaced it comes back with it;
//  - the back key (Escape, the pad's B) runs `onBack`; a modal screen
//    swallows the back key even when it has no back action, so the game
//    under an end panel or a dialog never sees it.
// A modal screen also mutes the keys of the buttons beneath it (ButtonKey).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class Selectable;

class UiScreen : public Component {
  AT_COMPONENT(UiScreen, Component)
 public:
  static void describe(Type<UiScreen>& t);

  Ref<Selectable> firstSelected;
  SceneEvent onBack;
  bool modal = true;
  // The screen darkens everything beneath it (a dialog over a dimmed screen):
  // overlays drawn above every canvas (the advert banner) darken with it.
  bool dimsBeneath = false;

  // Shown: active in the hierarchy, enabled, under shown canvases.
  bool isOpen() const;
  // Whether `obj` lies inside this screen.
  bool contains(const GameObject& obj) const;
  // The control to focus when the screen comes up: the remembered one, else
  // `firstSelected`, else the interactable control nearest the top left.
  Selectable* focusTarget() const;
  void remember(Selectable* s);
  // Runs the back action; false when the screen has none.
  bool back();

  void onEnable() override;
  void onDisable() override;

 private:
  Ref<Selectable> remembered_;
};

}  // namespace at
