#include "platform/ui/FocusNavigator.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonKey.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiScreen.h"

namespace at {
namespace {

constexpr float kStickPushed = 0.5f;
constexpr float kMarkOutset = 14;  // canvas units round the focused control
constexpr float kScrollMargin = 24;
constexpr float kMarkCap = 40;  // height of the key cap on the focus frame

// Draw order of an interface object: overlay canvases over camera ones, then
// the root canvas's sorting order, then scene order and depth-first order.
struct DrawKey {
  int overlay = 0;
  int sorting = 0;
  std::vector<int> path;
  bool operator<(const DrawKey& o) const {
    if (overlay != o.overlay) return overlay < o.overlay;
    if (sorting != o.sorting) return sorting < o.sorting;
    return path < o.path;
  }
};

DrawKey drawKey(const Engine& e, const GameObject& obj) {
  DrawKey k;
  const Canvas* root = nullptr;
  for (const Transform* t = &obj.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>()) root = c;
  if (root) {
    k.overlay = root->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    k.sorting = root->sortingOrder;
  }
  for (const Transform* t = &obj.transform(); t; t = t->parent()) {
    if (t->parent())
      k.path.push_back(t->siblingIndex());
    else
      k.path.push_back(t->gameObject().rootIndex());
  }
  const auto scenes = e.loadedScenes();
  const auto at = std::find(scenes.begin(), scenes.end(), obj.scene());
  k.path.push_back(at == scenes.end() ? static_cast<int>(scenes.size())
                                      : static_cast<int>(at - scenes.begin()));
  std::reverse(k.path.begin(), k.path.end());
  return k;
}

template <typename H, typename F>
void sendTo(Engine& e, GameObject& obj, const char* what, F f) {
  for (H* h : obj.getComponents<H>()) {
    auto* c = dynamic_cast<Component*>(h);
    if (c && c->isActiveAndEnabled()) e.guarded(c, what, [&] { f(*h); });
  }
}

Selectable* selectableOn(const GameObject* obj) { return obj ? obj->getComponent<Selectable>() : nullptr; }

// A button whose middle a scroll view's mask cuts away is out of sight: its
// key waits until the row is scrolled back (the level grids give the same
// digit to level 2 and level 12, only one of them in view).
bool scrolledOutOfSight(const GameObject& obj) {
  const GameObject* mask = nullptr;
  for (const Transform* t = obj.transform().parent(); t && !mask; t = t->parent())
    if (t->gameObject().getComponent<RectMask2D>()) mask = &t->gameObject();
  if (!mask) return false;
  const Vec2 screen = input().screenSize();
  return !screenRectOf(*mask, screen).contains(screenRectOf(obj, screen).center());
}

// A focused control inside a scroll view is scrolled into sight.
void scrollIntoView(GameObject& obj) {
  ScrollRect* scroll = nullptr;
  for (Transform* t = obj.transform().parent(); t && !scroll; t = t->parent())
    scroll = t->gameObject().getComponent<ScrollRect>();
  if (!scroll || !scroll->content) return;
  const Vec2 screen = input().screenSize();
  const GameObject& viewObj = scroll->viewport ? scroll->viewport->gameObject() : scroll->gameObject();
  const UiRect view = screenRectOf(viewObj, screen);
  const UiRect item = screenRectOf(obj, screen);
  const float margin = kScrollMargin * pixelScaleOf(obj, screen);
  Vec2 move(0.0f);
  if (scroll->horizontal) {
    if (item.max.x > view.max.x) move.x = view.max.x - item.max.x - margin;
    if (item.min.x < view.min.x) move.x = view.min.x - item.min.x + margin;
  }
  if (scroll->vertical) {
    if (item.max.y > view.max.y) move.y = view.max.y - item.max.y - margin;
    if (item.min.y < view.min.y) move.y = view.min.y - item.min.y + margin;
  }
  if (move != Vec2(0.0f)) scroll->scrollBy(move);
}

}  // namespace

void FocusNavigator::add(UiScreen& s) {
  if (std::find(screens_.begin(), screens_.end(), &s) == screens_.end()) screens_.push_back(&s);
}
void FocusNavigator::remove(UiScreen& s) {
  std::erase(screens_, &s);
  std::erase(open_, &s);
}
void FocusNavigator::add(ButtonKey& k) {
  if (std::find(keys_.begin(), keys_.end(), &k) == keys_.end()) keys_.push_back(&k);
}
void FocusNavigator::remove(ButtonKey& k) { std::erase(keys_, &k); }

std::vector<UiScreen*> FocusNavigator::openScreens() const {
  std::vector<std::pair<DrawKey, UiScreen*>> shown;
  for (UiScreen* s : screens_)
    if (s->isOpen()) shown.emplace_back(drawKey(engine_, s->gameObject()), s);
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UiScreen*> out;
  out.reserve(shown.size());
  for (auto& [key, s] : shown) out.push_back(s);
  return out;
}

UiScreen* FocusNavigator::currentScreen() const {
  UiScreen* c = current_.get();
  return c && c->isOpen() ? c : nullptr;
}

bool FocusNavigator::dimmed() const {
  const UiScreen* top = currentScreen();
  return top && top->dimsBeneath;
}

bool FocusNavigator::navigable(const Selectable& s) const {
  if (!s.isInteractable() || s.navigation == Navigation::None || !isShownOnCanvas(s.gameObject()))
    return false;
  const UiScreen* cur = currentScreen();
  return !cur || cur->contains(s.gameObject());
}

bool FocusNavigator::keysReach(const GameObject& obj) const {
  auto top = std::find_if(open_.rbegin(), open_.rend(), [](const UiScreen* s) { return s->modal; });
  if (top == open_.rend()) return true;
  // Inside the topmost modal screen or a screen drawn over it.
  for (auto it = open_.rbegin(); it != top + 1; ++it)
    if ((*it)->contains(obj)) return true;
  return false;
}

bool FocusNavigator::taken(const char* key) const {
  return std::find(taken_.begin(), taken_.end(), key) != taken_.end();
}

void FocusNavigator::refreshScreens() {
  open_ = openScreens();
  EventSystem& es = EventSystem::of(engine_);
  UiScreen* top = open_.empty() ? nullptr : open_.back();
  UiScreen* was = current_.get();
  if (top != was) {
    // A screen covered or left keeps its focus for when it comes back.
    if (was)
      if (Selectable* s = selectableOn(es.selected()); s && was->contains(s->gameObject())) was->remember(s);
    current_.reset(top);
    // A control the screen chose as it came up (the newest level of a grid)
    // keeps the focus; otherwise the screen's own choice.
    Selectable* chosen = selectableOn(es.selected());
    if (!(top && chosen && top->contains(chosen->gameObject()) && navigable(*chosen))) {
      Selectable* f = top ? top->focusTarget() : nullptr;
      es.setSelected(f ? &f->gameObject() : nullptr);
    }
    // The focus of a screen that comes up is in sight (a grid's newest level
    // may lie along its row).
    if (GameObject* now = es.selected()) scrollIntoView(*now);
    return;
  }
  // The focused control went away (hidden, or made inert): the screen's next choice.
  Selectable* sel = selectableOn(es.selected());
  if (top && sel && !navigable(*sel)) {
    Selectable* f = top->focusTarget();
    es.setSelected(f ? &f->gameObject() : nullptr);
  }
}

void FocusNavigator::pollKeys() {
  taken_.clear();
  // Most frames no key or pad button went down, no trigger is pulled and no
  // key holds its button: then no key has anything to do.
  const Input& in = Input::of(engine_);
  if (!in.anyKeyDown() && !in.anyGamepadButtonDown() && !(in.gamepadAxis("lefttrigger") > 0.0f) &&
      !(in.gamepadAxis("righttrigger") > 0.0f) &&
      std::none_of(keys_.begin(), keys_.end(), [](const ButtonKey* k) { return k->held(); }))
    return;
  // A press may open or close panels, which adds and removes keys.
  const std::vector<ButtonKey*> keys = keys_;
  auto live = [this](ButtonKey& k) {
    Button* b = k.button();
    return k.isActiveAndEnabled() && b && b->isInteractable() && isShownOnCanvas(b->gameObject()) &&
           keysReach(b->gameObject()) && !scrolledOutOfSight(b->gameObject());
  };
  auto still = [this](ButtonKey* k) { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); };
  // Releases first, then presses: a key let go and another pressed in one
  // frame end the one operation and start the next, in that order.
  for (ButtonKey* k : keys)
    if (still(k)) engine_.guarded(k, "ButtonKey", [&] { k->pollRelease(live(*k)); });
  for (ButtonKey* k : keys)
    if (still(k)) engine_.guarded(k, "ButtonKey", [&] { k->pollPress(live(*k), taken_); });
}

