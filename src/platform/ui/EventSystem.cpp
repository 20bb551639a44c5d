/*
 * Turns the frame's pointer changes into down, up, click and drag events on interface objects, and
 * keeps the current selection. A press raycasts once and fixes which objects take the press and
 * the drag; later moves and the release go to those objects, not to whatever lies under the
 * pointer by then. The state of each pointer lives in pointers_ under its id, so several fingers
 * work independently. Navigation runs after the pointer changes of a frame and therefore sees the
 * selection they left.
 */
#include "platform/ui/EventSystem.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace at {
namespace {

// The nearest object from `start` upwards with an active handler of kind H
// that wants the event.
template <typename H, typename Wants>
GameObject* handlerObject(GameObject* start, Wants wants) {
  // Inactive handlers and those that decline the event are passed over, so the search goes on to
  // the parents.
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
    for (auto* h : t->gameObject().getComponents<H>()) {
      // Handler interfaces are not components themselves; the cross-cast reaches the component
      // that carries the enabled state.
      auto* c = dynamic_cast<Component*>(h);
      if (c && c->isActiveAndEnabled() && wants(*h)) return &t->gameObject();
    }
  return nullptr;
}

// Sends an event to every active handler of kind H on `obj`.
template <typename H, typename Wants, typename Send>
void sendTo(Engine& e, GameObject* obj, const char* what, Wants wants, Send send) {
  if (!obj) return;
  for (auto* h : obj->getComponents<H>()) {
    auto* c = dynamic_cast<Component*>(h);
    if (!c || !c->isActiveAndEnabled() || !wants(*h)) continue;
    e.guarded(c, what, [&] { send(*h); });
  }
}

const auto anyDown = [](const PointerDownHandler& h) { return h.handlesPointerDown(); };
const auto anyUp = [](const PointerUpHandler& h) { return h.handlesPointerUp(); };
const auto anyClick = [](const PointerClickHandler& h) { return h.handlesPointerClick(); };
const auto anyDrag = [](const DragHandler& h) { return h.handlesDrag(); };
const auto always = [](const auto&) { return true; };

}  // namespace

EventSystem& EventSystem::of(Engine& e) {
  if (auto* s = e.service<EventSystem>()) return *s;
  Input::of(e);
  auto s = std::make_shared<EventSystem>(e);
  e.setService(s);
  e.addSystem(s.get());
  return *s;
}

EventSystem& eventSystem() { return EventSystem::of(engine()); }

void EventSystem::setSelected(GameObject* obj) {
  GameObject* old = selected_.get();
  if (old == obj) return;
  // Stored before the callbacks run, so a handler that asks for selected() already sees the new
  // object.
  selected_.reset(obj);
  if (old)
    for (auto* s : old->getComponents<Selectable>())
      engine_.guarded(s, "onDeselect", [&] { s->onDeselect(); });
  if (obj)
    for (auto* s : obj->getComponents<Selectable>()) engine_.guarded(s, "onSelect", [&] { s->onSelect(); });
}

std::vector<GameObject*> EventSystem::raycastAll(Vec2 pos) const {
  std::vector<GameObject*> hits;
  auto items = collectUi(engine_, Input::of(engine_).screenSize());
  // Items come in draw order, so walking them backwards lists the topmost first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const Graphic* g = it->graphic;
    if (!g->raycastTarget || !it->rect.contains(pos) || (it->clipped && !it->clip.contains(pos))) continue;
    GameObject* obj = &g->gameObject();
    // Several graphics of one object that follow each other in draw order count as one hit.
    if (hits.empty() || hits.back() != obj) hits.push_back(obj);
  }
  return hits;
}

