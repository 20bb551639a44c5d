/*
 * Registers a screen with the event system's navigator while it is enabled and picks the control
 * that gets the focus when the screen comes up. The control passed to remember() is what
 * focusTarget() tries first, then firstSelected, then a search of the children; back() reports
 * whether there was an action to run.
 */
#include "platform/ui/UiScreen.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace at {

AT_REGISTER(UiScreen)

void UiScreen::describe(Type<UiScreen>& t) {
  t.field("firstSelected", &UiScreen::firstSelected)
      .field("onBack", &UiScreen::onBack)
      .field("modal", &UiScreen::modal)
      .field("dimsBeneath", &UiScreen::dimsBeneath)
      .op("back", &UiScreen::back)
      .op("isOpen", &UiScreen::isOpen);
}

bool UiScreen::isOpen() const { return enabled() && isShownOnCanvas(gameObject()); }

bool UiScreen::contains(const GameObject& obj) const { return obj.transform().isChildOf(transform()); }

Selectable* UiScreen::focusTarget() const {
  auto usable = [this](Selectable* s) {
    return s && s->isInteractable() && s->navigation != Navigation::None && contains(s->gameObject());
  };
  // The remembered control is tested again on each call, so one that is no longer interactable is
  // passed over without being forgotten.
  if (Selectable* r = remembered_.get(); usable(r)) return r;
  if (Selectable* f = firstSelected.get(); usable(f)) return f;
  // Reading order: the highest row first, then the leftmost in it.
  const Vec2 screen = input().screenSize();
  Selectable* best = nullptr;
  UiRect bestRect;
  for (Selectable* s : gameObject().getComponentsInChildren<Selectable>()) {
    if (!usable(s)) continue;
    const UiRect r = screenRectOf(s->gameObject(), screen);
    // With the best top at 500 and a candidate 40 high, a top above 520 wins as a higher row; one
    // from 480 to 520 shares the row and wins only if it lies further left.
    const bool higher = r.max.y > bestRect.max.y + 0.5f * r.height();
    const bool sameRow = !higher && r.max.y >= bestRect.max.y - 0.5f * r.height();
    if (!best || higher || (sameRow && r.min.x < bestRect.min.x)) {
      best = s;
      bestRect = r;
    }
  }
  return best;
}

void UiScreen::remember(Selectable* s) { remembered_.reset(s); }

bool UiScreen::back() {
  if (onBack.empty()) return false;
  onBack.invoke();
  return true;
}

void UiScreen::onEnable() { EventSystem::of(engine()).navigator().add(*this); }

void UiScreen::onDisable() {
  if (auto* es = engine().service<EventSystem>()) es->navigator().remove(*this);
}

}  // namespace at
