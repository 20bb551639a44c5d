#pragma once
// The input state that components read every frame, fed by the window client
// (from SDL), by the scenario runner and by tests through plain methods.
//
// Frame edges: whatever is fed in takes effect at the next beginFrame() (the
// first step of a frame). A key that went down is "down this frame" for that
// one frame and held from then until it goes up; a press and a release fed
// within one frame still show as down and up in that frame (held stays
// false). The flags are cleared at the beginFrame of the following frame.
//
// Screen positions are pixels with the origin at the bottom-left corner and
// y pointing up; the window client flips SDL's top-left positions.
//
// Key names (case and spaces do not matter, so "LeftShift" = "left shift"):
//   "a".."z", "0".."9", "space", "return" (also "enter"), "escape",
//   "backspace", "tab", "up", "down", "left", "right", "left shift",
//   "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
//   "f1".."f12", "page up", "page down", "home", "end", "insert", "delete",
//   "minus", "equals", "comma", "period", "slash".
// Gamepad buttons: "a", "b", "x", "y", "back", "guide", "start", "leftstick",
//   "rightstick", "leftshoulder", "rightshoulder", "dpadup", "dpaddown",
//   "dpadleft", "dpadright". Axes: "leftx", "lefty", "rightx", "righty"
//   (-1..1, y positive down as pads report it), "lefttrigger",
//   "righttrigger" (0..1).
// An unknown name is reported once in the log and reads as not pressed.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/System.h"

namespace at {

class Engine;

// Pointer ids: the mouse buttons are negative, touches use their finger id.
constexpr int kMouseLeft = -1;
constexpr int kMouseRight = -2;
constexpr int kMouseMiddle = -3;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// One pointer change of this frame, in arrival order (the interface event
// system replays them, so a tap within one frame still presses and releases).
struct PointerChange {
  enum class Kind { Down, Move, Up, Cancel };
  Kind kind = Kind::Move;
  int pointerId = kMouseLeft;
  Vec2 position{0.0f};
};

// One feeding call as it arrived, for a recorder of what the game was given
// (the window client's --record). Names are as the caller gave them.
struct FedInput {
  enum class Kind {
    Key,           // name, down
    PointerDown,   // position, id = mouse button
    PointerMove,   // position
    PointerUp,     // position, id = mouse button
    Scroll,        // position = delta
    TouchDown,     // id = finger, position
    TouchMove,     // id = finger, position
    TouchUp,       // id = finger, position
    TouchCancel,   // id = finger
    Acceleration,  // vector
    PadButton,     // name, down
    PadAxis,       // name, value
    PadConnected,  // down = connected
    ScreenSize,    // id = width, value = height
    ReleaseAll,
  };
  Kind kind = Kind::Key;
  std::string_view name;
  int id = 0;
  bool down = false;
  Vec2 position{0.0f};
  Vec3 vector{0.0f};
  float value = 0;
};

class Input : public System {
 public:
  static constexpr int kKeyCount = 80;
  static constexpr int kPadButtonCount = 15;
  static constexpr int kPadAxisCount = 6;

  // The engine's input service; installed on first use.
  static Input& of(Engine& e);

  // ---- feeding (window client, scenario runner, tests) ----
  // Returns false (and logs once) for an unknown key name.
  bool setKey(std::string_view name, bool down);
  // Mouse: button 0 left, 1 right, 2 middle.
  void pointerDown(Vec2 position, int button = 0);
  void pointerMove(Vec2 position);
  void pointerUp(Vec2 position, int button = 0);
  void scroll(Vec2 delta);
  void touchDown(int fingerId, Vec2 position);
  void touchMove(int fingerId, Vec2 position);
  void touchUp(int fingerId, Vec2 position);
  void touchCancel(int fingerId);
  // Device acceleration in g (the tilt): x to the right, y up the screen,
  // z out of the screen; a phone lying flat face up reads (0, 0, -1).
  void setAcceleration(Vec3 g);
  bool setGamepadButton(std::string_view name, bool down);
  bool setGamepadAxis(std::string_view name, float value);
  void setGamepadConnected(bool connected);
  // Drawable size in pixels; takes effect at once. Headless default 1920x1080.
  void setScreenSize(int width, int height);
  // Releases every held key, button and touch (focus lost).
  void releaseAll();
  // Hears every feeding call above before it takes effect (one observer;
  // an empty function removes it).
  void setObserver(std::function<void(const FedInput&)> observer) { observer_ = std::move(observer); }

