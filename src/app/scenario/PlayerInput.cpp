// Player input commands: interface buttons (through the interface event
// system, hit test included, so a covered or hidden button cannot be pressed),
// keys, taps, and the driving inputs of the player vehicle.
#include <algorithm>

#include "app/scenario/Script.h"

#include "app/scenario/Runner.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/UiLayout.h"

namespace at::scenario {

namespace {

// Throws and never returns, which is why functions with a result may end in a call to it without a
// return statement.
[[noreturn]] void fail(const std::string& message) { throw ScriptError(message); }

// Pointer ids of the script's fingers, clear of the mouse (negative) and of
// the touches a device reports (small numbers).
constexpr int kClickPointer = 900;
// Held presses take the lowest free number from here upwards, so several fingers can be down at
// once.
constexpr int kFirstHoldPointer = 901;

// An inactive parent is caught by activeInHierarchy. A disabled Canvas leaves its objects active,
// so the walk from the object up to the root looks for one at each level.
bool shown(const GameObject& obj) {
  if (!obj.activeInHierarchy()) return false;
  for (const Transform* t = &obj.transform(); t; t = t->parent())
    for (auto* c : t->gameObject().getComponents<Canvas>())
      if (!c->enabled()) return false;
  return true;
}

std::string point(Vec2 p) { return "(" + Value::formatFloat(p.x) + ", " + Value::formatFloat(p.y) + ")"; }

// A binding matches when its component is the wanted type or derives from it, but not the other
// way round: a script may name a base type and find a button wired to a derived one. Names the
// registry does not know match only when they are equal.
bool typeMatches(const std::string& bound, const std::string& wanted) {
  if (bound == wanted) return true;
  const TypeInfo* b = TypeRegistry::global().find(bound);
  const TypeInfo* w = TypeRegistry::global().find(wanted);
  return b && w && b->isA(*w);
}

// Driving inputs reach the player's vehicle the way a player gives them:
// throttle and brake on the pad's triggers, steering on its stick (so values
// inside the stick's dead zone do nothing, as on a real pad) and the
// handbrake on its key. They stay until set again, like a held control.
void drivingInput(Engine& e, const std::string& name, const std::string& text) {
  float v = 0;
  if (text == "true" || text == "false") {
    v = text == "true" ? 1.0f : 0.0f;
  } else {
    v = static_cast<float>(parseFloat(text).value_or(0));
  }
  bool isSteer = name == "steer";
  if (name != "throttle" && name != "brake" && name != "handbrake" && !isSteer)
    fail("input: unknown driving input \"" + name + "\" (throttle, brake, steer or handbrake)");
  // Only steering has a negative side: -0.2 passes for steer and is refused for throttle, brake
  // and handbrake.
  if (v < (isSteer ? -1.0f : 0.0f) || v > 1.0f)
    fail("input: " + name + " runs from " + (isSteer ? "-1" : "0") + " to 1, got " + text);
  Input& in = Input::of(e);
  if (name == "handbrake") {
    // A key is either down or up, so the value is cut at one half: 0.5 holds the handbrake and
    // 0.49 lets it go.
    in.setKey("space", v >= 0.5f);
    return;
  }
  // Setting any of the three axis inputs connects the pad, and bringing the axis back to 0 does
  // not disconnect it.
  in.setGamepadConnected(true);
  in.setGamepadAxis(name == "throttle" ? "righttrigger" : name == "brake" ? "lefttrigger" : "leftx", v);
}

// The nearest object upwards from `start` with an active handler that wants the press.
template <typename H, typename Wants>
GameObject* nearestHandler(GameObject* start, Wants wants) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
    for (auto* h : t->gameObject().getComponents<H>()) {
      // The handler interface says nothing about being enabled, so the cast crosses over to the
      // Component side of the same object to ask.
      auto* c = dynamic_cast<Component*>(h);
      if (c && c->isActiveAndEnabled() && wants(*h)) return &t->gameObject();
    }
  return nullptr;
}

}  // namespace

