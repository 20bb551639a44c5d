#include "app/window/WindowClient.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/scenario/SessionRecorder.h"
#include "app/window/AudioBridge.h"
#include "app/window/InputBridge.h"
#include "app/window/SceneExtractor.h"
#include "platform/audio/output/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/Textures.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/render/Window.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace at {

namespace {

using Clock = std::chrono::steady_clock;

// Without vsync (or when the driver ignores it) frames are paced to this.
constexpr double kFrameCap = 1.0 / 60.0;
// While the window is out of focus the game stands still and the loop naps.
constexpr auto kPausedNap = std::chrono::milliseconds(50);

}  // namespace

WindowClient::WindowClient(const AppOptions& options, const std::filesystem::path& executable)
    : options_(options) {
  // The procedural textures take a tenth of a second: made while the display
  // and OpenGL start, they are ready when the renderer uploads them.
  gfx::prepareTextures();
  automated_ = options.screenshot || options.seconds || options.reportFps;
  // Automated runs (tests, README pictures, CI) may have no screen: they get a
  // private X server. A person starting the game without a display gets the error.
  if (automated_) {
    std::string why;
    display_ = gfx::VirtualDisplay::ensure(&why);
    if (!display_) throw std::runtime_error(why);
  }
  gfx::WindowOptions wo;
  wo.width = options.windowWidth;
  wo.height = options.windowHeight;
  wo.fullscreen = options.fullscreen;
  // Frame-time reports measure the game, not the display's refresh.
  wo.vsync = !options.reportFps;
  window_ = std::make_unique<gfx::Window>(wo);
  renderer_ = std::make_unique<gfx::Renderer>();
  log::info("window client: {}", renderer_->describeContext());

  // Automated runs are not listened to: a silent driver spares the machine's
  // sound card (and CI's missing one) unless the caller chose a driver.
  if (automated_ && !std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio_ = std::make_unique<sound::AudioDevice>();
  if (!audio_->ok()) log::info("{}; the game runs silent", audio_->error());

  app_ = std::make_unique<App>(options, executable);
  Engine& engine = app_->engine();
  extractor_ = std::make_unique<SceneExtractor>();
  input_ = std::make_unique<InputBridge>(engine, window_->hasTiltSensor());
  sound_ = std::make_unique<AudioBridge>(engine, audio_->mixer());
  engine.addSystem(&renderStep_);
  Device& device = Device::of(engine);
  device.setLaunchUrls(true);
  if (options.offline) device.setInternetReachable(false);
  // A player is asked for consent on the first start; tests and pictures are not.
  if (!automated_) device.setConsentRegion(true);
  offerWindowSizes(device);
  // The player's display settings, unless this run is a test's or the
  // command line chose the window.
  if (!automated_ && !options.windowChosen) applySavedDisplay(engine, device);
  // Listening from before the first scene loads, so nothing the game is
  // given goes unrecorded.
  if (options.record) recorder_ = std::make_unique<scenario::SessionRecorder>(engine, *options.record);
}

WindowClient::~WindowClient() {
  if (app_) app_->engine().removeSystem(&renderStep_);
  // The bridges hold on to engine objects; they go before the engine does.
  recorder_.reset();
  sound_.reset();
  input_.reset();
  extractor_.reset();
  app_.reset();
  audio_.reset();
  renderer_.reset();
  window_.reset();
}

void WindowClient::setFocus(bool focused) {
  if (automated_) return;
  paused_ = !focused;
  audio_->mixer().setPaused(paused_);
  input_->releaseAll();  // keys held while the focus went away never come up
}

void WindowClient::handle(const gfx::InputEvent& e) {
  using T = gfx::InputEvent::Type;
  switch (e.type) {
    case T::Quit:
      running_ = false;
      return;
    case T::FocusLost:
      setFocus(false);
      return;
    case T::FocusGained:
      setFocus(true);
      return;
    case T::KeyDown:
      if (e.key == gfx::Key::F11 && !e.repeat) {
        Device& device = Device::of(app_->engine());
        device.setFullscreen(!window_->fullscreen());
        app_->engine().prefs().setInt(keys::fullscreen, device.fullscreen() ? 1 : 0);
        return;
      }
      if (e.key == gfx::Key::F12 && !e.repeat) {
        screenshotRequested_ = true;
        return;
      }
      break;
    default:
      break;
  }
  input_->feed(e, window_->drawableSize());
}

namespace {

// Windowed sizes offered in the settings, where the display has room for them.
constexpr Device::WindowSize kOfferedSizes[] = {{800, 600},  {1024, 576},  {1280, 720},  {1366, 768},
                                                {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};

gfx::RenderQuality renderQualityFor(int level) {
  switch (level) {
    case 1:
      return gfx::RenderQuality::Smooth;
    case 2:
      return gfx::RenderQuality::Fast;
    default:
      return gfx::RenderQuality::Standard;
  }
}

}  // namespace

void WindowClient::offerWindowSizes(Device& device) {
  const glm::ivec2 display = window_->displaySize();
  std::vector<Device::WindowSize> sizes;
  for (const Device::WindowSize& s : kOfferedSizes)
    if (display.x == 0 || (s.width <= display.x && s.height <= display.y)) sizes.push_back(s);
  const glm::ivec2 now = window_->windowSize();
  const Device::WindowSize current{now.x, now.y};
  if (std::find(sizes.begin(), sizes.end(), current) == sizes.end()) {
    sizes.push_back(current);
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.width < b.width; });
  }
  device.setWindowSizes(std::move(sizes));
  device.noteWindow(window_->fullscreen(), current);
}