void FocusNavigator::navigate() {
  Input& in = Input::of(engine_);
  EventSystem& es = EventSystem::of(engine_);
  std::vector<MoveDirection> moves;
  // Keys and pad buttons are looked up by name only in frames where any went down.
  const bool pressed = in.anyKeyDown() || in.anyGamepadButtonDown();
  auto key = [&](const char* k, const char* pad, MoveDirection d) {
    if (!pressed) return;
    const bool byKey = in.isKeyDown(k) && !taken((std::string("key:") + k).c_str());
    const bool byPad = in.gamepadButtonDown(pad) && !taken((std::string("pad:") + pad).c_str());
    if (byKey || byPad) moves.push_back(d);
  };
  key("left", "dpadleft", MoveDirection::Left);
  key("right", "dpadright", MoveDirection::Right);
  key("up", "dpadup", MoveDirection::Up);
  key("down", "dpaddown", MoveDirection::Down);
  // The stick moves once each time it is pushed past half way.
  const float sx = in.gamepadAxis("leftx"), sy = in.gamepadAxis("lefty");
  if (sx < -kStickPushed && lastStickX_ >= -kStickPushed) moves.push_back(MoveDirection::Left);
  if (sx > kStickPushed && lastStickX_ <= kStickPushed) moves.push_back(MoveDirection::Right);
  if (sy < -kStickPushed && lastStickY_ >= -kStickPushed) moves.push_back(MoveDirection::Up);
  if (sy > kStickPushed && lastStickY_ <= kStickPushed) moves.push_back(MoveDirection::Down);
  lastStickX_ = sx;
  lastStickY_ = sy;

  GameObject* sel = es.selected();
  Selectable* selectable = selectableOn(sel);
  const bool usable = sel && sel->activeInHierarchy() && selectable && navigable(*selectable);
  if (!moves.empty()) {
    if (!usable) {
      // Nothing focused yet (or the mouse took it away): the first move focuses.
      if (UiScreen* cur = currentScreen())
        if (Selectable* f = cur->focusTarget()) es.setSelected(&f->gameObject());
    } else {
      for (MoveDirection d : moves) {
        GameObject* now = es.selected();
        if (!now) break;
        sendTo<MoveHandler>(engine_, *now, "onMove", [d](MoveHandler& h) { h.onMove(d); });
      }
      if (GameObject* now = es.selected(); now && now != sel) scrollIntoView(*now);
    }
  }
  const bool submit = pressed && ((in.isKeyDown("return") && !taken("key:return")) ||
                                  (in.gamepadButtonDown("a") && !taken("pad:a")));
  if (submit && usable)
    sendTo<SubmitHandler>(engine_, *sel, "onSubmit", [](SubmitHandler& h) { h.onSubmit(); });
}

