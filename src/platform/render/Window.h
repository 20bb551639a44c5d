#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (or
// OpenGL ES 3.0 where that is all there is), its events turned into
// InputEvents, fullscreen, vsync and buffer swaps.
#include "platform/render/InputEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace at::gfx {

struct WindowOptions {
  std::string title = "Army Car Transport";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // tests and offscreen captures
};

class Window {
 public:
  // Opens the window and makes its context current. Throws std::runtime_error
  // with SDL's reason (no display, no OpenGL 3.3 or ES 3.0).
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Appends every pending event.
  void pollEvents(std::vector<InputEvent>& out);
  void swap();

  glm::ivec2 drawableSize() const;
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  // The window's size in screen coordinates (not the drawable's pixels), and
  // a new one (centred; ignored while fullscreen).
  glm::ivec2 windowSize() const;
  void setSize(int width, int height);
  // The usable area of the display the window is on ({0, 0} when unknown).
  glm::ivec2 displaySize() const;
  bool vsync() const { return vsync_; }
  // Returns false when the driver refuses (the frame cap then paces frames).
  bool setVsync(bool on);
  void setTitle(const std::string& title);
  // Typed characters arrive as Text events while this is on.
  void setTextInput(bool on);
  // Keeps the screen saver away (driving with a pad touches no keys).
  void setKeepAwake(bool on);
  bool isGles() const { return gles_; }
  bool hasFocus() const;
  // Whether the device has an accelerometer (its readings arrive as Tilt events).
  bool hasTiltSensor() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool gles_ = false;
};

}  // namespace at::gfx
