#pragma once
// The interface event system: each frame (right after input is read) it
// replays the frame's pointer changes against the interface and sends
// pointer down / up / click / drag events, then keyboard and pad navigation
// to the selected object.
//
// Hit test: the topmost raycast-target graphic under the pointer among the
// shown canvases in draw order (see collectUi). A press goes to the nearest
// pointer-down handler on that object or its parents; the release goes to the
// same handler wherever the pointer is; a click follows when the release is
// over the same click handler. Moving a held pointer more than dragThreshold
// pixels starts a drag on the nearest drag handler; a drag handler other than
// the pressed one cancels the click (a list dragged under a finger that
// started on one of its buttons). Each finger and the mouse are separate
// pointers, so several hold buttons work at once.
//
// Handlers are found per object: the nearest object (the target or a parent)
// with a handler of that kind gets the event, on every such component it has.
//
// Navigation (FocusNavigator): screens, button keys, arrow keys, the pad's
// d-pad or left stick move the selection; "return" and pad "a" submit to the
// selected object; the back key. Pressing the pointer anywhere but on the
// selected control clears the selection.
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/System.h"
#include "platform/input/Input.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UiLayout.h"

namespace at {

class Engine;

class EventSystem : public System {
 public:
  explicit EventSystem(Engine& e) : engine_(e), navigator_(e) {}
  // The engine's event system; installed on first use.
  static EventSystem& of(Engine& e);

  float dragThreshold = 10;  // pixels
  bool sendNavigationEvents = true;

  // Selection (keyboard and pad navigation).
  GameObject* selected() const { return selected_.get(); }
  void setSelected(GameObject* obj);
  FocusNavigator& navigator() { return navigator_; }
  const FocusNavigator& navigator() const { return navigator_; }
  // The back key (Escape, the pad's B or Start) went down this frame and no
  // interface screen or button took it: the game's own back (pause).
  bool backPressed() const { return navigator_.backPressed(); }

  // The topmost raycast target at a screen position, or nullptr.
  GameObject* raycast(Vec2 screenPos) const;
  // Every raycast target there, topmost first.
  std::vector<GameObject*> raycastAll(Vec2 screenPos) const;
  // Whether this pointer is held down over the interface (pressed on it).
  bool isPointerOverUi(int pointerId = kMouseLeft) const;

  // Processes one pointer change now (the frame's changes come from Input).
  void process(const PointerChange& c);

  SystemOrder order() const override { return SystemOrder::InterfaceEvents; }
  const char* systemName() const override { return "interface events"; }
  void beginFrame() override;
  void onObjectDestroyed(GameObject& obj) override;

 private:
  struct Pointer {
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    bool down = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> target;       // raycast target at the press
    Ref<GameObject> pressObject;  // took the down; gets the up
    Ref<GameObject> dragObject;   // takes the drag
  };

  void press(int id, Vec2 pos);
  void move(int id, Vec2 pos);
  void release(int id, Vec2 pos, bool cancelled);
  PointerEvent eventFor(const Pointer& p, Vec2 delta) const;

  Engine& engine_;
  std::map<int, Pointer> pointers_;
  Ref<GameObject> selected_;
  FocusNavigator navigator_;
};

EventSystem& eventSystem();

}  // namespace at
