/*
 * Keeps the state shared by interactive controls and shows it as a tint on a graphic. The state is
 * not stored but worked out from the interactable flag, the pressed flag and the event system's
 * selection, so code that changes one of these has to refresh the tint afterwards. Pointer events
 * drive the pressed flag, while directional moves look up a neighbouring control and select it
 * through the event system.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/ButtonKey.h"
#include "platform/ui/EventSystem.h"

namespace at {

AT_REGISTER(Selectable)

void ColorBlock::describe(Type<ColorBlock>& t) {
  t.name("ColorBlock")
      .field("normalColor", &ColorBlock::normalColor)
      .field("highlightedColor", &ColorBlock::highlightedColor)
      .field("pressedColor", &ColorBlock::pressedColor)
      .field("selectedColor", &ColorBlock::selectedColor)
      .field("disabledColor", &ColorBlock::disabledColor);
}

void Selectable::describe(Type<Selectable>& t) {
  t.property("interactable", &Selectable::interactable, &Selectable::setInteractable)
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("colors", &Selectable::colors)
      .field("navigation", &Selectable::navigation)
      .field("selectOnUp", &Selectable::selectOnUp)
      .field("selectOnDown", &Selectable::selectOnDown)
      .field("selectOnLeft", &Selectable::selectOnLeft)
      .field("selectOnRight", &Selectable::selectOnRight)
      .op("setInteractable", &Selectable::setInteractable)
      .op("isInteractable", &Selectable::isInteractable)
      .op("select", &Selectable::select);
}

void Selectable::setInteractable(bool on) {
  interactable_ = on;
  // Before the object is attached only the flag is kept; awake() applies the tint later.
  if (gameObject().attached()) refreshTint();
  // A key cap shows only while its button can be pressed.
  if (auto* key = getComponent<ButtonKey>()) key->refreshCap();
}

bool Selectable::isInteractable() const { return interactable_ && isActiveAndEnabled(); }

bool Selectable::isSelected() const {
  // Without an event system nothing counts as selected, so the tint can still be worked out.
  auto* es = engine().service<EventSystem>();
  return es && es->selected() == &gameObject();
}

SelectionState Selectable::state() const {
  // The first match wins: a control that cannot be used shows as disabled even while pressed, and
  // a press hides the selected colour.
  if (!isInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (isSelected()) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Selectable::refreshTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (state()) {
    case SelectionState::Normal:
      g->tint = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      g->tint = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      g->tint = colors.pressedColor;
      break;
    case SelectionState::Selected:
      g->tint = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      g->tint = colors.disabledColor;
      break;
  }
}

void Selectable::select() {
  if (!isInteractable()) return;
  EventSystem::of(engine()).setSelected(&gameObject());
}

Selectable* Selectable::findSelectable(Vec2 dir) const {
  // A zero direction has no heading, and normalising it would divide by zero.
  if (glm::dot(dir, dir) <= 0) return nullptr;
  dir = glm::normalize(dir);
  Vec2 screen = input().screenSize();
  Vec2 from = screenRectOf(gameObject(), screen).center();
  Selectable* best = nullptr;
  float bestScore = 0;
  const auto* events = engine().service<EventSystem>();
  for (auto* s : engine().findObjectsOfType<Selectable>()) {
    if (s == this || !s->isInteractable() || s->navigation == Navigation::None) continue;
    // Only the controls of the current screen, and only those on screen.
    if (events && !events->navigator().navigable(*s)) continue;
    Vec2 to = screenRectOf(s->gameObject(), screen).center() - from;
    float along = glm::dot(dir, to);
    // Drops controls behind or exactly sideways. It also drops one whose centre coincides with
    // this one, where the score below would divide zero by zero.
    if (along <= 0) continue;
    // Favour controls straight ahead and near: along / distance squared.
    float score = along / glm::dot(to, to);
    // Going right, a control at offset (100, 0) scores 100 / 10000 = 0.01 and one at (100, 100)
    // scores 100 / 20000 = 0.005, so the first wins. On equal scores the one found earlier stays.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

Selectable* Selectable::findSelectableOnLeft() const {
  // Explicit navigation does not fall back to the search: an empty target means there is no
  // neighbour on that side. The other three directions follow the same rule.
  if (navigation == Navigation::Explicit) return selectOnLeft.get();
  return navigation == Navigation::Automatic ? findSelectable(Vec2(-1, 0)) : nullptr;
}
Selectable* Selectable::findSelectableOnRight() const {
  if (navigation == Navigation::Explicit) return selectOnRight.get();
  return navigation == Navigation::Automatic ? findSelectable(Vec2(1, 0)) : nullptr;
}
Selectable* Selectable::findSelectableOnUp() const {
  if (navigation == Navigation::Explicit) return selectOnUp.get();
  // Up is positive y because screen rectangles have their origin at the bottom left.
  return navigation == Navigation::Automatic ? findSelectable(Vec2(0, 1)) : nullptr;
}
Selectable* Selectable::findSelectableOnDown() const {
  if (navigation == Navigation::Explicit) return selectOnDown.get();
  return navigation == Navigation::Automatic ? findSelectable(Vec2(0, -1)) : nullptr;
}

void Selectable::onPointerDown(const PointerEvent&) {
  if (!isInteractable()) return;
  // Selection comes before the pressed flag, so the refresh at the end has the last word and shows
  // the pressed colour over the selected one.
  if (navigation != Navigation::None) select();
  pressed_ = true;
  refreshTint();
}

void Selectable::onPointerUp(const PointerEvent&) {
  // Cleared without asking whether the control is interactable, so one that was switched off
  // during the press does not stay pressed.
  pressed_ = false;
  refreshTint();
}

void Selectable::onMove(MoveDirection d) {
  Selectable* next = nullptr;
  switch (d) {
    case MoveDirection::Left:
      next = findSelectableOnLeft();
      break;
    case MoveDirection::Right:
      next = findSelectableOnRight();
      break;
    case MoveDirection::Up:
      next = findSelectableOnUp();
      break;
    case MoveDirection::Down:
      next = findSelectableOnDown();
      break;
    case MoveDirection::None:
      break;
  }
  // Explicit targets have not been filtered the way search results have. If the target cannot be
  // used, the selection stays where it is.
  if (next && next->isInteractable()) next->select();
}

void Selectable::awake() {
  // A graphic assigned beforehand is kept; the search on the same object only fills an empty
  // reference.
  if (!targetGraphic) targetGraphic.reset(getComponent<Graphic>());
  refreshTint();
}

void Selectable::onEnable() { refreshTint(); }

void Selectable::onDisable() {
  // Drops a press that is still held, so the control does not come back as pressed when it is
  // enabled again.
  pressed_ = false;
  refreshTint();
}

}  // namespace at
