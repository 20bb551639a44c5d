#pragma once
// Whether the window's own framebuffer (the default one) can take a frame
// copied and drawn straight into it with the same pixels as the offscreen
// frame the renderer falls back to: 8-bit colour written as it stands (no
// sRGB encoding, no multisampling). The window needs no depth buffer: the
// world is drawn into the renderer's own targets.
#include <string>

namespace at::gfx {

// Needs a current context; leaves framebuffer 0 bound. `why` gets the reason
// when the answer is no (a context without a window, a 16-bit colour buffer).
bool windowFramebufferTakesFrames(std::string* why = nullptr);

// Whether the current context is OpenGL ES (the window falls back to it).
bool contextIsGles();

}  // namespace at::gfx
