#pragma once
// The game in a window: the engine's frames at real frame time, drawn by the
// OpenGL renderer at the render step of each frame, sound through SDL, and
// the window's input fed to the engine's input services.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/window/FrameStats.h"
#include "platform/engine/System.h"
#include "platform/render/DrawList.h"

namespace at {

namespace gfx {
struct Image;
class Renderer;
class VirtualDisplay;
class Window;
struct InputEvent;
}  // namespace gfx
namespace sound {
class AudioDevice;
class ClipLibrary;
}  // namespace sound

namespace scenario {
class SessionRecorder;
}

class Device;
class Engine;
class SceneExtractor;
class InputBridge;
class AudioBridge;

class WindowClient {
 public:
  // Opens the window and builds the game. Throws std::runtime_error when
  // there is no display or no usable OpenGL.
  WindowClient(const AppOptions& options, const std::filesystem::path& executable);
  ~WindowClient();

  // Runs until the window closes (or the --seconds / --screenshot /
  // --report-fps run is over). Returns the process exit code.
  int run();

  // The game the window plays (tests read its state after run()).
  App& app() { return *app_; }
  // Called before each frame's events are read, with the frames run so far:
  // a test plays a session by pushing window events from here.
  void setBeforeFrame(std::function<void(long frame)> hook) { beforeFrame_ = std::move(hook); }

 private:
  class RenderStep : public System {
   public:
    explicit RenderStep(WindowClient& c) : client_(c) {}
    SystemOrder order() const override { return SystemOrder::WindowRender; }
    const char* systemName() const override { return "window renderer"; }
    void render() override { client_.renderFrame(); }

   private:
    WindowClient& client_;
  };

  void handle(const gfx::InputEvent& e);
  void renderFrame();
  // `makeFolder`: the folder is the game's own (F12) and may be made first.
  bool writeScreenshot(const std::filesystem::path& file, const gfx::Image& picture, bool makeFolder);
  std::filesystem::path screenshotFolder() const;
  void setFocus(bool focused);
  // The window as the settings screen sees and asks for it (Device).
  void offerWindowSizes(Device& device);
  void applySavedDisplay(Engine& engine, Device& device);
  void followDevice(Device& device);

  AppOptions options_;
  std::unique_ptr<gfx::VirtualDisplay> display_;
  std::unique_ptr<gfx::Window> window_;
  std::unique_ptr<gfx::Renderer> renderer_;
  std::unique_ptr<sound::AudioDevice> audio_;
  std::unique_ptr<App> app_;
  std::unique_ptr<SceneExtractor> extractor_;
  std::unique_ptr<InputBridge> input_;
  std::unique_ptr<AudioBridge> sound_;
  std::unique_ptr<scenario::SessionRecorder> recorder_;  // --record
  std::function<void(long frame)> beforeFrame_;
  RenderStep renderStep_{*this};
  gfx::DrawList list_;
  FrameStats stats_;
  bool running_ = true;
  bool paused_ = false;     // the window lost focus
  bool automated_ = false;  // --screenshot, --seconds or --report-fps: ignore focus
  bool screenshotRequested_ = false;
  bool rendered_ = false;      // a frame was drawn since the last capture request
  double launchSeconds_ = -1;  // from the process start to the first frame on screen
};

}  // namespace at
