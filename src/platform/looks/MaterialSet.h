#pragma once
// Defines named materials from a scene file:
//   { "type": "MaterialSet", "materials": [
//       { "name": "CarPaint", "shader": "Paint", "color": [1, 0, 0, 1], "texture": "",
//         "floats": [ { "name": "_Ratio", "value": 0 }, { "name": "_RimPower", "value": 8 } ] } ] }
// The definitions are applied as the field is read (so they are in place
// before any component's creation step), once per engine per material name:
// a material already defined keeps its current state.
#include <string>
#include <vector>

#include "platform/looks/Material.h"

namespace at {

struct MaterialFloat {
  std::string name;
  float value = 0;
  static void describe(Type<MaterialFloat>& t);
};

struct MaterialColor {
  std::string name;
  Color value{1, 1, 1, 1};
  static void describe(Type<MaterialColor>& t);
};

struct MaterialInfo {
  std::string name;
  std::string shader = "Standard";
  Color color{1, 1, 1, 1};
  std::string texture;
  Vec2 textureOffset{0, 0};
  Vec2 textureScale{1, 1};
  std::vector<MaterialFloat> floats;
  std::vector<MaterialColor> colors;
  static void describe(Type<MaterialInfo>& t);
  // Writes these properties into `m`.
  void applyTo(Material& m) const;
};

class MaterialSet : public Component {
  AT_COMPONENT(MaterialSet, Component)
 public:
  static void describe(Type<MaterialSet>& t);
  const std::vector<MaterialInfo>& materials() const { return materials_; }
  // Defines every material that is not defined yet.
  void setMaterials(const std::vector<MaterialInfo>& m);

 private:
  std::vector<MaterialInfo> materialsValue() const { return materials_; }
  std::vector<MaterialInfo> materials_;
};

}  // namespace at