  // ---- keys ----
  bool isKeyDown(std::string_view name) const;  // went down this frame
  bool isKey(std::string_view name) const;      // held
  bool isKeyUp(std::string_view name) const;    // went up this frame
  bool anyKeyDown() const;
  bool anyKey() const;
  static bool isKnownKey(std::string_view name);
  static bool isKnownGamepadButton(std::string_view name);
  static bool isKnownGamepadAxis(std::string_view name);

  // ---- primary pointer: the left mouse button or the first finger ----
  Vec2 pointerPosition() const { return primaryPosition_; }
  bool pointerWentDown() const { return primaryDown_; }
  bool pointerHeld() const { return primaryHeld_; }
  bool pointerWentUp() const { return primaryUp_; }
  // Mouse buttons 0..2.
  bool mouseButtonDown(int button) const;
  bool mouseButton(int button) const;
  bool mouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mouse_; }
  Vec2 scrollDelta() const { return scrollNow_; }

  // ---- touches (held ones, plus those that ended this frame) ----
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* touch(int fingerId) const;

  // ---- tilt, gamepad, screen ----
  Vec3 acceleration() const { return acceleration_; }
  bool gamepadConnected() const { return padConnected_; }
  bool gamepadButton(std::string_view name) const;
  bool gamepadButtonDown(std::string_view name) const;
  bool gamepadButtonUp(std::string_view name) const;
  bool anyGamepadButtonDown() const;
  float gamepadAxis(std::string_view name) const;
  Vec2 screenSize() const { return screen_; }
  int screenWidth() const { return static_cast<int>(screen_.x); }
  int screenHeight() const { return static_cast<int>(screen_.y); }

  // This frame's pointer changes in arrival order.
  const std::vector<PointerChange>& pointerChanges() const { return changes_; }

  // ---- System ----
  SystemOrder order() const override { return SystemOrder::Input; }
  const char* systemName() const override { return "input"; }
  void beginFrame() override;

 private:
  struct Pending {
    enum class Kind {
      Key,
      Pad,
      PointerDown,
      PointerMove,
      PointerUp,
      TouchDown,
      TouchMove,
      TouchUp,
      TouchCancel
    };
    Kind kind;
    int index = 0;  // key / pad button / mouse button / finger id
    bool down = false;
    Vec2 position{0.0f};
  };
  struct Edge {
    bool held = false, down = false, up = false;
  };
  struct HeldTouch {
    Touch t;
    Vec2 lastFramePos{0.0f};
    long order = 0;  // start order: the oldest held finger is the primary pointer
  };

  int keyIndex(std::string_view name) const;
  int padButtonIndex(std::string_view name) const;
  int padAxisIndex(std::string_view name) const;
  void press(Edge& e, bool down);
  void refreshPrimary(Vec2 eventPosition);

  std::vector<Pending> pending_;
  std::vector<PointerChange> changes_;
  std::array<Edge, kKeyCount> keys_{};
  std::array<Edge, kPadButtonCount> pad_{};
  std::array<float, kPadAxisCount> axes_{};
  std::array<Edge, 3> mouseButtons_{};
  Vec2 mouse_{0.0f};
  Vec2 scrollPending_{0.0f}, scrollNow_{0.0f};
  std::vector<HeldTouch> held_;
  std::vector<Touch> touches_;
  long touchOrder_ = 0;
  Vec2 primaryPosition_{0.0f};
  bool primaryHeld_ = false, primaryDown_ = false, primaryUp_ = false;
  Vec3 acceleration_{0.0f};
  bool padConnected_ = false;
  Vec2 screen_{1920.0f, 1080.0f};
  mutable std::vector<std::string> reported_;  // unknown names already logged
  std::function<void(const FedInput&)> observer_;
  void tell(FedInput::Kind kind, std::string_view name = {}, int id = 0, bool down = false,
            Vec2 position = Vec2(0.0f), Vec3 vector = Vec3(0.0f), float value = 0) const {
    if (!observer_) return;
    FedInput f;
    f.kind = kind;
    f.name = name;
    f.id = id;
    f.down = down;
    f.position = position;
    f.vector = vector;
    f.value = value;
    observer_(f);
  }
};

// The current engine's input service.
Input& input();

}  // namespace at
