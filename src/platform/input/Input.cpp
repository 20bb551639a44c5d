/*
 * Turns feeding calls into a per-frame snapshot of keys, mouse, touches and gamepad that game code
 * can poll. Three tables turn names into array indices. Press, release, pointer and touch events
 * then wait in pending_ in arrival order, while axes, acceleration and screen size are written
 * straight away. beginFrame clears the last frame's edges, replays the queue, and leaves the
 * results in the button arrays, touches_ and changes_, so it has to run before the readers in a
 * frame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {
namespace {

// Looked up by string_view without making a string of it.
struct NameHash {
  using is_transparent = void;
  // std::hash gives equal results for a string and a view of the same characters, so a view finds
  // entries stored as std::string.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameTable = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// Lower case without spaces or underscores: "Left Shift" = "left_shift" = "leftshift".
std::string normalise(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  // tolower is undefined for negative char values, hence the cast through unsigned char.
  for (char c : name)
    if (c != ' ' && c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// Numbers the keys in listed order: letters 0..25, digits 26..35, space 36, f1 51, up to slash at
// 73. These numbers index keys_, so the total of 74 must stay within kKeyCount (80) when names are
// added.
const NameTable& keyTable() {
  static const NameTable table = [] {
    NameTable t;
    int i = 0;
    for (char c = 'a'; c <= 'z'; ++c) t[std::string(1, c)] = i++;
    for (char c = '0'; c <= '9'; ++c) {
      // The three spellings share one index: "5", "num5" and "alpha5" are all 31.
      t[std::string(1, c)] = i;
      t["num" + std::string(1, c)] = i;
      t["alpha" + std::string(1, c)] = i;
      ++i;
    }
    for (const char* n : {"space", "return", "escape", "backspace", "tab", "up", "down", "left", "right",
                          "leftshift", "rightshift", "leftctrl", "rightctrl", "leftalt", "rightalt"})
      t[n] = i++;
    for (int f = 1; f <= 12; ++f) t["f" + std::to_string(f)] = i++;
    for (const char* n : {"pageup", "pagedown", "home", "end", "insert", "delete", "minus", "equals", "comma",
                          "period", "slash"})
      t[n] = i++;
    // An alias copies an existing index. The right-hand name must already be in the table, or
    // operator[] would insert it with 0, the index of "a".
    t["enter"] = t["return"];
    t["esc"] = t["escape"];
    t["uparrow"] = t["up"];
    t["downarrow"] = t["down"];
    t["leftarrow"] = t["left"];
    t["rightarrow"] = t["right"];
    t["leftcontrol"] = t["leftctrl"];
    t["rightcontrol"] = t["rightctrl"];
    t["-"] = t["minus"];
    t["="] = t["equals"];
    t[","] = t["comma"];
    t["."] = t["period"];
    t["/"] = t["slash"];
    return t;
  }();
  return table;
}

// Indices 0..14 fill pad_ exactly (kPadButtonCount is 15), so another name needs a larger array.
const NameTable& padButtonTable() {
  static const NameTable table = [] {
    NameTable t;
    int i = 0;
    for (const char* n : {"a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
                          "leftshoulder", "rightshoulder", "dpadup", "dpaddown", "dpadleft", "dpadright"})
      t[n] = i++;
    return t;
  }();
  return table;
}

// Indices 0..5 into axes_, which has no spare room either.
const NameTable& padAxisTable() {
  static const NameTable table = [] {
    NameTable t;
    int i = 0;
    for (const char* n : {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"}) t[n] = i++;
    return t;
  }();
  return table;
}

// Has to reject whatever normalise would change, since a name let through is searched as it
// stands.
bool isNormal(std::string_view name) {
  for (char c : name)
    if (c == ' ' || c == '_' || (c >= 'A' && c <= 'Z')) return false;
  return true;
}

// Gives -1 for a name the table does not hold, including the empty one, so callers must test
// before indexing.
int lookup(const NameTable& table, std::string_view name) {
  // Names in code are written as the table holds them ("rightstick"), and
  // are looked up every frame: those skip the copy into lower case.
  auto it = isNormal(name) ? table.find(name) : table.find(normalise(name));
  return it == table.end() ? -1 : it->second;
}

}  // namespace

// The engine gets a shared pointer for the service but a raw one for the system, so the raw one is
// good only while a holder of the shared pointer keeps the object alive.
Input& Input::of(Engine& e) {
  if (auto* s = e.service<Input>()) return *s;
  auto s = std::make_shared<Input>();
  e.setService(s);
  e.addSystem(s.get());
  return *s;
}

Input& input() { return Input::of(engine()); }

// Logs an unknown name the first time that exact spelling is seen by this Input; "Foo" and "foo"
// each get a line. The const readers come through here, which is why reported_ is mutable.
int Input::keyIndex(std::string_view name) const {
  int i = lookup(keyTable(), name);
  if (i < 0) {
    std::string n(name);
    if (std::find(reported_.begin(), reported_.end(), n) == reported_.end()) {
      reported_.push_back(n);
      log::error("Input: unknown key \"{}\"", n);
    }
  }
  return i;
}

int Input::padButtonIndex(std::string_view name) const {
  int i = lookup(padButtonTable(), name);
  if (i < 0) {
    std::string n(name);
    // The prefix keeps pad names apart from keys in the shared list, so an unknown "fire" is
    // logged once as a key and once as a button.
    if (std::find(reported_.begin(), reported_.end(), "pad:" + n) == reported_.end()) {
      reported_.push_back("pad:" + n);
      log::error("Input: unknown gamepad button \"{}\"", n);
    }
  }
  return i;
}

int Input::padAxisIndex(std::string_view name) const {
  int i = lookup(padAxisTable(), name);
  if (i < 0) {
    std::string n(name);
    if (std::find(reported_.begin(), reported_.end(), "axis:" + n) == reported_.end()) {
      reported_.push_back("axis:" + n);
      log::error("Input: unknown gamepad axis \"{}\"", n);
    }
  }
  return i;
}

// These only consult the tables; unlike the index methods they log nothing.
bool Input::isKnownKey(std::string_view name) { return lookup(keyTable(), name) >= 0; }
bool Input::isKnownGamepadButton(std::string_view name) { return lookup(padButtonTable(), name) >= 0; }
bool Input::isKnownGamepadAxis(std::string_view name) { return lookup(padAxisTable(), name) >= 0; }

// ---- feeding ----

bool Input::setKey(std::string_view name, bool down) {
  // The observer hears the call before the name is checked, so unknown names reach it too. It gets
  // the caller's view, so an observer that keeps the name must copy the characters.
  tell(FedInput::Kind::Key, name, 0, down);
  int i = keyIndex(name);
  if (i < 0) return false;
  pending_.push_back({Pending::Kind::Key, i, down, {}});
  return true;
}

void Input::pointerDown(Vec2 position, int button) {
  tell(FedInput::Kind::PointerDown, {}, button, false, position);
  // The number becomes an index into mouseButtons_, so anything outside 0..2 stops here.
  if (button < 0 || button > 2) return;
  pending_.push_back({Pending::Kind::PointerDown, button, true, position});
}

void Input::pointerMove(Vec2 position) {
  tell(FedInput::Kind::PointerMove, {}, 0, false, position);
  pending_.push_back({Pending::Kind::PointerMove, 0, false, position});
}

void Input::pointerUp(Vec2 position, int button) {
  tell(FedInput::Kind::PointerUp, {}, button, false, position);
  if (button < 0 || button > 2) return;
  pending_.push_back({Pending::Kind::PointerUp, button, false, position});
}

void Input::scroll(Vec2 delta) {
  tell(FedInput::Kind::Scroll, {}, 0, false, delta);
  // Summed rather than queued: deltas of (0, 1) and (0, 2) before one beginFrame read as (0, 3).
  scrollPending_ += delta;
}

void Input::touchDown(int fingerId, Vec2 position) {
  tell(FedInput::Kind::TouchDown, {}, fingerId, false, position);
  // Queued without checking the finger, because an event still waiting in the queue may start or
  // end it first.
  pending_.push_back({Pending::Kind::TouchDown, fingerId, true, position});
}
void Input::touchMove(int fingerId, Vec2 position) {
  tell(FedInput::Kind::TouchMove, {}, fingerId, false, position);
  pending_.push_back({Pending::Kind::TouchMove, fingerId, true, position});
}
void Input::touchUp(int fingerId, Vec2 position) {
  tell(FedInput::Kind::TouchUp, {}, fingerId, false, position);
  pending_.push_back({Pending::Kind::TouchUp, fingerId, false, position});
}
void Input::touchCancel(int fingerId) {
  tell(FedInput::Kind::TouchCancel, {}, fingerId);
  pending_.push_back({Pending::Kind::TouchCancel, fingerId, false, {}});
}

void Input::setAcceleration(Vec3 g) {
  tell(FedInput::Kind::Acceleration, {}, 0, false, Vec2(0.0f), g);
  // Not queued: readers see the new value right after this call, and it stays until replaced.
  acceleration_ = g;
}

bool Input::setGamepadButton(std::string_view name, bool down) {
  tell(FedInput::Kind::PadButton, name, 0, down);
  int i = padButtonIndex(name);
  if (i < 0) return false;
  pending_.push_back({Pending::Kind::Pad, i, down, {}});
  return true;
}

bool Input::setGamepadAxis(std::string_view name, float value) {
  tell(FedInput::Kind::PadAxis, name, 0, false, Vec2(0.0f), Vec3(0.0f), value);
  int i = padAxisIndex(name);
  if (i < 0) return false;
  // The observer got the raw value; only the stored one is limited, so 1.5 is kept as 1.
  axes_[static_cast<size_t>(i)] = std::clamp(value, -1.0f, 1.0f);
  return true;
}

void Input::setGamepadConnected(bool connected) {
  tell(FedInput::Kind::PadConnected, {}, 0, connected);
  padConnected_ = connected;
  // Axes drop to 0 at once, but held buttons get queued releases, so readers see an ordinary up
  // edge for them in the next frame.
  if (!connected) {
    axes_.fill(0);
    for (int i = 0; i < kPadButtonCount; ++i)
      if (pad_[static_cast<size_t>(i)].held) pending_.push_back({Pending::Kind::Pad, i, false, {}});
  }
}

void Input::setScreenSize(int width, int height) {
  tell(FedInput::Kind::ScreenSize, {}, width, false, Vec2(0.0f), Vec3(0.0f), static_cast<float>(height));
  // At least 1 by 1, so a window reported as 0 wide still gives a size that can be divided by.
  screen_ = Vec2(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
}

// Pushes into pending_ directly instead of calling setKey and its like, so the observer hears one
// ReleaseAll and not a release for each key as well.
void Input::releaseAll() {
  tell(FedInput::Kind::ReleaseAll);
  for (int i = 0; i < kKeyCount; ++i)
    if (keys_[static_cast<size_t>(i)].held) pending_.push_back({Pending::Kind::Key, i, false, {}});
  for (int i = 0; i < kPadButtonCount; ++i)
    if (pad_[static_cast<size_t>(i)].held) pending_.push_back({Pending::Kind::Pad, i, false, {}});
  // Released at the current mouse position, so the Up change does not move the pointer.
  for (int b = 0; b < 3; ++b)
    if (mouseButtons_[static_cast<size_t>(b)].held)
      pending_.push_back({Pending::Kind::PointerUp, b, false, mouse_});
  for (auto& h : held_)
    if (h.t.phase != TouchPhase::Ended && h.t.phase != TouchPhase::Canceled)
      pending_.push_back({Pending::Kind::TouchCancel, h.t.fingerId, false, {}});
}

// ---- frame ----

void Input::press(Edge& e, bool down) {
  // Only a change raises a flag: a repeated down for a held key does nothing. The opposite flag is
  // left alone, which lets both edges show after a quick tap.
  if (down && !e.held) {
    e.held = true;
    e.down = true;
  } else if (!down && e.held) {
    e.held = false;
    e.up = true;
  }
}

// Picks one pointer to stand for mouse and touch. The left button wins over fingers. Edges are
// raised only between nothing held and something held: with fingers 1 and 2 down, lifting 1 moves
// the position to 2 without an up, and lifting 2 then raises it. It must run after each pointer
// event, not once per frame, or a tap begun and ended in one frame would raise no edge.
void Input::refreshPrimary(Vec2 eventPosition) {
  const HeldTouch* oldest = nullptr;
  for (auto& h : held_)
    if (h.t.phase != TouchPhase::Ended && h.t.phase != TouchPhase::Canceled)
      if (!oldest || h.order < oldest->order) oldest = &h;
  bool held = mouseButtons_[0].held || oldest;
  // Without anything held the primary pointer is wherever the last change was.
  primaryPosition_ = !held ? eventPosition : mouseButtons_[0].held ? mouse_ : oldest->t.position;
  if (held && !primaryHeld_) primaryDown_ = true;
  if (!held && primaryHeld_) primaryUp_ = true;
  primaryHeld_ = held;
}

void Input::beginFrame() {
  // Edges and changes_ must be empty before the replay refills them. The held flags survive, since
  // they describe a state and not this frame's events.
  for (auto& e : keys_) e.down = e.up = false;
  for (auto& e : pad_) e.down = e.up = false;
  for (auto& e : mouseButtons_) e.down = e.up = false;
  primaryDown_ = primaryUp_ = false;
  changes_.clear();
  scrollNow_ = scrollPending_;
  scrollPending_ = Vec2(0.0f);

  // Finished fingers stayed for one frame so that readers could see them. They must go before the
  // next loop, which would turn them back into Stationary.
  std::erase_if(held_, [](const HeldTouch& h) {
    return h.t.phase == TouchPhase::Ended || h.t.phase == TouchPhase::Canceled;
  });
  // Stationary is the default for a finger that gets no event. lastFramePos is fixed before the
  // replay so that the delta covers all of the frame's movement.
  for (auto& h : held_) {
    h.t.phase = TouchPhase::Stationary;
    h.lastFramePos = h.t.position;
  }

  // Skips finished touches, so an id lifted and put down again within one frame starts a new entry
  // instead of reviving the old one.
  auto findTouch = [this](int id) -> HeldTouch* {
    for (auto& h : held_)
      if (h.t.fingerId == id && h.t.phase != TouchPhase::Ended && h.t.phase != TouchPhase::Canceled)
        return &h;
    return nullptr;
  };

  auto pending = std::move(pending_);
  // A moved-from vector has no promised content; clear makes it empty for the next calls.
  pending_.clear();
  for (const auto& p : pending) {
    Vec2 eventPos = p.position;
    switch (p.kind) {
      case Pending::Kind::Key:
        press(keys_[static_cast<size_t>(p.index)], p.down);
        break;
      case Pending::Kind::Pad:
        press(pad_[static_cast<size_t>(p.index)], p.down);
        break;
      case Pending::Kind::PointerDown: {
        auto& b = mouseButtons_[static_cast<size_t>(p.index)];
        mouse_ = p.position;
        // Tested before press sets held, so a second down records no change. -1 - index maps
        // buttons 0, 1, 2 to the ids -1, -2, -3.
        if (!b.held) changes_.push_back({PointerChange::Kind::Down, -1 - p.index, p.position});
        press(b, true);
        break;
      }
      case Pending::Kind::PointerMove:
        mouse_ = p.position;
        // A mouse move carries the left button's id whichever button is held, or none.
        changes_.push_back({PointerChange::Kind::Move, kMouseLeft, p.position});
        break;
      case Pending::Kind::PointerUp: {
        auto& b = mouseButtons_[static_cast<size_t>(p.index)];
        mouse_ = p.position;
        if (b.held) changes_.push_back({PointerChange::Kind::Up, -1 - p.index, p.position});
        press(b, false);
        break;
      }
      case Pending::Kind::TouchDown: {
        if (HeldTouch* h = findTouch(p.index)) {  // a second down for a held finger: a move
          h->t.position = p.position;
          // Began outlasts a move in the same frame, or readers waiting for it would miss the
          // touch.
          if (h->t.phase != TouchPhase::Began) h->t.phase = TouchPhase::Moved;
          changes_.push_back({PointerChange::Kind::Move, p.index, p.position});
          break;
        }
        HeldTouch h;
        h.t.fingerId = p.index;
        h.t.position = p.position;
        h.t.phase = TouchPhase::Began;
        // A down at (10, 10) and a move to (14, 10) in one frame therefore give Began with a delta
        // of (4, 0).
        h.lastFramePos = p.position;
        h.order = ++touchOrder_;
        held_.push_back(h);
        changes_.push_back({PointerChange::Kind::Down, p.index, p.position});
        break;
      }
      case Pending::Kind::TouchMove:
        // A move for a finger that is not held changes no touch and records nothing.
        if (HeldTouch* h = findTouch(p.index)) {
          h->t.position = p.position;
          if (h->t.phase != TouchPhase::Began) h->t.phase = TouchPhase::Moved;
          changes_.push_back({PointerChange::Kind::Move, p.index, p.position});
        }
        break;
      case Pending::Kind::TouchUp:
        if (HeldTouch* h = findTouch(p.index)) {
          h->t.position = p.position;
          h->t.phase = TouchPhase::Ended;
          changes_.push_back({PointerChange::Kind::Up, p.index, p.position});
        }
        break;
      case Pending::Kind::TouchCancel:
        if (HeldTouch* h = findTouch(p.index)) {
          h->t.phase = TouchPhase::Canceled;
          // A cancel is queued without a position, so the finger's last one is used.
          eventPos = h->t.position;
          changes_.push_back({PointerChange::Kind::Cancel, p.index, h->t.position});
        }
        break;
    }
    // Key and pad events carry no real position, and refreshPrimary would adopt it when nothing is
    // held.
    if (p.kind != Pending::Kind::Key && p.kind != Pending::Kind::Pad) refreshPrimary(eventPos);
  }

  touches_.clear();
  touches_.reserve(held_.size());
  for (auto& h : held_) {
    Touch t = h.t;
    t.deltaPosition = t.position - h.lastFramePos;
    touches_.push_back(t);
  }
}

// ---- reading ----

bool Input::isKeyDown(std::string_view name) const {
  // An unknown name gives -1, which must not reach the array; the other named readers test it the
  // same way.
  int i = keyIndex(name);
  return i >= 0 && keys_[static_cast<size_t>(i)].down;
}
bool Input::isKey(std::string_view name) const {
  int i = keyIndex(name);
  return i >= 0 && keys_[static_cast<size_t>(i)].held;
}
bool Input::isKeyUp(std::string_view name) const {
  int i = keyIndex(name);
  return i >= 0 && keys_[static_cast<size_t>(i)].up;
}
// Mouse buttons count as keys here, gamepad buttons do not.
bool Input::anyKeyDown() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const Edge& e) { return e.down; }) ||
         std::any_of(mouseButtons_.begin(), mouseButtons_.end(), [](const Edge& e) { return e.down; });
}
bool Input::anyGamepadButtonDown() const {
  return std::any_of(pad_.begin(), pad_.end(), [](const Edge& e) { return e.down; });
}
bool Input::anyKey() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const Edge& e) { return e.held; }) ||
         std::any_of(mouseButtons_.begin(), mouseButtons_.end(), [](const Edge& e) { return e.held; });
}

bool Input::mouseButtonDown(int b) const {
  return b >= 0 && b < 3 && mouseButtons_[static_cast<size_t>(b)].down;
}
bool Input::mouseButton(int b) const { return b >= 0 && b < 3 && mouseButtons_[static_cast<size_t>(b)].held; }
bool Input::mouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseButtons_[static_cast<size_t>(b)].up; }

// Gives the first match in start order, so for a finger lifted and put down again in one frame it
// is the ended entry. The pointer is good only until the next beginFrame rebuilds touches_.
const Touch* Input::touch(int fingerId) const {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool Input::gamepadButton(std::string_view name) const {
  int i = padButtonIndex(name);
  return i >= 0 && pad_[static_cast<size_t>(i)].held;
}
bool Input::gamepadButtonDown(std::string_view name) const {
  int i = padButtonIndex(name);
  return i >= 0 && pad_[static_cast<size_t>(i)].down;
}
bool Input::gamepadButtonUp(std::string_view name) const {
  int i = padButtonIndex(name);
  return i >= 0 && pad_[static_cast<size_t>(i)].up;
}
float Input::gamepadAxis(std::string_view name) const {
  int i = padAxisIndex(name);
  // A stick at rest also reads 0, so the value alone does not reveal an unknown name.
  return i >= 0 ? axes_[static_cast<size_t>(i)] : 0.0f;
}

}  // namespace at
