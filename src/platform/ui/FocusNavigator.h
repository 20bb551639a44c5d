#pragma once
// Keyboard and pad control of the interface, once a frame after the pointer
// events: which screen is current (UiScreen), the keys of the buttons
// (ButtonKey), moving and pressing the focus, the back key, the focus mark
// drawn round the focused control (with a key cap naming the key that
// presses it: ENTER, or the pad's A), and whether the hints name keys or pad
// buttons (the device pressed last).
//
// Focus: arrows, the d-pad and the left stick move it among the controls of
// the current screen (or among all shown controls when no screen is open);
// Return and the pad's A press it. The first move on a screen with nothing
// focused focuses the screen's first control.
//
// Back: Escape or the pad's B (or Start) goes to the screens from the top
// down: the first with a back action runs it; a modal one without takes the
// key and does nothing. A back that no screen took is left to the game
// (`backPressed()`: the level's pause).
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace at {

class ButtonKey;
class Engine;
class GameObject;
class Selectable;
class Text;
class UiScreen;

class FocusNavigator {
 public:
  explicit FocusNavigator(Engine& e) : engine_(e) {}

  void add(UiScreen& s);
  void remove(UiScreen& s);
  void add(ButtonKey& k);
  void remove(ButtonKey& k);

  // One frame: screens, button keys, focus moves and presses, back.
  void frame();

  // The shown screens, bottom first (draw order).
  std::vector<UiScreen*> openScreens() const;
  // The topmost shown screen, or nullptr.
  UiScreen* currentScreen() const;
  // Whether keyboard navigation may land on this control now: shown,
  // interactable and inside the current screen (when one is open).
  bool navigable(const Selectable& s) const;
  // Whether a key of a button on this object works now (no modal screen over it).
  bool keysReach(const GameObject& obj) const;
  // The topmost open screen darkens what lies beneath it.
  bool dimmed() const;
  // The back key went down this frame and no screen or button took it.
  bool backPressed() const { return backUnhandled_; }
  // The pad was the last device used (the hints show pad buttons).
  bool padInUse() const { return padInUse_; }
  // The object that marks the focus (a frame round the focused control).
  GameObject* focusMark() const { return mark_.get(); }

 private:
  void refreshScreens();
  void pollKeys();
  void navigate();
  void goBack();
  void placeMark();
  GameObject* makeMark(GameObject& parent);
  void trackDevice();
  bool taken(const char* key) const;

  Engine& engine_;
  std::vector<UiScreen*> screens_;  // enabled screens, any order
  std::vector<ButtonKey*> keys_;    // enabled button keys
  std::vector<UiScreen*> open_;     // this frame's shown screens, bottom first
  std::vector<std::string> taken_;  // keys and pad buttons a button used this frame
  Ref<UiScreen> current_;
  Ref<GameObject> mark_;
  Ref<Text> markKey_;
  bool backUnhandled_ = false;
  bool padInUse_ = false;
  float lastStickX_ = 0, lastStickY_ = 0;
};

}  // namespace at
