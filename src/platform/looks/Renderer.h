#pragma once
// What draws an object: a list of material slots and an enabled flag (the
// component's own). MeshRenderer and LineRenderer derive from it, so game code
// that only changes materials or colours asks for a Renderer.
//
// Shared versus instance: sharedMaterial() is the slot's asset as assigned
// (shared with every renderer that uses it); material() first replaces the
// slot with this renderer's own copy of it and returns the copy, so changes
// through material() touch this renderer only. Assigning a material to a slot
// (setMaterial / setSharedMaterial) drops the copy.
#include <vector>

#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Renderer : public Component {
  AT_COMPONENT(Renderer, Component)
 public:
  static void describe(Type<Renderer>& t);

  // Slot 0.
  MaterialRef sharedMaterial() const;
  void setSharedMaterial(const MaterialRef& m);
  MaterialRef material();  // this renderer's own copy of slot 0
  void setMaterial(const MaterialRef& m) { setSharedMaterial(m); }

  // Every slot.
  const std::vector<MaterialRef>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(const std::vector<MaterialRef>& m);
  std::vector<MaterialRef> materials();  // own copies of every slot
  MaterialRef materialAt(size_t slot);   // own copy of one slot (null when out of range)

  // Whether the renderer would be drawn: enabled and its object active.
  bool visible() const { return isActiveAndEnabled(); }
  // The material a slot is drawn with (its copy if it has one); null when
  // the slot is empty; slot 0 of a renderer without materials is the
  // library's "Default".
  MaterialRef drawnMaterial(size_t slot) const;
  // What scripts read: the properties of the material slot 0 is drawn with
  // (null without one), and those of every slot. Reading makes no copy.
  Value drawnMaterialProperties() const;
  Value drawnMaterialsProperties() const;

 protected:
  std::vector<MaterialRef> sharedMaterialsValue() const { return materials_; }
  std::vector<MaterialRef> materials_;
  std::vector<bool> owned_;  // slot holds this renderer's own copy
};

// The primitive shapes models are built from (unit sizes; `size` scales).
AT_ENUM_CLASS(MeshShape, Box, Cylinder, Cone, Sphere, Capsule, Wedge, Plane, Quad)

class MeshRenderer : public Renderer {
  AT_COMPONENT(MeshRenderer, Renderer)
 public:
  static void describe(Type<MeshRenderer>& t);

  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};      // of the unit shape, in the object's local space
  Vec3 center{0, 0, 0};    // local offset of the shape's centre
  Vec3 rotation{0, 0, 0};  // local Euler degrees of the shape
  bool castShadows = true;

  // Local-to-world of the shape (object transform x centre x rotation x size).
  Mat4 shapeMatrix() const;
  // World-space bounds of the shape (axis-aligned).
  void worldBounds(Vec3& min, Vec3& max) const;

 private:
  // The shape's rotation as a matrix, kept while `rotation` stays: the
  // window asks for every shape's matrix every frame, and almost none turn.
  mutable Vec3 matrixRotation_{0, 0, 0};
  mutable Mat4 rotationMatrix_{1.0f};
};

class LineRenderer : public Renderer {
  AT_COMPONENT(LineRenderer, Renderer)
 public:
  static void describe(Type<LineRenderer>& t);

  std::vector<Vec3> points;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  // Points in world space; otherwise in the object's local space.
  bool useWorldSpace = true;
  bool loop = false;

  int positionCount() const { return static_cast<int>(points.size()); }
  void setPositionCount(int n);
  Vec3 getPosition(int i) const;
  void setPosition(int i, const Vec3& p);  // out of range: log line, nothing set
  void setPositions(const std::vector<Vec3>& p) { points = p; }
  void setWidth(float w) { startWidth = endWidth = w; }
  void setColor(const Color& c) { startColor = endColor = c; }
  // The points in world space.
  std::vector<Vec3> worldPoints() const;
};

}  // namespace at
