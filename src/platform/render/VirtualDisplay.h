#pragma once
// A private X server (Xvfb) for machines without a screen, so that the
// render tests, benchmarks and screenshot runs work in CI. Mesa then renders
// in software.
#include <memory>
#include <string>

namespace at::gfx {

class VirtualDisplay {
 public:
  // When DISPLAY (or WAYLAND_DISPLAY) is set nothing is started and the
  // result is an empty display that owns nothing. Otherwise starts Xvfb on a
  // free display number and points DISPLAY at it. Returns null and fills
  // `why` when there is no display and Xvfb cannot be started.
  static std::unique_ptr<VirtualDisplay> ensure(std::string* why = nullptr);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ownsServer() const { return pid_ > 0; }
  const std::string& name() const { return name_; }  // ":N"

 private:
  VirtualDisplay() = default;
  int pid_ = -1;
  std::string name_;
};

}  // namespace at::gfx