void WindowClient::applySavedDisplay(Engine& engine, Device& device) {
  SettingsStore& prefs = engine.prefs();
  Device::WindowSize size = device.windowSize();
  if (prefs.hasKey(keys::windowSize)) {
    const std::string text = prefs.getString(keys::windowSize);
    if (Device::parseWindowSize(text, size))
      device.setWindowSize(size);
    else
      log::error("settings: window size \"{}\" is not WIDTHxHEIGHT; the default window is kept", text);
  }
  if (prefs.hasKey(keys::fullscreen)) device.setFullscreen(prefs.getInt(keys::fullscreen) != 0);
}

void WindowClient::followDevice(Device& device) {
  renderer_->setQuality(renderQualityFor(device.qualityLevel()));
  if (device.takeWindowRequest()) {
    if (device.fullscreen() != window_->fullscreen()) window_->setFullscreen(device.fullscreen());
    if (!window_->fullscreen()) {
      const Device::WindowSize s = device.windowSize();
      const glm::ivec2 now = window_->windowSize();
      if (now.x != s.width || now.y != s.height) window_->setSize(s.width, s.height);
    }
  }
  // What the window is now (the player may have dragged its edge).
  const glm::ivec2 now = window_->windowSize();
  device.noteWindow(window_->fullscreen(),
                    window_->fullscreen() ? device.windowSize() : Device::WindowSize{now.x, now.y});
}

namespace {

// Sums a frame's render figures into `totals` (see AT_RENDER_PASSES in run()).
void addFrameStats(gfx::RenderStats& totals, const gfx::RenderStats& frame, long& frames) {
  for (int p = 0; p < gfx::kRenderPassCount; ++p) totals.passMs[p] += frame.passMs[p];
  totals.drawCalls += frame.drawCalls;
  totals.instances += frame.instances;
  totals.culled += frame.culled;
  totals.particles += frame.particles;
  totals.uiQuads += frame.uiQuads;
  ++frames;
}

// One line: the mean of each pass, dearest first, and of the counts.
std::string passReport(const gfx::RenderStats& totals, long frames) {
  const double n = static_cast<double>(frames);
  std::vector<int> order(gfx::kRenderPassCount);
  for (int p = 0; p < gfx::kRenderPassCount; ++p) order[static_cast<std::size_t>(p)] = p;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return totals.passMs[a] > totals.passMs[b]; });
  std::string line = "passes ms a frame (this thread's processor time):";
  double sum = 0;
  for (int p : order) {
    line += fmt::format(" {} {:.2f},", gfx::renderPassName(static_cast<gfx::RenderPass>(p)),
                        totals.passMs[p] / n);
    sum += totals.passMs[p] / n;
  }
  line += fmt::format(
      " all {:.2f}; draw calls {:.0f}, instances {:.0f}, culled {:.0f}, particles {:.0f}, "
      "interface quads {:.0f}",
      sum, totals.drawCalls / n, totals.instances / n, totals.culled / n, totals.particles / n,
      totals.uiQuads / n);
  return line;
}

}  // namespace

void WindowClient::renderFrame() {
  const glm::ivec2 size = window_->drawableSize();
  extractor_->extract(app_->engine(), size, list_);
  renderer_->renderToWindow(list_, size);
  rendered_ = true;
}

std::filesystem::path WindowClient::screenshotFolder() const {
  const std::filesystem::path data =
      options_.dataDir ? std::filesystem::path(*options_.dataDir) : defaultDataDir();
  return data / "screenshots";
}

