/*
 * Generates the vertices and triangle indices of the primitive shapes, centred on the origin and,
 * by their fixed sizes, one unit across. Flat faces come from addQuad and addCap, while round
 * sides are lists of rows that addLathe sweeps around the Y axis. Triangles run counter-clockwise
 * seen from outside, and MeshData::append keeps that true when it merges a transformed mesh. For
 * round shapes, roundDetailFor turns a size on screen into a detail level that buildPrimitive
 * turns into a side count.
 */
#include "platform/render/Mesh.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace at::gfx {

namespace {

// Indexed by the value of Primitive, so the order here must match the enum.
constexpr std::array<std::string_view, kPrimitiveCount> kNames = {"box",     "cylinder", "cone",  "sphere",
                                                                  "capsule", "wedge",    "plane", "quad"};

// A quad centred on `centre` spanned by `u` and `v` (full edge vectors);
// cross(u, v) is its outward normal.
void addQuad(MeshData& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
  const glm::vec3 n = glm::normalize(glm::cross(u, v));
  // Indices count from the vertices already in the mesh, which lets several faces share one
  // MeshData.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({centre - 0.5f * u - 0.5f * v, n, {0.0f, 0.0f}});
  m.vertices.push_back({centre + 0.5f * u - 0.5f * v, n, {1.0f, 0.0f}});
  m.vertices.push_back({centre + 0.5f * u + 0.5f * v, n, {1.0f, 1.0f}});
  m.vertices.push_back({centre - 0.5f * u + 0.5f * v, n, {0.0f, 1.0f}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A flat disc of radius 0.5 at height y, facing +Y (up) or -Y.
void addCap(MeshData& m, float y, bool up, int segments) {
  const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
  // The ring has segments + 1 vertices, the last on top of the first, so the triangles below never
  // need to wrap their index.
  for (int i = 0; i <= segments; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    const float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
    m.vertices.push_back({{x, y, z}, n, {0.5f + x, 0.5f + z}});
  }
  for (int i = 0; i < segments; ++i) {
    const std::uint32_t r0 = centre + 1 + static_cast<std::uint32_t>(i), r1 = r0 + 1;
    // Growing angles run from +X to +Z, which is clockwise seen from above; the upward cap
    // therefore takes its ring vertices in reverse.
    if (up)
      m.indices.insert(m.indices.end(), {centre, r1, r0});
    else
      m.indices.insert(m.indices.end(), {centre, r0, r1});
  }
}

// Rows of vertices around the Y axis, joined into bands from the top row down.
// Each row is (height, ring radius, normal y, normal radial part).
struct Row {
  float y, radius, ny, nr;
};

// Needs at least two rows, since v divides by their count less one. Each row repeats its first
// vertex at the end, so that u can reach 1 at the seam instead of jumping back to 0.
void addLathe(MeshData& m, const std::vector<Row>& rows, int segments) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const float v = 1.0f - static_cast<float>(r) / static_cast<float>(rows.size() - 1);
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a), sn = std::sin(a);
      // Rows may give a normal of any length but zero, as it is normalized here.
      const glm::vec3 n = glm::normalize(glm::vec3(row.nr * c, row.ny, row.nr * sn));
      m.vertices.push_back({{row.radius * c, row.y, row.radius * sn},
                            n,
                            {static_cast<float>(s) / static_cast<float>(segments), v}});
    }
  }
  for (std::uint32_t r = 0; r + 1 < rows.size(); ++r) {
    // At a pole the whole row lies on one point, so one triangle of each quad would have no area
    // and is left out. The pole still has a vertex for each segment, each with its own normal and
    // u.
    const bool topPole = rows[r].radius <= 0.0f;
    const bool bottomPole = rows[r + 1].radius <= 0.0f;
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = base + r * stride + s, b = a + 1;  // upper row
      const std::uint32_t c = a + stride, d = c + 1;             // lower row
      if (!bottomPole) m.indices.insert(m.indices.end(), {c, a, d});
      if (!topPole) m.indices.insert(m.indices.end(), {d, a, b});
    }
  }
}

}  // namespace

