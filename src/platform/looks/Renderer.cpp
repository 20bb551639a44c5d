/*
 * Holds the material slots of a drawn object and works out where its shape or line lies in the
 * world. Each slot has a flag in owned_ that tells whether its material is this renderer's own
 * copy; materialAt() makes that copy on first use, and assigning a material clears the flag. The
 * drawn-material readers go through drawnMaterial(), which makes no copy. The mesh part builds a
 * matrix from transform, centre, rotation and size, and its bounds come from that same matrix.
 */
#include "platform/looks/Renderer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(Renderer)
AT_REGISTER(MeshRenderer)
AT_REGISTER(LineRenderer)

void Renderer::describe(Type<Renderer>& t) {
  t.property("materials", &Renderer::sharedMaterialsValue, &Renderer::setSharedMaterials)
      .op("material", &Renderer::drawnMaterialProperties)
      .op("materialProperties", &Renderer::drawnMaterialsProperties);
}

Value Renderer::drawnMaterialProperties() const {
  MaterialRef m = drawnMaterial(0);
  return m ? m->properties() : Value::null();
}

// A list keeps its slot numbers: an empty slot gives a null entry instead of being left out.
Value Renderer::drawnMaterialsProperties() const {
  std::vector<Value> slots;
  for (size_t i = 0; i < materials_.size(); ++i) {
    MaterialRef m = drawnMaterial(i);
    slots.push_back(m ? m->properties() : Value::null());
  }
  return Value::list(std::move(slots));
}

MaterialRef Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::setSharedMaterial(const MaterialRef& m) {
  if (materials_.empty()) {
    materials_.push_back(m);
    // owned_ must stay as long as materials_, since materialAt() indexes both with the same slot.
    owned_.push_back(false);
  } else {
    materials_[0] = m;
    // Without this, material() would take the newly assigned shared asset for a private copy and
    // hand it out to be changed.
    owned_[0] = false;
  }
}

void Renderer::setSharedMaterials(const std::vector<MaterialRef>& m) {
  materials_ = m;
  owned_.assign(materials_.size(), false);
}

MaterialRef Renderer::materialAt(size_t slot) {
  if (slot >= materials_.size()) return nullptr;
  // Copies once; later calls return the same copy, so earlier changes to it stay.
  if (!owned_[slot]) {
    // An empty slot gets a copy of the default material, as a renderer with
    // no material is still drawn with it.
    MaterialRef source = materials_[slot];
    if (!source) source = MaterialLibrary::current().get("Default");
    materials_[slot] = source->clone();
    owned_[slot] = true;
  }
  return materials_[slot];
}

MaterialRef Renderer::material() {
  // Makes an empty slot 0 first, so that materialAt() has a place to store the copy. From then on
  // the renderer has one slot.
  if (materials_.empty()) {
    materials_.push_back(nullptr);
    owned_.push_back(false);
  }
  return materialAt(0);
}

std::vector<MaterialRef> Renderer::materials() {
  std::vector<MaterialRef> out;
  for (size_t i = 0; i < materials_.size(); ++i) out.push_back(materialAt(i));
  return out;
}

MaterialRef Renderer::drawnMaterial(size_t slot) const {
  if (slot < materials_.size() && materials_[slot]) return materials_[slot];
  // The fallback covers only a renderer with no slots at all; a slot that exists but is empty
  // gives null. Without a running engine there is no library to ask, so that gives null too.
  if (slot == 0 && materials_.empty()) {
    if (Engine* e = Engine::currentOrNull()) return MaterialLibrary::of(*e).get("Default");
  }
  return nullptr;
}

// ---- MeshRenderer ----

void MeshRenderer::describe(Type<MeshRenderer>& t) {
  t.field("shape", &MeshRenderer::shape)
      .field("size", &MeshRenderer::size)
      .range(0, 1e5)  // nothing negative, nothing larger than a map
      .field("center", &MeshRenderer::center)
      .field("rotation", &MeshRenderer::rotation)
      .field("castShadows", &MeshRenderer::castShadows);
}

Mat4 MeshRenderer::shapeMatrix() const {
  Mat4 m = transform().localToWorld();
  m = glm::translate(m, center);
  // The cache starts with zero rotation and the identity matrix, which agree, so an unturned shape
  // never computes a rotation.
  if (rotation != matrixRotation_) {
    matrixRotation_ = rotation;
    rotationMatrix_ = glm::mat4_cast(quatFromEuler(rotation));
  }
  m = m * rotationMatrix_;
  // Points are scaled first, then turned, moved by the centre and taken to the world, so size
  // follows the shape's own axes.
  return glm::scale(m, size);
}

void MeshRenderer::worldBounds(Vec3& min, Vec3& max) const {
  Mat4 m = shapeMatrix();
  // Starts inside out, so the first corner sets both ends.
  min = Vec3(1e30f);
  max = Vec3(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the sides of the unit cube: i = 5 gives (0.5, -0.5, 0.5). For a
    // round shape the box around these corners can be larger than the shape.
    Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    Vec3 w = Vec3(m * Vec4(corner, 1));
    min = glm::min(min, w);
    max = glm::max(max, w);
  }
}

// ---- LineRenderer ----

void LineRenderer::describe(Type<LineRenderer>& t) {
  t.field("points", &LineRenderer::points)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth)
      .field("startColor", &LineRenderer::startColor)
      .field("endColor", &LineRenderer::endColor)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("loop", &LineRenderer::loop)
      .op("setWidth", &LineRenderer::setWidth)
      .op("setColor", &LineRenderer::setColor);
}

// Shrinking drops points from the end, growing adds points at the origin, and a negative count
// empties the line.
void LineRenderer::setPositionCount(int n) { points.resize(static_cast<size_t>(std::max(0, n)), Vec3(0)); }

Vec3 LineRenderer::getPosition(int i) const {
  if (i < 0 || i >= positionCount()) return Vec3(0);
  return points[static_cast<size_t>(i)];
}

void LineRenderer::setPosition(int i, const Vec3& p) {
  if (i < 0 || i >= positionCount()) {
    log::error("line renderer on {}: point {} is outside its {} points", gameObject().path(), i,
               positionCount());
    return;
  }
  points[static_cast<size_t>(i)] = p;
}

std::vector<Vec3> LineRenderer::worldPoints() const {
  if (useWorldSpace) return points;
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (auto& p : points) out.push_back(transform().transformPoint(p));
  return out;
}

}  // namespace at
