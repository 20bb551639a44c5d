/*
 * Answers questions about the device and carries out requests to it: opening web links, and
 * choosing the window mode, window size and drawing quality. A link is checked, recorded and then,
 * if launching is on, handed to an outside program through two forks. The window setters store the
 * wish and raise a flag that takeWindowRequest() reads and clears, while noteWindow() stores the
 * window's state without raising it. Quality levels are indexes into a fixed name table and are
 * clamped to it.
 */
#include "platform/misc/Device.h"

#include <string>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace at {

Device& Device::current() { return of(Engine::current()); }

Device& Device::of(Engine& engine) {
  if (auto* d = engine.service<Device>()) return *d;
  auto d = std::make_shared<Device>();
  engine.setService<Device>(d);
  return *d;
}

// Decided at build time. The mobile test comes first because Android builds define __linux__ as
// well.
PlatformFamily Device::buildPlatformFamily() {
#if defined(__ANDROID__) || defined(AT_PLATFORM_IOS)
  return PlatformFamily::Mobile;
#elif defined(__linux__) || defined(_WIN32) || defined(__APPLE__)
  return PlatformFamily::Desktop;
#else
  return PlatformFamily::Other;
#endif
}

bool Device::isWebLink(const std::string& url) {
  for (char ch : url)
    if (const auto c = static_cast<unsigned char>(ch); c <= 0x20 || c == 0x7f)
      return false;  // spaces and control characters never belong in a link
  std::string lower(url.size(), ' ');
  std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  size_t rest;
  // Only the scheme is matched in lower case; the copy has the same length, so rest also fits the
  // original url.
  if (lower.rfind("http://", 0) == 0)
    rest = 7;
  else if (lower.rfind("https://", 0) == 0)
    rest = 8;
  else
    return false;
  size_t endOfAuthority = url.find_first_of("/?#", rest);
  std::string authority =
      url.substr(rest, endOfAuthority == std::string::npos ? std::string::npos : endOfAuthority - rest);
  // What stands before the last @ is user info, not host: "user@host:80" leaves "host".
  size_t at = authority.rfind('@');
  std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
  // Cuts off the port, so ":80" alone leaves no host and is refused. A bracketed IPv6 address has
  // colons of its own and is kept whole.
  if (!host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
  return !host.empty();
}

namespace {
// The link as it may be written into a log line: control characters shown as \xNN.
std::string printable(const std::string& s) {
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f)
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  return out;
}
}  // namespace

bool Device::openURL(const std::string& url) {
  if (!isWebLink(url)) {
    log::error("refused to open \"{}\": only http and https links are opened", printable(url));
    return false;
  }
  // Recorded before launching, and also with launching off. True means that the link was accepted;
  // a failed launch is only logged.
  lastUrl_ = url;
  opened_.push_back(url);
  if (launch_ && !launch(url)) log::error("could not open \"{}\" with {}", url, opener_);
  return true;
}

bool Device::launch(const std::string& url) {
  // Prepared before fork: the child only execs (no allocation after fork).
  std::string program = opener_;
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // Fork again so the opener is adopted by init and never left a zombie.
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(argv[0], argv);
      // _exit skips the exit handlers and stream buffers copied from the parent, which would
      // otherwise run or be written twice.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the first child is collected. That
  // child ends at once, so the opener's own running time isn't waited for.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Tells whether the second fork worked, not whether the opener could be started.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {
// The ways the window client can draw the world (see gfx::RenderQuality).
const char* const kQualityNames[] = {"Standard", "Smooth", "Fast"};
}  // namespace

int Device::qualityLevelCount() { return static_cast<int>(std::size(kQualityNames)); }

const char* Device::qualityLevelName(int level) {
  // Out-of-range levels take the nearest name: -1 gives "Standard" and 7 gives "Fast".
  return kQualityNames[std::clamp(level, 0, qualityLevelCount() - 1)];
}

void Device::setFullscreen(bool on) {
  fullscreen_ = on;
  windowRequested_ = true;
}

void Device::setWindowSize(WindowSize size) {
  windowSize_ = size;
  windowRequested_ = true;
}

std::string Device::windowSizeText(WindowSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Reads text such as "1280x720", the form windowSizeText() writes. Signs, spaces and a second x
// fail the digit test, and size is left untouched on failure.
bool Device::parseWindowSize(const std::string& text, WindowSize& size) {
  const auto x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  int w = 0, h = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == x) continue;
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    int& v = i < x ? w : h;
    // Checked before the multiplication, so v stays at or below 1000009 and a long row of digits
    // can't overflow the int.
    if (v > 100000) return false;
    v = v * 10 + (c - '0');
  }
  // A window the game can be played in, no bigger than any display.
  if (w < 640 || h < 360 || w > 16384 || h > 16384) return false;
  size = {w, h};
  return true;
}

void Device::noteWindow(bool fullscreen, WindowSize size) {
  fullscreen_ = fullscreen;
  windowSize_ = size;
}

bool Device::takeWindowRequest() {
  // Several changes between two calls are reported as one request.
  const bool asked = windowRequested_;
  windowRequested_ = false;
  return asked;
}

void Device::setQualityLevel(int level) { quality_ = std::clamp(level, 0, qualityLevelCount() - 1); }

}  // namespace at