void FocusNavigator::goBack() {
  backUnhandled_ = false;
  Input& in = Input::of(engine_);
  if (!in.anyKeyDown() && !in.anyGamepadButtonDown()) return;
  const bool back = (in.isKeyDown("escape") && !taken("key:escape")) ||
                    (in.gamepadButtonDown("b") && !taken("pad:b")) ||
                    (in.gamepadButtonDown("start") && !taken("pad:start"));
  if (!back) return;
  // From the top down: the first screen with a back action takes it; a modal
  // one without swallows it.
  const std::vector<UiScreen*> open = open_;
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    UiScreen* s = *it;
    bool ran = false;
    engine_.guarded(s, "onBack", [&] { ran = s->back(); });
    if (ran || s->modal) return;
  }
  backUnhandled_ = true;
}

void FocusNavigator::placeMark() {
  GameObject* sel = EventSystem::of(engine_).selected();
  Selectable* s = selectableOn(sel);
  GameObject* mark = mark_.get();
  if (!sel || !s || !navigable(*s)) {
    if (mark && mark->activeSelf()) mark->setActive(false);
    return;
  }
  const bool made = !mark;
  if (made) mark = makeMark(*sel);
  if (made || mark->transform().parent() != &sel->transform()) {
    mark->transform().setParent(&sel->transform(), false);
    // Under the control's own key cap, so the frame never hides it (also when
    // the frame is first made, on the control that has the focus then).
    if (Transform* cap = sel->transform().find("KeyHint"))
      mark->transform().setSiblingIndex(cap->siblingIndex());
  }
  if (!mark->activeSelf()) mark->setActive(true);
  // The cap names the key that presses the focused control (or moves a
  // slider), unless the control's own cap already says Return.
  bool ownReturn = false;
  for (ButtonKey* k : sel->getComponents<ButtonKey>())
    for (const std::string& key : k->keys) ownReturn = ownReturn || key == "return" || key == "enter";
  if (GameObject* cap = markKey_ ? &markKey_->transform().parent()->gameObject() : nullptr)
    if (cap->activeSelf() == ownReturn) cap->setActive(!ownReturn);
  if (Text* label = markKey_.get()) {
    const bool slides = dynamic_cast<Slider*>(s) || dynamic_cast<Scrollbar*>(s);
    const std::string text = slides ? (padInUse_ ? "D← D→" : "← →") : (padInUse_ ? "A" : "ENTER");
    if (label->text != text) {
      label->setText(text);
      if (auto* rt = label->transform().parent()->gameObject().getComponent<RectTransform>())
        rt->sizeDelta = {kMarkCap * (text.size() > 2 ? 2.4f : 1.0f), kMarkCap};
    }
  }
}