// Finds the object that would take a press on `start`, which may be `start` itself or an ancestor;
// null gives null. The whole chain is searched for a press handler before click handlers are
// considered, so a press handler far up wins over a nearer click handler.
GameObject* pressTaker(GameObject* start) {
  if (auto* g = nearestHandler<PointerDownHandler>(
          start, [](const PointerDownHandler& h) { return h.handlesPointerDown(); }))
    return g;
  return nearestHandler<PointerClickHandler>(
      start, [](const PointerClickHandler& h) { return h.handlesPointerClick(); });
}

// Returns the point at which to press `obj`, after making sure that a finger there reaches it.
// Only the centre of its rectangle is tried, so an object covered just at that point fails even if
// its edges are free.
Vec2 Runner::pointerSpot(GameObject& obj, const std::string& command) {
  if (!shown(obj))
    fail(command + ": " + obj.path() + " is not shown (it or a parent is inactive, or its canvas is hidden)");
  GameObject* taker = pressTaker(&obj);
  if (!taker) fail(command + ": " + obj.path() + " has no button or other pointer handler");
  Vec2 screen = Input::of(engine()).screenSize();
  Vec2 spot = screenRectOf(obj, screen).center();
  GameObject* hit = EventSystem::of(engine()).raycast(spot);
  // The ray may hit a child, such as a label on a button, so the takers of the press are compared
  // and not the objects themselves. A ray that hits nothing gives a null taker, which cannot equal
  // the non-null `taker`, and so lands in this branch as well.
  if (pressTaker(hit) != taker) {
    if (!hit) fail(command + ": nothing a finger can hit at the centre of " + obj.path() + " " + point(spot));
    fail(command + ": " + obj.path() + " is covered by " + hit->path() + " at " + point(spot));
  }
  return spot;
}

// Down and up are sent in one call at one spot, with no frame between them. Nothing is entered in
// held_, so a click needs no release and does not collide with a press held on another object.
void Runner::pointerClick(GameObject& obj, const std::string& command) {
  Vec2 spot = pointerSpot(obj, command);
  EventSystem& events = EventSystem::of(engine());
  events.process({PointerChange::Kind::Down, kClickPointer, spot});
  events.process({PointerChange::Kind::Up, kClickPointer, spot});
}

// Puts a finger down on `obj` and leaves it there, recorded in held_, until pointerRelease lifts
// it. The same object cannot be pressed twice unless its button has let go in the meantime.
void Runner::pointerPress(GameObject& obj, const std::string& command) {
  // An object destroyed while pressed leaves an empty Ref behind; dropping such entries makes
  // their pointer numbers free again.
  std::erase_if(held_, [](const HeldPointer& h) { return !h.object; });
  auto it =
      std::find_if(held_.begin(), held_.end(), [&](const HeldPointer& h) { return h.object.get() == &obj; });
  if (it != held_.end()) {
    // A button lets go by itself when it is hidden or disabled; the finger
    // may then press it again.
    GameObject* taker = pressTaker(&obj);
    auto buttons = taker ? taker->getComponents<Button>() : std::vector<Button*>{};
    // Only a Button can tell that it has let go. Where the taker has none, or there is no taker,
    // the entry in held_ alone counts as proof that the object is still pressed.
    bool stillHeld =
        buttons.empty() || std::any_of(buttons.begin(), buttons.end(), [](Button* b) { return b->held(); });
    if (stillHeld) fail(command + ": " + obj.path() + " is already pressed");
    // The old finger is lifted before the new spot is checked, so if that check fails the object
    // is left released.
    pointerRelease(obj, command);
  }
  Vec2 spot = pointerSpot(obj, command);
  int pointer = kFirstHoldPointer;
  // With 901 and 903 in use, the new finger gets 902.
  while (std::any_of(held_.begin(), held_.end(), [&](const HeldPointer& h) { return h.pointer == pointer; }))
    ++pointer;
  held_.push_back({Ref<GameObject>(&obj), pointer, spot});
  EventSystem::of(engine()).process({PointerChange::Kind::Down, pointer, spot});
}

