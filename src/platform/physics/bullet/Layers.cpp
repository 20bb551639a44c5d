#include "platform/physics/bullet/Layers.h"

namespace at::phys {

LayerNames::LayerNames() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int LayerNames::layerOf(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string_view LayerNames::nameOf(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return {};
  return names_[static_cast<std::size_t>(layer)];
}

bool LayerNames::setName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) return false;
  names_[static_cast<std::size_t>(layer)] = std::move(name);
  return true;
}

LayerNames& layerNames() {
  static LayerNames table;
  return table;
}

bool CollisionMatrix::set(int a, int b, bool collide) {
  if (!inRange(a) || !inRange(b)) return false;
  auto& ra = rows_[static_cast<std::size_t>(a)];
  auto& rb = rows_[static_cast<std::size_t>(b)];
  if (collide) {
    ra |= layerBit(b);
    rb |= layerBit(a);
  } else {
    ra &= ~layerBit(b);
    rb &= ~layerBit(a);
  }
  return true;
}

}  // namespace at::phys
