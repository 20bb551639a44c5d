#pragma once
// Scene events for raw pointer events on an object: each fires with the
// PointerEvent record as its dynamic argument (drag-to-orbit cameras, hold
// areas). An event without bindings lets that kind of event pass on to a
// parent's handler.
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/ui/PointerEvent.h"

namespace at {

class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public DragHandler {
  AT_COMPONENT(EventTrigger, Component)
 public:
  static void describe(Type<EventTrigger>& t);

  SceneEvent pointerDown;   // "onPointerDown"
  SceneEvent pointerUp;     // "onPointerUp"
  SceneEvent pointerClick;  // "onPointerClick"
  SceneEvent beginDrag;     // "onBeginDrag"
  SceneEvent drag;          // "onDrag"
  SceneEvent endDrag;       // "onEndDrag"

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  bool handlesPointerDown() const override { return !pointerDown.empty(); }
  bool handlesPointerUp() const override { return !pointerUp.empty(); }
  bool handlesPointerClick() const override { return !pointerClick.empty(); }
  bool handlesDrag() const override { return !beginDrag.empty() || !drag.empty() || !endDrag.empty(); }
};

// An on-screen button that holds a named virtual button (see VirtualInput)
// while a finger is on it; ops "SetDownState" and "SetUpState" do the same
// from scene events.
class VirtualButton : public Component, public PointerDownHandler, public PointerUpHandler {
  AT_COMPONENT(VirtualButton, Component)
 public:
  static void describe(Type<VirtualButton>& t);

  std::string buttonName = "Jump";

  void SetDownState();
  void SetUpState();
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDisable() override;

 private:
  bool held_ = false;
};

}  // namespace at