// Lifts the finger that pointerPress put down on `obj`. Neither visibility nor cover is checked,
// so an object that was hidden while held can still be released.
void Runner::pointerRelease(GameObject& obj, const std::string& command) {
  auto it =
      std::find_if(held_.begin(), held_.end(), [&](const HeldPointer& h) { return h.object.get() == &obj; });
  if (it == held_.end()) fail(command + ": " + obj.path() + " is not pressed (press it first)");
  // Copied first, because erasing the entry invalidates the iterator while the pointer number and
  // position are still needed for the event.
  HeldPointer h = *it;
  held_.erase(it);
  // Lifted where it went down: the release goes to whatever took the press.
  EventSystem::of(engine()).process({PointerChange::Kind::Up, h.pointer, h.position});
}

// Finds the object whose events call the operation named in the command. Type, operation and
// argument are checked against the registry first, so a misspelt name is reported as such and not
// as a missing button. Click and press take the first match in the engine's order; whether it is
// covered is tested later by pointerSpot.
GameObject* Runner::wiredButton(const Command& c) {
  const TypeInfo* type = TypeRegistry::global().find(c.name);
  if (!type || !type->isComponent) fail("unknown component type \"" + c.name + "\"");
  const OpInfo* op = type->findOp(c.op);
  if (!op) fail(c.name + " has no operation \"" + c.op + "\"");
  std::optional<Value> arg;
  if (c.argument) {
    if (!op->arg) fail(c.op + " takes no argument, got \"" + *c.argument + "\"");
    // Parsed with the operation's own argument type, so that the comparison with a binding is
    // between values and not between texts.
    arg = parseValue(*c.argument, *op->arg, "argument of " + c.op);
  }
  auto calls = [&](const SceneEvent& e) {
    for (auto& b : e.bindings()) {
      if (b.code || b.op != c.op || !typeMatches(b.component, c.name)) continue;
      // A command with an argument needs a binding that carries an equal one, and a command
      // without needs a binding that carries none. A button wired with the argument 2 is therefore
      // not found by naming the operation alone.
      if (arg ? (b.arg && *b.arg == *arg) : !b.arg) return true;
    }
    return false;
  };
  if (c.kind == CommandKind::ReleaseWired) {
    // The finger lets go of the held button that is wired to the operation,
    // by any of its events (a hold button's down event starts the action,
    // its up event, if any, stops it), even if the button went inactive.
    std::erase_if(held_, [](const HeldPointer& h) { return !h.object; });
    for (const HeldPointer& h : held_) {
      GameObject* pressed = h.object.get();
      // The wiring may sit on the pressed object or on the ancestor that took the press, so both
      // are searched. A match in either returns `pressed`, because pointerRelease looks up held_
      // by that object.
      for (GameObject* g : {pressed, pressTaker(pressed)}) {
        if (!g) continue;
        for (auto* button : g->getComponents<Button>())
          if (calls(button->onDown) || calls(button->onUp) || calls(button->onClick)) return pressed;
        for (auto* trigger : g->getComponents<EventTrigger>())
          if (calls(trigger->pointerDown) || calls(trigger->pointerUp) || calls(trigger->pointerClick))
            return pressed;
      }
    }
    fail("release-wired: no held button calls " + c.name + "." + c.op +
         (arg ? " with " + arg->toString() : std::string()) + " (press it first)");
  }
  for (GameObject* obj : engine().allObjects(false)) {
    for (auto* button : obj->getComponents<Button>()) {
      if (!button->isInteractable()) continue;
      // A click looks only at the click event and a press only at the down event, since one button
      // may wire them to different operations.
      const SceneEvent& e = c.kind == CommandKind::ClickWired ? button->onClick : button->onDown;
      if (calls(e)) return obj;
    }
    for (auto* trigger : obj->getComponents<EventTrigger>()) {
      if (!trigger->isActiveAndEnabled()) continue;
      const SceneEvent& e = c.kind == CommandKind::ClickWired ? trigger->pointerClick : trigger->pointerDown;
      if (calls(e)) return obj;
    }
  }
  fail(std::string(c.kind == CommandKind::ClickWired ? "click-wired" : "press-wired") +
       ": no active, interactable button calls " + c.name + "." + c.op +
       (arg ? " with " + arg->toString() : std::string()));
}

