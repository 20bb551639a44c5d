/*
 * Turns a list of material descriptions into library materials. The describe functions name the
 * fields that data can fill; setting the list then passes each entry through the library's define,
 * and applyTo writes the entry only into materials reported as fresh.
 */
#include "platform/looks/MaterialSet.h"

#include "platform/engine/Engine.h"

namespace at {

AT_REGISTER(MaterialSet)

void MaterialFloat::describe(Type<MaterialFloat>& t) {
  t.name("MaterialFloat").field("name", &MaterialFloat::name).field("value", &MaterialFloat::value);
}

void MaterialColor::describe(Type<MaterialColor>& t) {
  t.name("MaterialColor").field("name", &MaterialColor::name).field("value", &MaterialColor::value);
}

void MaterialInfo::describe(Type<MaterialInfo>& t) {
  t.name("MaterialInfo")
      .field("name", &MaterialInfo::name)
      .field("shader", &MaterialInfo::shader)
      .field("color", &MaterialInfo::color)
      .field("texture", &MaterialInfo::texture)
      .field("textureOffset", &MaterialInfo::textureOffset)
      .field("textureScale", &MaterialInfo::textureScale)
      .field("floats", &MaterialInfo::floats)
      .field("colors", &MaterialInfo::colors);
}

void MaterialInfo::applyTo(Material& m) const {
  m.setShader(shader);
  m.setColor(color);
  m.setMainTexture(texture);
  m.setMainTextureOffset(textureOffset);
  m.setMainTextureScale(textureScale);
  // Named values are written last, so a "_Color" entry in colors overrides the color field. Names
  // not listed keep the value they had in the material.
  for (auto& f : floats) m.setFloat(f.name, f.value);
  for (auto& c : colors) m.setColor(c.name, c.value);
}

void MaterialSet::describe(Type<MaterialSet>& t) {
  t.property("materials", &MaterialSet::materialsValue, &MaterialSet::setMaterials);
}

void MaterialSet::setMaterials(const std::vector<MaterialInfo>& m) {
  // Stored before the engine check, so the list reads back even when there is no engine to define
  // anything in.
  materials_ = m;
  Engine* e = Engine::currentOrNull();
  if (!e) return;
  auto& lib = MaterialLibrary::of(*e);
  for (auto& info : materials_) {
    if (info.name.empty()) throw ConversionError("a material definition has no name");
    bool fresh = false;
    auto mat = lib.define(info.name, fresh);
    // When a list names "Paint" twice, the first entry is applied and the second is skipped, as
    // define has already marked the name.
    if (fresh) info.applyTo(*mat);
  }
}

}  // namespace at