GameObject* EventSystem::raycast(Vec2 pos) const {
  auto hits = raycastAll(pos);
  return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::isPointerOverUi(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // Hovering also leaves an entry in pointers_, hence the check of down. The target is the one
  // found at the press, so sliding off the interface does not change the answer.
  return it != pointers_.end() && it->second.down && it->second.target;
}

PointerEvent EventSystem::eventFor(const Pointer& p, Vec2 delta) const {
  PointerEvent ev;
  ev.position = p.position;
  ev.delta = delta;
  ev.pressPosition = p.pressPosition;
  ev.dragging = p.dragging;
  ev.target = p.target;
  ev.pressed = p.pressObject;
  return ev;
}

void EventSystem::process(const PointerChange& c) {
  // Only the left mouse button and fingers drive the interface.
  if (c.pointerId < 0 && c.pointerId != kMouseLeft) return;
  switch (c.kind) {
    case PointerChange::Kind::Down:
      press(c.pointerId, c.position);
      break;
    case PointerChange::Kind::Move:
      move(c.pointerId, c.position);
      break;
    case PointerChange::Kind::Up:
      release(c.pointerId, c.position, false);
      break;
    case PointerChange::Kind::Cancel:
      release(c.pointerId, c.position, true);
      break;
  }
}

void EventSystem::press(int id, Vec2 pos) {
  // A second down without an up in between first cancels the old press, so its object still gets
  // onPointerUp but no click.
  if (auto it = pointers_.find(id); it != pointers_.end() && it->second.down) release(id, pos, true);
  Pointer& p = pointers_[id];
  p = Pointer{};
  p.down = true;
  p.position = p.pressPosition = pos;
  p.eligibleForClick = true;
  GameObject* target = raycast(pos);
  p.target.reset(target);

  // Pressing anywhere but on the selected control drops the selection.
  GameObject* selectable = handlerObject<Selectable>(target, always);
  if (selected_ && selectable != selected_.get()) setSelected(nullptr);

  GameObject* pressObj = handlerObject<PointerDownHandler>(target, anyDown);
  // An object that only handles clicks is still recorded as pressed, because release() compares
  // the click handler under the pointer with it. It is sent no down event.
  if (!pressObj) pressObj = handlerObject<PointerClickHandler>(target, anyClick);
  p.pressObject.reset(pressObj);
  p.dragObject.reset(handlerObject<DragHandler>(target, anyDrag));

  PointerEvent ev = eventFor(p, Vec2(0.0f));
  sendTo<PointerDownHandler>(engine_, pressObj, "onPointerDown", anyDown,
                             [&](PointerDownHandler& h) { h.onPointerDown(ev); });
}

void EventSystem::move(int id, Vec2 pos) {
  auto it = pointers_.find(id);
  // A pointer that is not held sends no events; only its position is kept.
  if (it == pointers_.end() || !it->second.down) {
    pointers_[id].position = pos;
    return;
  }
  Pointer& p = it->second;
  Vec2 delta = pos - p.position;
  p.position = pos;
  GameObject* dragObj = p.dragObject.get();
  if (!dragObj) return;

  if (!p.dragging) {
    bool atOnce = false;
    // One handler that drags at once is enough to skip the threshold for the whole object.
    for (auto* h : dragObj->getComponents<DragHandler>()) atOnce = atOnce || h->dragsAtOnce();
    Vec2 moved = pos - p.pressPosition;
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 7) gives 85 and
    // waits, while (6, 8) gives 100 and starts the drag.
    if (!atOnce && glm::dot(moved, moved) < dragThreshold * dragThreshold) return;
    p.dragging = true;
    // The delta covers only the latest step, as position also advanced below the threshold; the
    // full distance is position minus pressPosition. The first onDrag follows in this same call
    // with the same delta.
    PointerEvent begin = eventFor(p, delta);
    sendTo<DragHandler>(engine_, dragObj, "onBeginDrag", anyDrag,
                        [&](DragHandler& h) { h.onBeginDrag(begin); });
    // A drag taken by another object than the pressed one ends the press.
    if (p.pressObject.get() != dragObj) {
      PointerEvent up = eventFor(p, delta);
      sendTo<PointerUpHandler>(engine_, p.pressObject.get(), "onPointerUp", anyUp,
                               [&](PointerUpHandler& h) { h.onPointerUp(up); });
      p.eligibleForClick = false;
      // Cleared so that release() does not send this object a second up. A drag by the pressed
      // object itself skips this block and can still end in a click.
      p.pressObject.reset();
    }
  }
  PointerEvent ev = eventFor(p, delta);
  sendTo<DragHandler>(engine_, dragObj, "onDrag", anyDrag, [&](DragHandler& h) { h.onDrag(ev); });
}

void EventSystem::release(int id, Vec2 pos, bool cancelled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end() || !it->second.down) return;
  // Brings the drag up to the final position before it ends. A cancelled pointer sends no such
  // last move.
  if (!cancelled && pos != it->second.position) move(id, pos);
  // Handlers may have started other pointers; take a copy of the state.
  Pointer p = pointers_[id];
  // Removed before the handlers below run, so isPointerOverUi() already answers false for this
  // pointer inside them.
  pointers_.erase(id);

  GameObject* target = cancelled ? nullptr : raycast(pos);
  if (!cancelled) p.target.reset(target);
  PointerEvent ev = eventFor(p, Vec2(0.0f));
  GameObject* pressObj = p.pressObject.get();
  sendTo<PointerUpHandler>(engine_, pressObj, "onPointerUp", anyUp,
                           [&](PointerUpHandler& h) { h.onPointerUp(ev); });

  // The click needs the nearest click handler under the release to be the very object that took
  // the press. If a child took the down and only its parent handles clicks, no click follows. The
  // order is up, click, end of drag.
  if (!cancelled && p.eligibleForClick && pressObj &&
      handlerObject<PointerClickHandler>(target, anyClick) == pressObj)
    sendTo<PointerClickHandler>(engine_, pressObj, "onPointerClick", anyClick,
                                [&](PointerClickHandler& h) { h.onPointerClick(ev); });

  if (p.dragging)
    sendTo<DragHandler>(engine_, p.dragObject.get(), "onEndDrag", anyDrag,
                        [&](DragHandler& h) { h.onEndDrag(ev); });
}

void EventSystem::beginFrame() {
  Input& in = Input::of(engine_);
  for (const auto& c : in.pointerChanges()) process(c);
  if (sendNavigationEvents) navigator_.frame();
}

void EventSystem::onObjectDestroyed(GameObject& obj) {
  // The selection is dropped without calling onDeselect on the object being destroyed.
  if (selected_.get() == &obj) selected_.reset();
}

}  // namespace at