// Passes raw device events to the input layer, without the hit test that click and press make. The
// command's fields change meaning with its kind: `position` holds a point, a tilt vector or, in
// its first slot, an axis value or the second screen dimension; `id` holds a pointer or touch
// number or the first screen dimension.
void Runner::fedInput(const Command& c) {
  Input& in = Input::of(engine());
  auto at = [&] { return Vec2(static_cast<float>(c.position[0]), static_cast<float>(c.position[1])); };
  switch (c.kind) {
    case CommandKind::Pointer:
      if (c.op == "down")
        in.pointerDown(at(), c.id);
      else if (c.op == "up")
        in.pointerUp(at(), c.id);
      else
        in.pointerMove(at());
      return;
    case CommandKind::Scroll:
      in.scroll(at());
      return;
    case CommandKind::Touch:
      if (c.op == "down")
        in.touchDown(c.id, at());
      else if (c.op == "move")
        in.touchMove(c.id, at());
      else if (c.op == "up")
        in.touchUp(c.id, at());
      else
        in.touchCancel(c.id);
      return;
    case CommandKind::Pad:
      // Whatever is not connect, disconnect or axis is treated as a button event, in which "down"
      // presses the button and any other word releases it.
      if (c.op == "connect" || c.op == "disconnect") {
        in.setGamepadConnected(c.op == "connect");
      } else if (c.op == "axis") {
        if (!in.setGamepadAxis(c.name, static_cast<float>(c.position[0])))
          fail("pad: unknown axis \"" + c.name +
               "\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
      } else if (!in.setGamepadButton(c.name, c.op == "down")) {
        fail("pad: unknown button \"" + c.name + "\" (a, b, x, y, start, back, dpadup...)");
      }
      return;
    case CommandKind::Tilt:
      in.setAcceleration(Vec3(static_cast<float>(c.position[0]), static_cast<float>(c.position[1]),
                              static_cast<float>(c.position[2])));
      return;
    case CommandKind::Screen:
      in.setScreenSize(c.id, static_cast<int>(c.position[0]));
      return;
    case CommandKind::ReleaseAll:
      in.releaseAll();
      return;
    default:
      break;
  }
  fail("not an input layer command");
}

// Sends a script command to the method for its kind. Plain commands resolve a target and wired
// ones search by operation, but both end in the same three pointer methods, so the same checks on
// cover and held fingers apply to either.
void Runner::playerInput(const Command& c) {
  switch (c.kind) {
    case CommandKind::Click:
      pointerClick(*objectOf(resolve(c.target)), "click");
      return;
    case CommandKind::Press:
      pointerPress(*objectOf(resolve(c.target)), "press");
      return;
    case CommandKind::Release:
      pointerRelease(*objectOf(resolve(c.target)), "release");
      return;
    case CommandKind::ClickWired:
      pointerClick(*wiredButton(c), "click-wired");
      return;
    case CommandKind::PressWired:
      pointerPress(*wiredButton(c), "press-wired");
      return;
    case CommandKind::ReleaseWired:
      pointerRelease(*wiredButton(c), "release-wired");
      return;
    case CommandKind::KeyDown:
    case CommandKind::KeyUp:
      if (!Input::isKnownKey(c.name))
        fail("key: unknown key name \"" + c.name +
             "\" (letters, digits, space, escape, up, down, left, right, return...)");
      Input::of(engine()).setKey(c.name, c.kind == CommandKind::KeyDown);
      return;
    case CommandKind::Tap: {
      Input& in = Input::of(engine());
      // A tap goes through the input layer at the middle of the screen and names no object, so
      // unlike a click it does not fail when a particular button is hidden or covered.
      Vec2 centre = in.screenSize() * 0.5f;
      in.pointerDown(centre);
      in.pointerUp(centre);
      return;
    }
    case CommandKind::Input:
      drivingInput(engine(), c.name, *c.argument);
      return;
    case CommandKind::Pointer:
    case CommandKind::Scroll:
    case CommandKind::Touch:
    case CommandKind::Pad:
    case CommandKind::Tilt:
    case CommandKind::Screen:
    case CommandKind::ReleaseAll:
      fedInput(c);
      return;
    default:
      break;
  }
  fail("not a player input command");
}

}  // namespace at::scenario