void MeshData::append(const MeshData& other, const glm::mat4& transform) {
  // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
  // turns the normal (1, 1, 0) into (0.5, 1, 0) before normalizing. The 3x3 part must be
  // invertible.
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  // Taken before the vertices are added, because the other mesh's indices start at 0 and have to
  // be shifted past the ones already here.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (const Vertex& v : other.vertices) {
    vertices.push_back(
        {glm::vec3(transform * glm::vec4(v.position, 1.0f)), glm::normalize(normalMatrix * v.normal), v.uv});
  }
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    // A mirroring transform turns the winding inside out; swap to keep it outward.
    const std::uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
    if (mirrored)
      indices.insert(indices.end(), {base + a, base + c, base + b});
    else
      indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

std::string_view primitiveName(Primitive p) { return kNames[static_cast<std::size_t>(p)]; }

// Ignores case but needs the whole name: "Box" matches, "bo" gives nullopt.
std::optional<Primitive> primitiveFromName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // The position in kNames is the enum value, the reverse of primitiveName.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == lower) return static_cast<Primitive>(i);
  return std::nullopt;
}

MeshData buildBox(glm::vec3 size) {
  MeshData m;
  const glm::vec3 h = 0.5f * size;
  const glm::vec3 X(size.x, 0, 0), Y(0, size.y, 0), Z(0, 0, size.z);
  // In each call the cross product of the two edges points out of the box, which sets both normal
  // and winding; swapping the edges would turn that face inside out.
  addQuad(m, {h.x, 0, 0}, -Z, Y);   // +X
  addQuad(m, {-h.x, 0, 0}, Z, Y);   // -X
  addQuad(m, {0, 0, h.z}, X, Y);    // +Z
  addQuad(m, {0, 0, -h.z}, -X, Y);  // -Z
  addQuad(m, {0, h.y, 0}, X, -Z);   // +Y
  addQuad(m, {0, -h.y, 0}, X, Z);   // -Y
  return m;
}

MeshData buildCylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  // Side rows have purely radial normals, and the caps bring their own rim vertices, so the edge
  // between them stays sharp.
  addLathe(m, {{0.5f, 0.5f, 0.0f, 1.0f}, {-0.5f, 0.5f, 0.0f, 1.0f}}, segments);
  addCap(m, 0.5f, true, segments);
  addCap(m, -0.5f, false, segments);
  return m;
}

MeshData buildCone(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  // Side normal of a cone of height 1 and radius 0.5: (1, 0.5) in (radial, y).
  addLathe(m, {{0.5f, 0.0f, 0.5f, 1.0f}, {-0.5f, 0.5f, 0.5f, 1.0f}}, segments);
  addCap(m, -0.5f, false, segments);
  return m;
}

MeshData buildSphere(int rings, int segments) {
  // Two rings are the least that give a body: top pole, equator, bottom pole.
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  std::vector<Row> rows;
  for (int r = 0; r <= rings; ++r) {
    const float t = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
    // The sine of a float pi is not exactly 0, so the pole radii are set outright for the pole
    // test in addLathe.
    const float radius = r == 0 || r == rings ? 0.0f : 0.5f * std::sin(t);
    rows.push_back({0.5f * std::cos(t), radius, std::cos(t), std::sin(t)});
  }
  MeshData m;
  addLathe(m, rows, segments);
  return m;
}

// Two half spheres of radius 0.25 moved apart by 0.25 each way, for a total height of 1.
MeshData buildCapsule(int rings, int segments) {
  rings = std::max(rings + (rings & 1), 2);  // even, so the equator is a row
  segments = std::max(segments, 3);
  constexpr float kRadius = 0.25f, kHalfBody = 0.25f;
  std::vector<Row> rows;
  for (int r = 0; r <= rings; ++r) {
    const float t = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
    const float radius = r == 0 || r == rings ? 0.0f : kRadius * std::sin(t);
    const float y = kRadius * std::cos(t);
    // The equator row satisfies both tests and is added twice, at y 0.25 and -0.25; the band
    // between the copies is the straight body. With 6 rings that makes 8 rows.
    if (r <= rings / 2) rows.push_back({y + kHalfBody, radius, std::cos(t), std::sin(t)});
    if (r >= rings / 2) rows.push_back({y - kHalfBody, radius, std::cos(t), std::sin(t)});
  }
  MeshData m;
  addLathe(m, rows, segments);
  return m;
}

