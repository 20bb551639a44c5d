#pragma once
// The device the game runs on: internet reachability, web links, quitting,
// keeping the screen awake and the graphics quality level.
//
// Web links: openURL accepts only absolute http:// and https:// addresses
// with a host and without spaces or control characters; anything else
// ("file:", "javascript:", relative text) is refused with a log line. An
// accepted link is recorded (lastUrl / openedUrls) and, when launching is on,
// handed to "xdg-open" as a single argument (fork and exec, no shell).
// Launching is off by default (headless runs and tests); the window client
// turns it on.
//
// The platform family says what kind of device the game runs on, so that a
// hint can name the right input ("CLICK", "TAP" or "PRESS 'A'"). It is the
// build's own (Desktop on Linux); tests may set another.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace at {

enum class PlatformFamily { Desktop, Mobile, Console, Other };

class Device {
 public:
  static Device& current();
  static Device& of(Engine& engine);

  // ---- internet ----
  bool internetReachable() const { return internet_; }
  void setInternetReachable(bool r) { internet_ = r; }

  // ---- web links ----
  // Whether `url` is a link the game may open.
  static bool isWebLink(const std::string& url);
  // Returns whether the link was accepted (and launched when launching is on).
  bool openURL(const std::string& url);
  void setLaunchUrls(bool launch) { launch_ = launch; }
  bool launchUrls() const { return launch_; }
  // The program that opens links ("xdg-open"); tests may point it elsewhere.
  void setUrlOpener(std::string program) { opener_ = std::move(program); }
  const std::string& lastUrl() const { return lastUrl_; }
  const std::vector<std::string>& openedUrls() const { return opened_; }

  // ---- application ----
  // The game asked to quit; the main loop ends after the current frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void clearQuitRequest() { quitRequested_ = false; }

  // Developer shortcuts (--debug-keys): the weather and time-of-day keys.
  // Off for players, whose letters drive and work the buttons.
  bool debugKeys() const { return debugKeys_; }
  void setDebugKeys(bool on) { debugKeys_ = on; }

  // The player must be asked before adverts are chosen for them. A desktop
  // cannot tell which region's rules apply, so the window client asks every
  // player (once: the answer is kept); automated runs leave it off unless a
  // script turns it on.
  bool consentRegion() const { return consentRegion_; }
  void setConsentRegion(bool on) { consentRegion_ = on; }

  // The screen never sleeps while this is set.
  bool keepScreenAwake() const { return keepAwake_; }
  void setKeepScreenAwake(bool k) { keepAwake_ = k; }

  // ---- the window (the window client follows these) ----
  struct WindowSize {
    int width = 1280, height = 720;
    bool operator==(const WindowSize&) const = default;
  };
  bool fullscreen() const { return fullscreen_; }
  WindowSize windowSize() const { return windowSize_; }
  // Asks for fullscreen or a window of a size; the window client applies it.
  void setFullscreen(bool on);
  void setWindowSize(WindowSize size);
  // "1280x720" and back; false for text that is not such a size.
  static std::string windowSizeText(WindowSize size);
  static bool parseWindowSize(const std::string& text, WindowSize& size);
  // The window client tells what the window is now (without asking for a change).
  void noteWindow(bool fullscreen, WindowSize size);
  // True once after a request: the window client then applies fullscreen() and windowSize().
  bool takeWindowRequest();
  // Window sizes the display can show, smallest first (the window client
  // fills it; headless: the usual desktop sizes).
  const std::vector<WindowSize>& windowSizes() const { return windowSizes_; }
  void setWindowSizes(std::vector<WindowSize> sizes) { windowSizes_ = std::move(sizes); }

  // Graphics quality: 0 "Standard" (the window's resolution), 1 "Smooth"
  // (antialiased), 2 "Fast" (a lower resolution for slow machines);
  // out-of-range levels are clamped. The window client draws by it.
  int qualityLevel() const { return quality_; }
  void setQualityLevel(int level);
  static int qualityLevelCount();
  static const char* qualityLevelName(int level);

  // ---- platform ----
  PlatformFamily platformFamily() const { return family_; }
  void setPlatformFamily(PlatformFamily f) { family_ = f; }
  static PlatformFamily buildPlatformFamily();

 private:
  bool launch(const std::string& url);
  bool internet_ = true;
  bool launch_ = false;
  std::string opener_ = "xdg-open";
  std::string lastUrl_;
  std::vector<std::string> opened_;
  bool quitRequested_ = false;
  bool keepAwake_ = false;
  bool debugKeys_ = false;
  bool consentRegion_ = false;
  int quality_ = 0;
  bool fullscreen_ = false;
  WindowSize windowSize_;
  bool windowRequested_ = false;
  std::vector<WindowSize> windowSizes_{{1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}};
  PlatformFamily family_ = buildPlatformFamily();
};

}  // namespace at
