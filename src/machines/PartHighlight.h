#pragma once
// The part highlight of the machines with hold buttons: while a button is
// held, the part it moves is drawn with the machine's highlight material
// (an outline shader wearing the part's own texture), and the part's own
// material is kept aside until the button is released.
//
// Each machine keeps its own slots (the saved material, the held button, the
// lists of highlighted and released buttons) under its own field names and
// maps its buttons to parts; these helpers do the material work.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/looks/Material.h"

namespace at::highlight {

// The outline width the highlight material is given when a machine is created.
inline constexpr float kOutline = 0.05f;

// Keeps the first part's material in `saved`, gives `glow` that material's
// main texture and every part `glow`. No parts: nothing changes.
void apply(const std::vector<GameObject*>& parts, MaterialRef& saved, const MaterialRef& glow);
// Gives every part `saved` back.
void restore(const std::vector<GameObject*>& parts, const MaterialRef& saved);
// Adds `button` to the list of released buttons unless it is there already.
void rememberRelease(std::vector<int>& released, int button);

}  // namespace at::highlight
