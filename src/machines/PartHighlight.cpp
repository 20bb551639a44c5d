/*
 * Swaps the material on a set of parts and later puts the old one back. The caller keeps the saved
 * material between the two calls.
 */
#include "machines/PartHighlight.h"

#include <algorithm>

#include "platform/looks/Renderer.h"

namespace at::highlight {

void apply(const std::vector<GameObject*>& parts, MaterialRef& saved, const MaterialRef& glow) {
  bool first = true;
  for (GameObject* part : parts) {
    auto* r = part ? part->getComponent<Renderer>() : nullptr;
    if (!r) continue;
    // One material is saved per call, and restore hands it to each part, so parts passed together
    // need to share it.
    if (first) {
      saved = r->sharedMaterial();
      if (glow && saved) glow->setMainTexture(saved->mainTexture());
      first = false;
    }
    r->setSharedMaterial(glow);
  }
}

void restore(const std::vector<GameObject*>& parts, const MaterialRef& saved) {
  for (GameObject* part : parts)
    if (auto* r = part ? part->getComponent<Renderer>() : nullptr) r->setSharedMaterial(saved);
}

void rememberRelease(std::vector<int>& released, int button) {
  if (std::find(released.begin(), released.end(), button) == released.end()) released.push_back(button);
}

}  // namespace at::highlight
