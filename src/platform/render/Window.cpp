/*
 * Opens an SDL2 window with an OpenGL or OpenGL ES context and turns SDL's event queue into
 * InputEvents whose positions are in drawable pixels. The constructor acquires the video system,
 * the window, the context and, where there is one, an accelerometer; the destructor gives them
 * back in dependency order. Game controllers are not opened there but in pollEvents, as their
 * added and removed events come through. The translation functions map SDL codes to the project's
 * enums and let pollEvents drop what has no counterpart, while the name tables turn those enums
 * into text and, for keys, back again.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <stdexcept>

namespace at::gfx {

namespace {

// The position of a name is the numeric value of its Key, so the table must follow the enum's
// order exactly. Too many names fail to compile, but a missing one compiles, shifts the names
// after it and leaves an empty name at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "Unknown", "A",         "B",          "C",        "D",         "E",       "F",        "G",     "H",
    "I",       "J",         "K",          "L",        "M",         "N",       "O",        "P",     "Q",
    "R",       "S",         "T",          "U",        "V",         "W",       "X",        "Y",     "Z",
    "0",       "1",         "2",          "3",        "4",         "5",       "6",        "7",     "8",
    "9",       "Space",     "Enter",      "Escape",   "Backspace", "Tab",     "Left",     "Right", "Up",
    "Down",    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1",    "F2",
    "F3",      "F4",        "F5",         "F6",       "F7",        "F8",      "F9",       "F10",   "F11",
    "F12",     "PageUp",    "PageDown",   "Home",     "End",       "Insert",  "Delete",   "Minus", "Equals",
    "Comma",   "Period",    "Slash"};

// Indexed by the value of GamepadButton, under the same ordering rule as kKeyNames.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> kButtonNames = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DpadUp",
    "DpadDown",
    "DpadLeft",
    "DpadRight"};

constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadAxis::Count)> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// Scancodes stand for physical positions named after the US layout, not for the letter printed on
// the key: on a French keyboard the key labelled A arrives as Q. The range shortcuts need the
// letters, Num1 to Num9 and F1 to F12 to be consecutive in Key.
Key keyFromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
  // SDL numbers the digit row 1 to 9 and then 0, so zero cannot join this range and has its own
  // case below. SDL_SCANCODE_3 gives Num1 + 2, which is the 3 key.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_0:
      return Key::Num0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    // The keypad's Enter shares Key::Enter, so callers cannot tell the two apart.
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;  // a phone's back button
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    case SDL_SCANCODE_PAGEUP:
      return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return Key::PageDown;
    case SDL_SCANCODE_HOME:
      return Key::Home;
    case SDL_SCANCODE_END:
      return Key::End;
    case SDL_SCANCODE_INSERT:
      return Key::Insert;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_MINUS:
      return Key::Minus;
    case SDL_SCANCODE_EQUALS:
      return Key::Equals;
    case SDL_SCANCODE_COMMA:
      return Key::Comma;
    case SDL_SCANCODE_PERIOD:
      return Key::Period;
    case SDL_SCANCODE_SLASH:
      return Key::Slash;
    default:
      return Key::Unknown;
  }
}

// Returns false and leaves `out` untouched for a button without a counterpart here, such as a
// paddle; pollEvents then drops the event.
bool gamepadButtonFromSdl(Uint8 b, GamepadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      out = GamepadButton::A;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = GamepadButton::B;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = GamepadButton::X;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = GamepadButton::Y;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = GamepadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      out = GamepadButton::Guide;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = GamepadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      out = GamepadButton::LeftStick;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      out = GamepadButton::RightStick;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = GamepadButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = GamepadButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = GamepadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = GamepadButton::DpadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = GamepadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = GamepadButton::DpadRight;
      return true;
    default:
      return false;
  }
}

// Follows the same contract as gamepadButtonFromSdl: `out` is written only when the result is
// true.
bool gamepadAxisFromSdl(Uint8 a, GamepadAxis& out) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out = GamepadAxis::LeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out = GamepadAxis::LeftY;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out = GamepadAxis::RightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out = GamepadAxis::RightY;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      out = GamepadAxis::LeftTrigger;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      out = GamepadAxis::RightTrigger;
      return true;
    default:
      return false;
  }
}

}  // namespace

// The bounds check also covers Key::Count, which is one past the last entry.
std::string_view keyName(Key k) {
  const auto i = static_cast<std::size_t>(k);
  return i < kKeyNames.size() ? kKeyNames[i] : "Unknown";
}

// Matches exactly, including case, so "space" does not find "Space". An unmatched name and the
// name "Unknown" give the same result.
Key keyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return Key::Unknown;
}

std::string_view gamepadButtonName(GamepadButton b) {
  const auto i = static_cast<std::size_t>(b);
  return i < kButtonNames.size() ? kButtonNames[i] : "?";
}

std::string_view gamepadAxisName(GamepadAxis a) {
  const auto i = static_cast<std::size_t>(a);
  return i < kAxisNames.size() ? kAxisNames[i] : "?";
}

// Holds raw SDL handles that do not free themselves: ~Window closes them, and a constructor that
// throws has to clean up on its own.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Keyed by the joystick's instance id, which later button, axis and removal events carry, and
  // not by the device index that an added event carries.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  SDL_Sensor* accelerometer = nullptr;
};

// The order matters: hints come before the video system starts, GL attributes before the window is
// created, and the window before its context.
Window::Window(const WindowOptions& o) : impl_(std::make_unique<Impl>()) {
  // Touches must not also arrive as mouse clicks (and the other way round):
  // the driving controls take several fingers at once.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keeps a fullscreen window on screen when the focus moves elsewhere, for example to a second
  // monitor.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
    throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());

  // With high DPI allowed, the drawable can have more pixels than the window has points, which is
  // why pollEvents rescales mouse positions.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  // The desktop variant covers the screen at its present resolution instead of switching the
  // display mode.
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // The renderer draws into its own framebuffer, so the window needs neither
  // depth nor stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  struct Attempt {
    int profile, major, minor;
  };
#if defined(AT_GLES)
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
#else
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
#endif
  // Gathers SDL's message from each failed attempt, so that the exception explains all of them and
  // not just the last.
  std::string reasons;
  // The window is created afresh for each attempt because SDL reads the profile and version
  // attributes at creation. A success leaves the loop with both handles set; a failure leaves both
  // null.
  for (const Attempt& a : attempts) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (!impl_->window) {
      reasons += std::string(" ") + SDL_GetError();
      continue;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (impl_->context) {
      gles_ = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
      break;
    }
    reasons += std::string(" ") + SDL_GetError();
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
  }
  // Any window was already destroyed in the loop, so only the subsystems remain to be shut down.
  // The destructor does not run when a constructor throws.
  if (!impl_->context) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
#if defined(AT_GLES)
    throw std::runtime_error("cannot open an OpenGL ES 3.0 window:" + reasons);
#else
    throw std::runtime_error("cannot open an OpenGL 3.3 or OpenGL ES 3.0 window:" + reasons);
#endif
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // Phones (and some laptops) have an accelerometer: the tilt steering uses it.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // Stops at the first accelerometer that opens; one that fails to open leaves the pointer null
    // and the search goes on. Finding none is not an error.
    for (int i = 0; i < SDL_NumSensors() && !impl_->accelerometer; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) impl_->accelerometer = SDL_SensorOpen(i);
  }
  fullscreen_ = o.fullscreen;
  // Must follow SDL_GL_MakeCurrent, since the swap interval belongs to the current context. A
  // refusal is not fatal and shows in vsync_.
  setVsync(o.vsync);
  // Pads already plugged in arrive as "added" events on the first poll.
}

// Controllers and the sensor are closed before their subsystems shut down, and the context is
// deleted before the window it was made for.
Window::~Window() {
  for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
  if (impl_->accelerometer) SDL_SensorClose(impl_->accelerometer);
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

void Window::setFullscreen(bool on) {
  // fullscreen_ changes only when SDL accepts the switch, so after a refusal toggleFullscreen asks
  // for the same mode again.
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::setSize(int width, int height) {
  if (fullscreen_) return;  // kept for when fullscreen is left
  SDL_SetWindowSize(impl_->window, width, height);
  SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

glm::ivec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

glm::ivec2 Window::displaySize() const {
  SDL_Rect r{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  // A negative index means SDL could not tell which display holds the window. The usable bounds
  // leave out areas the desktop reserves, such as a taskbar.
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &r) != 0) return {0, 0};
  return {r.w, r.h};
}

bool Window::setVsync(bool on) {
  // Adaptive vsync first: it tears rather than halving the rate on a late frame.
  bool ok = on ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0)
               : SDL_GL_SetSwapInterval(0) == 0;
  // True for adaptive and plain vsync alike; the two are not told apart afterwards.
  vsync_ = on && ok;
  return ok;
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

void Window::setTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void Window::setKeepAwake(bool on) {
  // A disabled screen saver means the device is already kept awake. Returning when the state
  // already matches makes repeated calls cheap.
  if (on == (SDL_IsScreenSaverEnabled() == SDL_FALSE)) return;
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

bool Window::hasTiltSensor() const { return impl_->accelerometer != nullptr; }

bool Window::hasFocus() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// In the switch below, `break` leads to the push_back at the end of the loop, while `continue`
// drops the event.
void Window::pollEvents(std::vector<InputEvent>& out) {
  int winW = 1, winH = 1;
  SDL_GetWindowSize(impl_->window, &winW, &winH);
  // With a 1280x720 window and a 2560x1440 drawable the factor is 2, so a click at (100, 50)
  // becomes (200, 100). The lower bound of 1 prevents a division by zero.
  const glm::ivec2 drawable = drawableSize();
  // Mouse positions come in window points; the renderer works in pixels.
  const glm::vec2 toPixels(static_cast<float>(drawable.x) / static_cast<float>(std::max(winW, 1)),
                           static_cast<float>(drawable.y) / static_cast<float>(std::max(winH, 1)));
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent ev;
    using T = InputEvent::Type;
    switch (e.type) {
      case SDL_QUIT:
        ev.type = T::Quit;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
        ev.key = keyFromScancode(e.key.keysym.scancode);
        // A held key keeps sending KeyDown with this flag set, which lets callers tell a fresh
        // press from auto-repeat.
        ev.repeat = e.key.repeat != 0;
        if (ev.key == Key::Unknown) continue;
        break;
      case SDL_TEXTINPUT:
        ev.type = T::Text;
        ev.text = e.text.text;
        break;
      case SDL_MOUSEMOTION:
        // A second guard besides the hints set in the constructor, which an environment variable
        // can override: a touch must count only as a finger event.
        if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
        ev.type = T::MouseMove;
        ev.position = glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * toPixels;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) continue;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
        ev.mouseButton = e.button.button == SDL_BUTTON_LEFT     ? MouseButton::Left
                         : e.button.button == SDL_BUTTON_RIGHT  ? MouseButton::Right
                         : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                : MouseButton::Other;
        ev.position = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * toPixels;
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) continue;
        ev.type = T::MouseWheel;
        ev.value2 = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
        // With natural scrolling SDL reports reversed values; negating them makes positive y mean
        // away from the user again.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ev.value2 = -ev.value2;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        ev.type = e.type == SDL_FINGERDOWN ? T::TouchDown
                  : e.type == SDL_FINGERUP ? T::TouchUp
                                           : T::TouchMove;
        // The id stays the same from touch down to touch up, so several fingers can be followed
        // separately.
        ev.id = static_cast<std::int64_t>(e.tfinger.fingerId);
        // SDL gives touch positions as fractions of the window, so they scale by the drawable and
        // not by toPixels: 0.5 across 1920 pixels is 960.
        ev.position = {e.tfinger.x * static_cast<float>(drawable.x),
                       e.tfinger.y * static_cast<float>(drawable.y)};
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, whereas in the removal event it is an instance id. The
        // pad has to stay open for its button and axis events to arrive.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          if (impl_->pads.count(id)) {
            // SDL counts opens of the same controller, so this close drops only the extra
            // reference and the stored handle stays valid.
            SDL_GameControllerClose(c);  // the same pad reported twice
            continue;
          }
          impl_->pads[id] = c;
          ev.type = T::GamepadAdded;
          ev.id = id;
          break;
        }
        continue;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = impl_->pads.find(e.cdevice.which);
        if (it != impl_->pads.end()) {
          SDL_GameControllerClose(it->second);
          impl_->pads.erase(it);
        }
        // Sent even when the pad was not in the map, so a receiver must accept the removal of an
        // id it never saw added.
        ev.type = T::GamepadRemoved;
        ev.id = e.cdevice.which;
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (!gamepadButtonFromSdl(e.cbutton.button, ev.gamepadButton)) continue;
        ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? T::GamepadDown : T::GamepadUp;
        ev.id = e.cbutton.which;
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (!gamepadAxisFromSdl(e.caxis.axis, ev.gamepadAxis)) continue;
        ev.type = T::GamepadAxisMotion;
        ev.id = e.caxis.which;
        // The raw range is -32768 to 32767, so the lowest value would come out slightly below -1
        // without the clamp.
        ev.value = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
        break;
      case SDL_SENSORUPDATE:
        if (!impl_->accelerometer || e.sensor.which != SDL_SensorGetInstanceID(impl_->accelerometer))
          continue;
        ev.type = T::Tilt;
        // Converts metres per second squared to multiples of gravity; a device lying still gives a
        // vector of length about 1.
        ev.vector = glm::vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.type = T::Resized;
            // The size is queried again because the event's own numbers are in window points, not
            // pixels.
            ev.size = drawableSize();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          // Minimizing can raise both events, so receivers may see FocusLost twice in a row; the
          // same holds for FocusGained on restoring.
          case SDL_WINDOWEVENT_MINIMIZED:
            ev.type = T::FocusLost;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            ev.type = T::FocusGained;
            break;
          default:
            continue;
        }
        break;
      default:
        continue;
    }
    out.push_back(std::move(ev));
  }
}

}  // namespace at::gfx
