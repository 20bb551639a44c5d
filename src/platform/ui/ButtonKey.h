#pragma once
// Keys for an on-screen button, and the hint that shows them. Put it beside a
// Button (scene files: { "type": "ButtonKey", "keys": ["h"], "padButtons":
// ["x"] }) and the button is pressed while one of its keys or pad buttons is
// held, exactly as a finger would press it: the button's "onPointerDown" when
// the key goes down, "onPointerUp" and "onClick" when it comes up, and a
// hold-to-operate button stays held in between.
//
// A key works while its button is shown and interactable and no modal
// interface screen (UiScreen) lies over it; the same key can so serve
// different buttons on different panels. A key taken by a button this frame
// is not also used to move the focus, press the focused control or go back.
//
// The hint: a small key cap at a corner of the button with the key's name
// ("H", "ESC", "SPACE", "↑"), or the pad button's ("X", "LB") once the pad is
// the device in use (no cap then for a button without pad buttons: the pad
// reaches it through the focus). `hint` and `padHint` replace the names shown.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Button;
class Text;

AT_ENUM_CLASS(HintCorner, TopRight, TopLeft, BottomRight, BottomLeft, Top, Bottom, Left, Right)

class ButtonKey : public Component {
  AT_COMPONENT(ButtonKey, Component)
 public:
  static void describe(Type<ButtonKey>& t);

  // Keyboard key names as the input service knows them ("h", "space", "up").
  std::vector<std::string> keys;
  // Pad buttons ("a", "x", "leftshoulder", "dpadup") or the triggers
  // ("lefttrigger", "righttrigger"), pressed past half way.
  std::vector<std::string> padButtons;
  std::string hint;  // shown instead of the first key's name
  // Shown instead of the first pad button's name; also names a pad control
  // that drives the same thing without pressing the button (the triggers of
  // the analogue pedals).
  std::string padHint;
  bool showHint = true;
  HintCorner hintCorner = HintCorner::TopRight;
  float hintSize = 44;  // height of the key cap in canvas units

  Button* button() const;
  bool held() const { return held_; }
  // The key cap's label object (made when the component wakes).
  Text* hintLabel() const;
  // The name shown for the keyboard or for the pad.
  std::string hintText(bool pad) const;
  // One frame of the bindings, called by the interface's navigation with
  // whether the button can be reached now: first every button lets go of
  // keys that came up (so that a crane's stop for one button never cancels
  // the button pressed in the same frame), then keys that went down press.
  void pollRelease(bool live);
  // Returns whether a key of this button went down this frame (and adds it
  // to `taken`).
  bool pollPress(bool live, std::vector<std::string>& taken);
  void showPadHints(bool pad);
  // Shows the cap while the button can be pressed and hides it otherwise (a
  // locked level or a greyed-out button shows none); the button calls it when
  // its interactable flag changes.
  void refreshCap();

  // The printable name of a key or a pad button ("escape" -> "ESC").
  static std::string keyLabel(const std::string& key);
  static std::string padLabel(const std::string& button);

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void buildHint();
  bool anyHeld() const;
  // The keys and pad buttons ("key:h", "pad:x") that went down this frame
  // and are not in `taken`.
  std::vector<std::string> wentDown(const std::vector<std::string>& taken) const;

  Ref<GameObject> hintObject_;
  Ref<Text> hintText_;
  bool held_ = false;
  bool padShown_ = false;
};

}  // namespace at
