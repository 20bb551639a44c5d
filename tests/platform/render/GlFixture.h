#pragma once
// A hidden window with a renderer, on a private Xvfb when there is no
// display. Tests using it are skipped on machines with neither.
#include "platform/render/Renderer.h"
#include "support/GlSuite.h"

namespace at::gfx::testing {

class GlTest : public testsupport::GlSuite<320, 240> {
 protected:
  Renderer& renderer() { return *renderer_; }
};

}  // namespace at::gfx::testing