bool WindowClient::writeScreenshot(const std::filesystem::path& file, const gfx::Image& picture,
                                   bool makeFolder) {
  std::error_code ec;
  if (makeFolder && file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Drawn again with the minimap redrawn: the frame on screen may show its
  // picture of a few frames ago.
  extractor_->redrawTargets();
  renderFrame();
  std::string error;
  if (!gfx::writePng(file.string(), picture, &error)) {
    log::error("screenshot: {}", error);
    return false;
  }
  log::info("screenshot written to {}", file.string());
  return true;
}

int WindowClient::run() {
  if (recorder_) {
    scenario::SessionRecorder::Start start;
    start.seed = options_.seed;
    start.scene = options_.scene;
    if (options_.contentDir) start.contentDir = *options_.contentDir;
    start.windowSize = std::to_string(options_.windowWidth) + "x" + std::to_string(options_.windowHeight);
    recorder_->begin(start);
  }
  if (!app_->launch()) return 1;
  Engine& engine = app_->engine();
  // A report's warm-up (the level's opening, the first uploads) is run but not measured.
  const double warmup = options_.reportFps ? options_.warmup : 0.0;
  const double runFor = options_.reportFps    ? warmup + *options_.reportFps
                        : options_.seconds    ? *options_.seconds
                        : options_.screenshot ? 3.0
                                              : -1.0;
  const auto started = Clock::now();
  auto last = started;
  std::vector<gfx::InputEvent> events;
  int exitCode = 0;
  double cpuAtFirstMeasuredFrame = 0;
  // AT_RENDER_PASSES=1 with --report-fps adds each pass's processor time
  // over the measured frames (with LP_NUM_THREADS=0 Mesa rasterises in this
  // thread, so that is all a pass costs): the way to see where any level's
  // frame goes, as a player reaches it.
  const bool timePasses = options_.reportFps && std::getenv("AT_RENDER_PASSES") != nullptr;
  renderer_->setTimingPasses(timePasses);
  gfx::RenderStats passTotals;
  long timedFrames = 0;

  while (running_) {
    if (beforeFrame_) beforeFrame_(engine.time().frameCount);
    events.clear();
    window_->pollEvents(events);
    for (const gfx::InputEvent& e : events) handle(e);
    if (!running_) break;

    if (paused_) {
      std::this_thread::sleep_for(kPausedNap);
      last = Clock::now();  // the pause is not frame time
      continue;
    }

    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (engine.time().frameCount > 0 && std::chrono::duration<double>(now - started).count() >= warmup) {
      if (stats_.count() == 0) cpuAtFirstMeasuredFrame = processCpuSeconds();
      stats_.add(dt);
    }

    input_->beginFrame(window_->drawableSize());
    rendered_ = false;
    // A recorded session runs 1/60 s of game time a frame, so that its replay
    // (frames of the same step) plays the same.
    const double step = recorder_ ? App::kFrameStep : dt;
    engine.frame(step);
    if (recorder_) recorder_->frameDone(step);
    if (!rendered_) renderFrame();  // a frame without the render step still shows
    if (timePasses && stats_.count() > 0) addFrameStats(passTotals, renderer_->stats(), timedFrames);
    sound_->sync();
    // The frame is in the window's back buffer, which the swap leaves
    // undefined: a screenshot of it is read first.
    const bool lastFrame =
        runFor >= 0 && std::chrono::duration<double>(Clock::now() - started).count() >= runFor;
    std::optional<gfx::Image> picture;
    if (screenshotRequested_ || (lastFrame && options_.screenshot)) picture = renderer_->capture();
    window_->swap();
    if (launchSeconds_ < 0) launchSeconds_ = secondsSinceProcessStart();
    Device& device = Device::of(engine);
    window_->setKeepAwake(device.keepScreenAwake());
    if (device.quitRequested()) running_ = false;
    followDevice(device);

    if (screenshotRequested_ && picture) {
      screenshotRequested_ = false;
      char stamp[32];
      const std::time_t t = std::time(nullptr);
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
      writeScreenshot(screenshotFolder() / (std::string("armytransport-") + stamp + ".png"), *picture, true);
    }

    if (lastFrame) {
      if (options_.screenshot && !writeScreenshot(*options_.screenshot, *picture, false)) exitCode = 1;
      break;
    }

    // Pace the frames when vsync is off or ignored (a report measures unpaced frames).
    if (!options_.reportFps) {
      const double spent = std::chrono::duration<double>(Clock::now() - now).count();
      if (spent < kFrameCap) std::this_thread::sleep_for(std::chrono::duration<double>(kFrameCap - spent));
    }
  }

  if (recorder_ && !recorder_->finish()) exitCode = 1;
  if (options_.reportFps) {
    std::printf("%s\n", stats_.report().c_str());
    std::printf("launch to the first frame %.3f s, peak memory %.0f MiB\n", launchSeconds_, peakMemoryMiB());
    if (stats_.count() > 0)
      std::printf(
          "cpu %.2f ms a frame (user + system, all threads, over the measured frames)\n",
          1000.0 * (processCpuSeconds() - cpuAtFirstMeasuredFrame) / static_cast<double>(stats_.count()));
    if (timedFrames > 0) std::printf("%s\n", passReport(passTotals, timedFrames).c_str());
  }
  return exitCode;
}

int runWindowed(const AppOptions& options, const std::filesystem::path& executable) {
  WindowClient client(options, executable);
  return client.run();
}

}  // namespace at