GameObject* FocusNavigator::makeMark(GameObject& parent) {
  GameObject* mark = &engine_.createObject("FocusMark", &parent);
  auto& rt = mark->addComponent<RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = Vec2(2 * kMarkOutset);
  auto& img = mark->addComponent<Image>();
  img.sprite = "frame";
  img.color = Color{0.99f, 0.97f, 0.88f, 1};
  img.raycastTarget = false;
  // The key cap sits on the frame's lower right corner.
  GameObject& cap = engine_.createObject("Key", mark);
  auto& capRt = cap.addComponent<RectTransform>();
  capRt.anchorMin = capRt.anchorMax = {1, 0};
  capRt.pivot = {0.5f, 0.5f};
  capRt.anchoredPosition = {-kMarkCap * 0.9f, kMarkOutset * 0.5f};
  capRt.sizeDelta = {kMarkCap * 2.4f, kMarkCap};
  auto& capImg = cap.addComponent<Image>();
  capImg.sprite = "keycap";
  capImg.color = Color{0.06f, 0.07f, 0.05f, 0.95f};
  capImg.raycastTarget = false;
  GameObject& labelObj = engine_.createObject("Label", &cap);
  labelObj.addComponent<RectTransform>().stretch();
  auto& label = labelObj.addComponent<Text>();
  label.fontSize = kMarkCap * 0.55f;
  label.fontStyle = FontStyle::Bold;
  label.alignment = TextAnchor::MiddleCenter;
  label.wrap = false;
  label.bestFit = true;
  label.minFontSize = 8;
  label.color = Color{0.97f, 0.96f, 0.9f, 1};
  label.raycastTarget = false;
  markKey_.reset(&label);
  mark_.reset(mark);
  return mark;
}

void FocusNavigator::trackDevice() {
  Input& in = Input::of(engine_);
  bool pad = in.anyGamepadButtonDown();
  for (const char* axis : {"leftx", "lefty", "lefttrigger", "righttrigger"})
    pad = pad || std::abs(in.gamepadAxis(axis)) > kStickPushed;
  bool desk = in.anyKeyDown();
  for (const auto& c : in.pointerChanges()) desk = desk || c.kind == PointerChange::Kind::Down;
  const bool wasPad = padInUse_;
  if (pad) padInUse_ = true;
  if (desk && !pad) padInUse_ = false;
  if (padInUse_ != wasPad)
    for (ButtonKey* k : keys_) k->showPadHints(padInUse_);
}

void FocusNavigator::frame() {
  trackDevice();
  refreshScreens();
  pollKeys();
  navigate();
  goBack();
  placeMark();
}

}  // namespace at
