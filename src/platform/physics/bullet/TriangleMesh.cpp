/*
 * Checks triangle data and builds Bullet's collision tree over it. create() is the way in: it
 * refuses bad input before the private constructor flattens the vertices into packed_ and hands
 * Bullet bare pointers to that buffer and to indices_. Those two vectors must therefore keep their
 * storage unchanged for as long as the tree exists.
 */
#include "platform/physics/bullet/TriangleMesh.h"

#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace at::phys {

std::shared_ptr<const TriangleMesh> TriangleMesh::create(std::vector<glm::vec3> vertices,
                                                         std::vector<std::uint32_t> indices) {
  if (indices.empty()) throw std::invalid_argument("triangle mesh has no triangles");
  if (indices.size() % 3 != 0) {
    throw std::invalid_argument(
        fmt::format("triangle mesh index count {} is not a multiple of 3", indices.size()));
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const auto& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      throw std::invalid_argument(fmt::format("triangle mesh vertex {} is not finite", i));
    }
  }
  // Also refuses an empty vertex list, since then even index 0 is out of range.
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      throw std::invalid_argument(fmt::format(
          "triangle mesh index {} (at {}) is out of range for {} vertices", indices[i], i, vertices.size()));
    }
  }
  return std::shared_ptr<const TriangleMesh>(new TriangleMesh(std::move(vertices), std::move(indices)));
}

TriangleMesh::TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
  packed_.reserve(vertices_.size() * 3);
  for (const auto& v : vertices_) {
    packed_.push_back(v.x);
    packed_.push_back(v.y);
    packed_.push_back(v.z);
  }
  // Bullet copies none of this data. The members are destroyed in reverse order, so the tree goes
  // first, then the array, then the buffers they read.
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(indices_.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
  part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
  part.m_numVertices = static_cast<int>(vertices_.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(packed_.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  array_ = std::make_unique<btTriangleIndexVertexArray>();
  array_->addIndexedMesh(part, PHY_INTEGER);
  // The flags ask for quantized bounds and for the tree to be built right here.
  bvh_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
}

// Defined here because the unique_ptr members need the complete Bullet types to delete them.
TriangleMesh::~TriangleMesh() = default;

}  // namespace at::phys
