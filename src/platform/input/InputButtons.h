#pragma once
// Named input buttons: one name for the keys, mouse buttons and pad buttons
// that mean the same action, so that a component configured with "Submit"
// works on the keyboard, the mouse and the game pad alike.
//
//   "Submit"  return, space, pad A
//   "Cancel"  escape, pad B
//   "Fire1"   left mouse button, left ctrl, pad A
//   "Fire2"   right mouse button, left alt, pad B
//   "Jump"    space, pad A
//
// A virtual button of the same name (an on-screen control, VirtualInput)
// counts as well. Names are matched exactly; an unknown name is reported
// once in the log and reads as not pressed. The empty name is never pressed.
#include <string_view>

namespace at {

class Input;
class VirtualInput;

namespace buttons {

bool isKnown(std::string_view name);

// Held this frame.
bool getButton(const Input& in, const VirtualInput& virt, std::string_view name);
// Went down this frame.
bool getButtonDown(const Input& in, const VirtualInput& virt, std::string_view name);

// The same on the current engine's input services.
bool getButton(std::string_view name);
bool getButtonDown(std::string_view name);

}  // namespace buttons
}  // namespace at
