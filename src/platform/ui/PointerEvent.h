#pragma once
// Pointer event data and the small interfaces through which components take
// interface events from the EventSystem. A component implements the ones it
// wants; the event system finds the handler on the object under the pointer
// or on its nearest parent that has one (each kind of event separately, so a
// button inside a dragged list still takes the click and the list the drag).
//
// Positions and deltas are screen pixels, origin bottom-left, y up.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/reflect/Reflect.h"

namespace at {

struct PointerEvent {
  int pointerId = kMouseLeft;
  Vec2 position{0.0f};
  Vec2 delta{0.0f};          // since the previous event of this pointer
  Vec2 pressPosition{0.0f};  // where it went down
  bool dragging = false;
  Ref<GameObject> target;   // the topmost raycast target where it went down (or up)
  Ref<GameObject> pressed;  // the object that took the press

  static void describe(Type<PointerEvent>& t);
};

AT_ENUM_CLASS(MoveDirection, Left, Up, Right, Down, None)

// Each `handles...` says whether this component wants the event at all (an
// event trigger without bindings lets it pass to a parent).
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& e) = 0;
  virtual bool handlesPointerDown() const { return true; }
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  // Sent to the object that took the press, wherever the pointer is now.
  virtual void onPointerUp(const PointerEvent& e) = 0;
  virtual bool handlesPointerUp() const { return true; }
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // Pointer went down and up on the same handler, without a drag stealing it.
  virtual void onPointerClick(const PointerEvent& e) = 0;
  virtual bool handlesPointerClick() const { return true; }
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent& e) = 0;
  virtual void onEndDrag(const PointerEvent&) {}
  virtual bool handlesDrag() const { return true; }
  // Controls that follow the pointer from the first pixel (sliders) skip
  // the drag threshold.
  virtual bool dragsAtOnce() const { return false; }
};

// Keyboard and pad navigation on the selected object.
class SubmitHandler {
 public:
  virtual ~SubmitHandler() = default;
  virtual void onSubmit() = 0;
};

class MoveHandler {
 public:
  virtual ~MoveHandler() = default;
  virtual void onMove(MoveDirection d) = 0;
};

}  // namespace at
