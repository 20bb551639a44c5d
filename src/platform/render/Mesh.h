#pragma once
// Triangle meshes built from primitives. Every primitive is centred on the
// origin and fits the unit cube (a scale in the world matrix sizes it), with
// unit normals, UVs in 0..1 and triangles wound so that
// cross(b - a, c - a) points out of the surface.
#include "platform/render/Glm.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace at::gfx {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  std::size_t triangleCount() const { return indices.size() / 3; }
  // Appends another mesh moved by `transform` (normals follow the rotation).
  void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
};

enum class Primitive : std::uint8_t {
  Box,       // 1 x 1 x 1
  Cylinder,  // diameter 1 and height 1 along Y
  Cone,      // base diameter 1 at y = -0.5, apex at y = +0.5
  Sphere,    // diameter 1
  Capsule,   // diameter 0.5, height 1 along Y (hemispherical ends)
  Wedge,     // ramp: floor 1 x 1, rising from the -Z edge to height 1 at the +Z edge
  Plane,     // 1 x 1 in XZ, facing +Y
  Quad,      // 1 x 1 in XY, facing -Z
};
inline constexpr int kPrimitiveCount = 8;

std::string_view primitiveName(Primitive p);
// "box", "cylinder", ... (case-insensitive); empty for an unknown name.
std::optional<Primitive> primitiveFromName(std::string_view name);

MeshData buildBox(glm::vec3 size = glm::vec3(1.0f));
MeshData buildCylinder(int segments = 24);
MeshData buildCone(int segments = 24);
MeshData buildSphere(int rings = 12, int segments = 24);
MeshData buildCapsule(int rings = 12, int segments = 24);
MeshData buildWedge();
MeshData buildPlane(int subdivisions = 1);
MeshData buildQuad();
MeshData buildPrimitive(Primitive p);

// Coarser versions of the round primitives (cylinder, cone, sphere, capsule)
// for shapes only a few pixels across, where the full one's many small
// triangles cost the rasteriser without showing: detail 0 is the full
// primitive, each further level goes round in fewer sides.
inline constexpr int kRoundDetails = 4;
inline constexpr int kRoundSides[kRoundDetails] = {24, 16, 12, 8};
bool isRound(Primitive p);
MeshData buildPrimitive(Primitive p, int detail);
// The coarsest detail that draws a round shape of this radius on screen (in
// pixels) within a fifth of a pixel of the true outline, so that a coarser
// one looks the same; 0 (the full primitive) for anything larger.
int roundDetailFor(float radiusPixels);

}  // namespace at::gfx
