#pragma once
// The game's application icon (desktop entry, menus, docks): an army truck
// with a car on each deck of its trailer, under the army star, drawn here
// rather than kept as a file, so that every size is sharp.
#include "platform/render/Image.h"

namespace at::install {

// The icon at `size` x `size` pixels (8 to 1024), edges smoothed.
gfx::Image drawAppIcon(int size);

}  // namespace at::install
