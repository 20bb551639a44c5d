#pragma once
// Physics layers: 32 numbered layers (their names are the engine's) and the
// matrix that says which layers collide. Layer 2 is the one default ray casts
// pass over.
#include <array>
#include <cstdint>

namespace at::phys {

inline constexpr int kLayerCount = 32;
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

inline constexpr LayerMask layerBit(int layer) {
  return (layer >= 0 && layer < kLayerCount) ? (1u << layer) : 0u;
}

// Symmetric: setting (a, b) also sets (b, a). Everything collides at first.
class CollisionMatrix {
 public:
  CollisionMatrix() { rows_.fill(kAllLayers); }

  bool collides(int a, int b) const {
    return inRange(a) && inRange(b) && (rows_[static_cast<std::size_t>(a)] & layerBit(b)) != 0;
  }
  // Layers that layer a collides with.
  LayerMask row(int a) const { return inRange(a) ? rows_[static_cast<std::size_t>(a)] : 0u; }
  // False for an out-of-range layer.
  bool set(int a, int b, bool collide);

 private:
  static bool inRange(int l) { return l >= 0 && l < kLayerCount; }
  std::array<LayerMask, kLayerCount> rows_;
};

}  // namespace at::phys
