/*
 * Lets keys and gamepad buttons press the Button on the same object, and draws a small cap on it
 * that names the key. pollPress turns a fresh key into pointerDown, and pollRelease sends
 * pointerUp and then click once nothing bound is down; held_ carries the press from one to the
 * other. The caller says whether the button is live and passes a list of the keys already taken,
 * to which pollPress adds its own. buildHint makes the cap and refreshes it when the player
 * changes between keyboard and pad.
 */
#include "platform/ui/ButtonKey.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace at {

AT_REGISTER(ButtonKey)

namespace {

constexpr const char* kHintName = "KeyHint";
constexpr float kTriggerPressed = 0.5f;

// Puts names into one form for comparing: "Left Shift" and "left_shift" both become "leftshift".
std::string squash(const std::string& name) {
  std::string out;
  for (char c : name)
    if (c != ' ' && c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// Letters, not bytes: "D↑" is two.
std::size_t letterCount(const std::string& s) {
  // UTF-8 continuation bytes have the top bits 10 and are left out: the arrow in "D↑" is three
  // bytes, of which only the first counts.
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool isTrigger(const std::string& name) {
  const std::string n = squash(name);
  return n == "lefttrigger" || n == "righttrigger";
}

// Triggers are read as an axis and count as held above 0.5; exactly 0.5 is not held.
bool padHeld(const Input& in, const std::string& name) {
  return isTrigger(name) ? in.gamepadAxis(name) > kTriggerPressed : in.gamepadButton(name);
}

// Where the cap sits: the anchor on the button and its offset inwards, in
// units of the cap's height.
void placeHint(HintCorner c, Vec2& anchor, Vec2& inward) {
  switch (c) {
    case HintCorner::TopRight:
      // The cap's pivot is its centre, so a one-letter cap of size 50 has its centre 10 left of
      // and 10 below the corner and overhangs the button by 15 each way.
      anchor = {1, 1}, inward = {-0.2f, -0.2f};
      break;
    case HintCorner::TopLeft:
      anchor = {0, 1}, inward = {0.2f, -0.2f};
      break;
    case HintCorner::BottomRight:
      anchor = {1, 0}, inward = {-0.2f, 0.2f};
      break;
    case HintCorner::BottomLeft:
      anchor = {0, 0}, inward = {0.2f, 0.2f};
      break;
    case HintCorner::Top:
      anchor = {0.5f, 1}, inward = {0, -0.1f};
      break;
    case HintCorner::Bottom:
      anchor = {0.5f, 0}, inward = {0, 0.1f};
      break;
    case HintCorner::Left:
      anchor = {0, 0.5f}, inward = {0.1f, 0};
      break;
    case HintCorner::Right:
      anchor = {1, 0.5f}, inward = {-0.1f, 0};
      break;
  }
}

}  // namespace

void ButtonKey::describe(Type<ButtonKey>& t) {
  t.field("keys", &ButtonKey::keys)
      .field("padButtons", &ButtonKey::padButtons)
      .field("hint", &ButtonKey::hint)
      .field("padHint", &ButtonKey::padHint)
      .field("showHint", &ButtonKey::showHint)
      .field("hintCorner", &ButtonKey::hintCorner)
      .field("hintSize", &ButtonKey::hintSize)
      .op("held", &ButtonKey::held)
      .op("hintText", &ButtonKey::hintText);
}

std::string ButtonKey::keyLabel(const std::string& key) {
  static const std::pair<const char*, const char*> names[] = {
      {"escape", "ESC"},       {"esc", "ESC"},        {"return", "ENTER"},   {"enter", "ENTER"},
      {"space", "SPACE"},      {"backspace", "BKSP"}, {"tab", "TAB"},        {"up", "↑"},
      {"down", "↓"},           {"left", "←"},         {"right", "→"},        {"leftshift", "SHIFT"},
      {"rightshift", "SHIFT"}, {"leftctrl", "CTRL"},  {"rightctrl", "CTRL"}, {"leftalt", "ALT"},
      {"rightalt", "ALT"},     {"pageup", "PG UP"},   {"pagedown", "PG DN"}, {"home", "HOME"},
      {"end", "END"},          {"insert", "INS"},     {"delete", "DEL"},     {"minus", "-"},
      {"equals", "="},         {"comma", ","},        {"period", "."},       {"slash", "/"}};
  const std::string n = squash(key);
  for (const auto& [from, to] : names)
    if (n == from) return to;
  // Names missing from the table are shown squashed and in capitals, so "f1" gives "F1".
  std::string out = n;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string ButtonKey::padLabel(const std::string& button) {
  static const std::pair<const char*, const char*> names[] = {
      {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"lefttrigger", "LT"}, {"righttrigger", "RT"},
      {"leftstick", "LS"},    {"rightstick", "RS"},    {"dpadup", "D↑"},      {"dpaddown", "D↓"},
      {"dpadleft", "D←"},     {"dpadright", "D→"},     {"start", "START"},    {"back", "BACK"},
      {"guide", "HOME"}};
  const std::string n = squash(button);
  for (const auto& [from, to] : names)
    if (n == from) return to;
  std::string out = n;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string ButtonKey::hintText(bool pad) const {
  // A pad player moves the focus onto buttons without pad buttons of their own.
  if (pad) {
    if (!padHint.empty()) return padHint;
    // With no pad button the text is empty, and refreshCap then hides the cap.
    return padButtons.empty() ? std::string() : padLabel(padButtons.front());
  }
  if (!hint.empty()) return hint;
  return keys.empty() ? std::string() : keyLabel(keys.front());
}

Button* ButtonKey::button() const { return getComponent<Button>(); }

Text* ButtonKey::hintLabel() const { return hintText_.get(); }

// Any one binding keeps the button held, so moving from one key to another without a gap does not
// release it.
bool ButtonKey::anyHeld() const {
  const Input& in = input();
  for (const auto& k : keys)
    if (in.isKey(k)) return true;
  for (const auto& p : padButtons)
    if (padHeld(in, p)) return true;
  return false;
}

std::vector<std::string> ButtonKey::wentDown(const std::vector<std::string>& taken) const {
  const Input& in = input();
  std::vector<std::string> out;
  // The "key:" and "pad:" prefixes keep a key and a pad button of the same name apart in the taken
  // list.
  auto fresh = [&](std::string id) {
    if (std::find(taken.begin(), taken.end(), id) == taken.end()) out.push_back(std::move(id));
  };
  for (const auto& k : keys)
    if (in.isKeyDown(k)) fresh("key:" + squash(k));
  // The axis gives a level and no moment of going down, so a trigger counts as fresh while it is
  // past the threshold and held_ is still off.
  for (const auto& p : padButtons)
    if (isTrigger(p) ? in.gamepadAxis(p) > kTriggerPressed && !held_ : in.gamepadButtonDown(p))
      fresh("pad:" + squash(p));
  return out;
}

void ButtonKey::pollRelease(bool live) {
  if (!held_) return;
  Button* b = button();
  if (!live || !b) {
    held_ = false;  // hidden or covered while held: let go without a click
    if (b) b->pointerUp();
  } else if (!anyHeld()) {
    // Cleared before the callbacks run, so that an onUp handler that disables this component does
    // not make onDisable release again.
    held_ = false;
    b->pointerUp();
    b->click();
  }
}

bool ButtonKey::pollPress(bool live, std::vector<std::string>& taken) {
  Button* b = button();
  if (!live || !b) return false;
  // A key that another button took this frame is not pressed twice.
  const std::vector<std::string> down = wentDown(taken);
  if (down.empty()) return false;
  // Keys are claimed even during a hold, so a second binding neither presses again nor reaches a
  // later button given the same list.
  taken.insert(taken.end(), down.begin(), down.end());
  if (held_) return true;
  held_ = true;
  b->pointerDown();
  if (!anyHeld()) {  // pressed and let go within the frame: a tap
    held_ = false;
    b->pointerUp();
    b->click();
  }
  return true;
}

void ButtonKey::showPadHints(bool pad) {
  // Rebuilds only when the kind of device changes or the label is missing, so repeated calls cost
  // little.
  if (pad == padShown_ && hintText_) return;
  padShown_ = pad;
  buildHint();
}

void ButtonKey::refreshCap() {
  const Button* b = button();
  // This reads the state at the time of the call; a later change of showHint or interactable()
  // needs another call to show.
  if (GameObject* cap = hintObject_.get())
    cap->setActive(showHint && !hintText(padShown_).empty() && (!b || b->interactable()));
}

// Can run repeatedly: awake, start and showPadHints all come here, and an existing cap is found
// and restyled, not made twice.
void ButtonKey::buildHint() {
  // A copy of an object that already had its cap (an instantiated clone) reuses it.
  for (Transform* ch : transform().children())
    if (ch->gameObject().name() == kHintName) hintObject_.reset(&ch->gameObject());
  GameObject* cap = hintObject_.get();
  if (!cap) {
    cap = &engine().createObject(kHintName, &gameObject());
    cap->addComponent<RectTransform>();
    auto& img = cap->addComponent<Image>();
    img.sprite = "keycap";
    img.color = Color{0.06f, 0.07f, 0.05f, 0.92f};
    // Keeps the cap from catching pointer events meant for the button beneath it.
    img.raycastTarget = false;
    GameObject& labelObj = engine().createObject("Label", cap);
    labelObj.addComponent<RectTransform>().stretch();
    auto& label = labelObj.addComponent<Text>();
    label.fontStyle = FontStyle::Bold;
    label.alignment = TextAnchor::MiddleCenter;
    label.wrap = false;
    label.bestFit = true;
    label.minFontSize = 8;
    label.color = Color{0.97f, 0.96f, 0.9f, 1};
    label.raycastTarget = false;
    hintObject_.reset(cap);
  }
  hintText_.reset(cap->getComponentInChildren<Text>(true));
  const std::string text = hintText(padShown_);
  if (Text* t = hintText_.get()) {
    t->setText(text);
    t->fontSize = hintSize * 0.58f;
  }
  // One letter gets a square cap; a word a wider one.
  const float letters = static_cast<float>(letterCount(text));
  // At size 50, "E" gives a cap 50 wide and "ESC" gives 50 * (0.5 + 0.42 * 3) = 88.
  const float width = letters <= 1 ? hintSize : hintSize * (0.5f + 0.42f * letters);
  if (auto* rt = cap->getComponent<RectTransform>()) {
    Vec2 anchor(1.0f), inward(0.0f);
    placeHint(hintCorner, anchor, inward);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = inward * hintSize;
    rt->sizeDelta = {width, hintSize};
  }
  if (auto* labelRt = hintText_ ? hintText_->getComponent<RectTransform>() : nullptr)
    labelRt->sizeDelta = {-hintSize * 0.2f, 0};
  refreshCap();
}

void ButtonKey::awake() { buildHint(); }

// Bad names and a missing Button are only logged, and setup goes on. Triggers are tested apart
// from the pad buttons because they are read as axes.
void ButtonKey::start() {
  for (const auto& k : keys)
    if (!Input::isKnownKey(k)) log::error("ButtonKey on {}: no key \"{}\"", gameObject().path(), k);
  for (const auto& p : padButtons)
    if (!Input::isKnownGamepadButton(p) && !isTrigger(p))
      log::error("ButtonKey on {}: no pad button \"{}\"", gameObject().path(), p);
  if (!button()) log::error("ButtonKey on {}: no Button beside it", gameObject().path());
  buildHint();  // the fields as they stand once the object is set up
}

void ButtonKey::onEnable() {
  EventSystem& es = EventSystem::of(engine());
  es.navigator().add(*this);
  // The device in use may have changed while this was disabled, so the hint is brought up to date.
  showPadHints(es.navigator().padInUse());
}

void ButtonKey::onDisable() {
  // Releases without a click, so hiding a held button does not set off its action.
  if (held_) {
    held_ = false;
    if (Button* b = button()) b->pointerUp();
  }
  if (auto* es = engine().service<EventSystem>()) es->navigator().remove(*this);
}

}  // namespace at
