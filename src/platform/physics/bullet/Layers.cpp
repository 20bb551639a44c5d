/*
 * Writes each layer pair into both rows so the matrix stays symmetric; an index out of range
 * changes nothing.
 */
#include "platform/physics/bullet/Layers.h"

namespace at::phys {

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
