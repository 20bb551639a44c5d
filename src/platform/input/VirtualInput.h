#pragma once
// Named virtual buttons and axes, shared by on-screen controls, animation
// events and game code across desktop and phone ("OpenTop", "Jump"...).
//
// Same frame edges as the keyboard (see Input.h): a press or release takes
// effect at the next frame's start; a press and release within one frame
// show as down and up in that frame, with the button no longer held.
// A name that was never pressed reads as not pressed.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/System.h"

namespace at {

class Engine;

class VirtualInput : public System {
 public:
  // The engine's virtual input service; installed on first use.
  static VirtualInput& of(Engine& e);

  void pressButton(const std::string& name);
  void releaseButton(const std::string& name);
  bool getButton(std::string_view name) const;      // held
  bool getButtonDown(std::string_view name) const;  // went down this frame
  bool getButtonUp(std::string_view name) const;    // went up this frame

  // Axes take their value at once (no edges).
  void setAxis(const std::string& name, float value);
  float getAxis(std::string_view name) const;

  SystemOrder order() const override { return SystemOrder::VirtualInput; }
  const char* systemName() const override { return "virtual input"; }
  void beginFrame() override;

 private:
  struct State {
    bool held = false, down = false, up = false;
  };
  std::vector<std::pair<std::string, bool>> pending_;
  std::map<std::string, State, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> axes_;
};

VirtualInput& virtualInput();

}  // namespace at