MeshData buildWedge() {
  MeshData m;
  addQuad(m, {0, -0.5f, 0}, {1, 0, 0}, {0, 0, 1});  // floor, facing -Y
  addQuad(m, {0, 0, 0.5f}, {1, 0, 0}, {0, 1, 0});   // back wall, facing +Z
  addQuad(m, {0, 0, 0}, {-1, 0, 0}, {0, 1, 1});     // slope, facing up and towards -Z
  // Triangular sides.
  const glm::vec3 lowFront(0, -0.5f, -0.5f), lowBack(0, -0.5f, 0.5f), highBack(0, 0.5f, 0.5f);
  // The same three corners serve both sides. Seen from -X their order is the outward one, so the
  // +X side swaps the last two indices.
  for (float side : {0.5f, -0.5f}) {
    const glm::vec3 n(side > 0 ? 1.0f : -1.0f, 0, 0);
    const glm::vec3 dx(side, 0, 0);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({lowFront + dx, n, {0, 0}});
    m.vertices.push_back({lowBack + dx, n, {1, 0}});
    m.vertices.push_back({highBack + dx, n, {1, 1}});
    if (side > 0)
      m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
    else
      m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  return m;
}

// A grid facing +Y with shared vertices: 4 subdivisions give 25 vertices and 32 triangles. Values
// below 1 count as 1.
MeshData buildPlane(int subdivisions) {
  const int n = std::max(subdivisions, 1);
  const auto stride = static_cast<std::uint32_t>(n + 1);
  MeshData m;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n);
      const float v = static_cast<float>(j) / static_cast<float>(n);
      m.vertices.push_back({{u - 0.5f, 0.0f, v - 0.5f}, {0, 1, 0}, {u, v}});
    }
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
      // Corners d and c lie on row j, a and b on the next row towards +Z; a, b, c, d runs
      // counter-clockwise seen from above.
      const std::uint32_t d = j * stride + i, c = d + 1, a = d + stride, b = a + 1;
      m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
  }
  return m;
}

MeshData buildQuad() {
  MeshData m;
  // Faces -Z. The first edge runs towards -X so that u grows to the right for a viewer in front of
  // it.
  addQuad(m, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0});
  return m;
}

bool isRound(Primitive p) {
  return p == Primitive::Cylinder || p == Primitive::Cone || p == Primitive::Sphere ||
         p == Primitive::Capsule;
}

MeshData buildPrimitive(Primitive p, int detail) {
  // Level 0, a level out of range and the flat shapes get the default build, so kRoundSides is
  // read only with a valid index.
  if (detail <= 0 || detail >= kRoundDetails || !isRound(p)) return buildPrimitive(p);
  const int sides = kRoundSides[detail];
  switch (p) {
    case Primitive::Cylinder:
      return buildCylinder(sides);
    case Primitive::Cone:
      return buildCone(sides);
    case Primitive::Sphere:
      // Half as many rings as sides gives equal angular steps both ways: 16 sides and 8 rings are
      // both 22.5 degrees apart.
      return buildSphere(sides / 2, sides);
    default:
      // Only the capsule can arrive here, as isRound has turned the other shapes away.
      return buildCapsule(sides / 2, sides);
  }
}

// Tries the highest level first and takes the first one that strays at most 0.2 pixels. With 16
// sides, a radius of 10 strays about 0.19 and passes, while 11 strays about 0.21 and does not.
// When none passes, level 0 is the answer.
int roundDetailFor(float radiusPixels) {
  // A circle of radius r drawn with n sides strays r (1 - cos(pi / n)) from it.
  constexpr float kTolerance = 0.2f;
  for (int d = kRoundDetails - 1; d > 0; --d) {
    const float stray =
        radiusPixels * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(kRoundSides[d])));
    if (stray <= kTolerance) return d;
  }
  return 0;
}

MeshData buildPrimitive(Primitive p) {
  switch (p) {
    case Primitive::Box:
      return buildBox();
    case Primitive::Cylinder:
      return buildCylinder();
    case Primitive::Cone:
      return buildCone();
    case Primitive::Sphere:
      return buildSphere();
    case Primitive::Capsule:
      return buildCapsule();
    case Primitive::Wedge:
      return buildWedge();
    case Primitive::Plane:
      return buildPlane(1);
    case Primitive::Quad:
      return buildQuad();
  }
  // Reached only by a value outside the cases above, such as a bad cast; it yields a box instead
  // of an empty mesh.
  return buildBox();
}

}  // namespace at::gfx
