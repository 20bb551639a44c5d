/*
 * Checks the mesh builders on their vertex and index data alone, with no window or renderer. One
 * list of shapes, the named primitives plus a few odd tessellations and the coarser round levels,
 * feeds the tests for well-formed data and outward winding. The other tests build just the shapes
 * they need to pin bounds, detail levels, the wedge's slope, merging under a transform and name
 * lookup. They share no state here, so they can run in any order.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace at::gfx {
namespace {

struct MeshCase {
  // Not owned: the text must outlive the case and end in a null, since the trace prints it as a C
  // string.
  const char* name;
  MeshData mesh;
};

std::vector<MeshCase> allPrimitives() {
  std::vector<MeshCase> out;
  for (int i = 0; i < kPrimitiveCount; ++i) {
    const auto p = static_cast<Primitive>(i);
    out.push_back({primitiveName(p).data(), buildPrimitive(p)});
  }
  out.push_back({"coarse sphere", buildSphere(2, 3)});
  out.push_back({"odd-ring capsule", buildCapsule(5, 7)});
  out.push_back({"subdivided plane", buildPlane(7)});
  out.push_back({"stretched box", buildBox({3, 0.5f, 9})});
  // Levels start at 1 because the first loop has already added each shape at full detail.
  for (int i = 0; i < kPrimitiveCount; ++i)
    for (int d = 1; d < kRoundDetails; ++d)
      if (isRound(static_cast<Primitive>(i)))
        out.push_back({"coarser round primitive", buildPrimitive(static_cast<Primitive>(i), d)});
  return out;
}

TEST(MeshBuilder, EveryPrimitiveIsWellFormed) {
  for (const MeshCase& c : allPrimitives()) {
    SCOPED_TRACE(c.name);
    const MeshData& m = c.mesh;
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_GT(m.triangleCount(), 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const Vertex& v : m.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      EXPECT_GE(v.uv.x, -1e-6f);
      EXPECT_LE(v.uv.x, 1.0f + 1e-6f);
      EXPECT_GE(v.uv.y, -1e-6f);
      EXPECT_LE(v.uv.y, 1.0f + 1e-6f);
    }
  }
}

// The renderer culls by winding: every triangle's geometric normal must agree
// with the normals of its corners, and no triangle may be degenerate.
TEST(MeshBuilder, TrianglesWindOutwards) {
  for (const MeshCase& c : allPrimitives()) {
    SCOPED_TRACE(c.name);
    const MeshData& m = c.mesh;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                   &d = m.vertices[m.indices[t + 2]];
      // Twice the triangle's area in length, so a sliver or a repeated corner comes out near zero
      // and has no direction to compare.
      const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
      const glm::vec3 avg = a.normal + b.normal + d.normal;
      EXPECT_GT(glm::dot(face, avg), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
  }
}

TEST(MeshBuilder, PrimitivesFitTheUnitCube) {
  struct Extent {
    Primitive p;
    glm::vec3 size;
  };
  // Full extents, not half. The rows are written by hand, so a new primitive is covered only once
  // it gets one.
  const Extent cases[] = {
      {Primitive::Box, {1, 1, 1}},    {Primitive::Cylinder, {1, 1, 1}},      {Primitive::Cone, {1, 1, 1}},
      {Primitive::Sphere, {1, 1, 1}}, {Primitive::Capsule, {0.5f, 1, 0.5f}}, {Primitive::Wedge, {1, 1, 1}},
      {Primitive::Plane, {1, 0, 1}},  {Primitive::Quad, {1, 1, 0}},
  };
  for (const Extent& e : cases) {
    SCOPED_TRACE(primitiveName(e.p));
    const MeshData m = buildPrimitive(e.p);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(hi[k] - lo[k], e.size[k], 1e-3f) << "axis " << k;
      // The sum is twice the centre: a span of -0.5 to 0.5 gives size 1 and sum 0.
      EXPECT_NEAR(hi[k] + lo[k], 0.0f, 1e-3f) << "axis " << k << " off centre";
    }
  }
}

// Small round shapes are drawn with fewer sides: each coarser level has fewer
// triangles in the same bounds, and only shapes small enough that the outline
// stays within a fifth of a pixel get one.
TEST(MeshBuilder, RoundShapesGetFewerSidesOnlyWhenTheyAreSmallOnScreen) {
  for (Primitive p : {Primitive::Cylinder, Primitive::Cone, Primitive::Sphere, Primitive::Capsule}) {
    SCOPED_TRACE(primitiveName(p));
    const MeshData full = buildPrimitive(p);
    std::size_t before = full.triangleCount();
    for (int d = 1; d < kRoundDetails; ++d) {
      const MeshData m = buildPrimitive(p, d);
      EXPECT_LT(m.triangleCount(), before) << "detail " << d;
      before = m.triangleCount();
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (const Vertex& v : m.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
      EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-5f);
      // Fewer sides must still reach both ends of x. A triangle of radius 0.5 with a corner on the
      // x axis spans only 0.5 to -0.25, a width of 0.75.
      EXPECT_NEAR(hi.x - lo.x, p == Primitive::Capsule ? 0.5f : 1.0f, 1e-5f);
    }
  }
  EXPECT_EQ(buildPrimitive(Primitive::Box, 2).triangleCount(),
            buildPrimitive(Primitive::Box).triangleCount());
  struct Case {
    float radiusPixels;
    int detail;
  };
  // Pairs of radii bracket each switch of level. A polygon of n sides falls short of its circle by
  // r * (1 - cos(pi / n)): with 8 sides that reaches 0.2 px at r = 2.63, between 2.5 and 2.7.
  // Negative radii take the coarsest level, NaN and infinity the full one.
  const Case cases[] = {{0, 3},     {0.5f, 3},  {2.5f, 3}, {2.7f, 2}, {5.8f, 2},          {6.0f, 1},
                        {10.2f, 1}, {10.5f, 0}, {500, 0},  {-1, 3},   {std::nanf(""), 0}, {INFINITY, 0}};
  for (const Case& c : cases) EXPECT_EQ(roundDetailFor(c.radiusPixels), c.detail) << c.radiusPixels << " px";
}

TEST(MeshBuilder, WedgeSlopeRisesTowardsPlusZ) {
  const MeshData m = buildWedge();
  for (const Vertex& v : m.vertices) {
    // The solid lies under the plane y = z: nothing above the slope.
    EXPECT_LE(v.position.y, v.position.z + 1e-5f);
  }
}

TEST(MeshBuilder, AppendMovesPositionsAndKeepsWindingWhenMirrored) {
  MeshData merged;
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {5, 0, 0});
  // The negative x scale turns triangles inside out unless append reverses their corner order, and
  // the y scale of 2 changes the length of normals that are not normalised again.
  const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), {-1, 2, 1});
  merged.append(buildBox(), moved);
  merged.append(buildBox(), mirrored);
  // Two boxes of 24 vertices: four per face, so that each face keeps its own flat normal.
  ASSERT_EQ(merged.vertices.size(), 48u);
  EXPECT_NEAR(merged.vertices[0].position.x, 5.5f, 1e-5f);
  for (std::size_t t = 0; t < merged.indices.size(); t += 3) {
    const Vertex &a = merged.vertices[merged.indices[t]], &b = merged.vertices[merged.indices[t + 1]],
                 &c = merged.vertices[merged.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    EXPECT_GT(glm::dot(face, a.normal), 0.0f) << "triangle " << t / 3;
    EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-5f);
  }
}

TEST(MeshBuilder, NamesRoundTrip) {
  for (int i = 0; i < kPrimitiveCount; ++i) {
    const auto p = static_cast<Primitive>(i);
    EXPECT_EQ(primitiveFromName(primitiveName(p)), p);
  }
  // The round trip would still pass if a name were changed, so one spelling is pinned here.
  EXPECT_EQ(primitiveFromName("Cylinder"), Primitive::Cylinder);
  EXPECT_FALSE(primitiveFromName("teapot").has_value());
  EXPECT_FALSE(primitiveFromName("").has_value());
}

}  // namespace
}  // namespace at::gfx
