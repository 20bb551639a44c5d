#pragma once
// Triangle data for static mesh colliders (ground, ramps). The collision tree
// is built once per mesh and shared by every collider that uses it.
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace at::phys {

class TriangleMesh {
 public:
  // Throws std::invalid_argument naming the fault (no triangles, an index out
  // of range, an index count that is not a multiple of 3, a non-finite vertex).
  static std::shared_ptr<const TriangleMesh> create(std::vector<glm::vec3> vertices,
                                                    std::vector<std::uint32_t> indices);
  ~TriangleMesh();
  TriangleMesh(const TriangleMesh&) = delete;
  TriangleMesh& operator=(const TriangleMesh&) = delete;

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t triangleCount() const { return indices_.size() / 3; }

  // The unscaled collision tree (backend use).
  btBvhTriangleMeshShape* bvh() const { return bvh_.get(); }

 private:
  TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);

  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<float> packed_;  // xyz per vertex, as Bullet reads it
  std::unique_ptr<btTriangleIndexVertexArray> array_;
  std::unique_ptr<btBvhTriangleMeshShape> bvh_;
};

}  // namespace at::phys
