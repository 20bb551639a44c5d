#pragma once
// Materials: a main colour, a main texture (a procedural texture name such
// as "asphalt", "stripes", "checker") with offset and scale, and named float
// and colour properties of the shader ("_Outline", "_Ratio", "_RimPower",
// "_Intensity", ...). "_Color" is the main colour and "_MainTex" the main
// texture when properties are reached by name.
//
// Materials are shared assets, named, held by the engine's MaterialLibrary:
// every renderer that uses "BrakeLight1" uses the same object, so changing it
// changes them all. A renderer's material() makes that renderer its own copy
// (an instance) on first use; sharedMaterial() is the asset itself.
//
// In scene files a material field is written as the material's name; the
// properties of named materials are defined by a MaterialSet component (see
// MaterialSet.h). A name that nobody defines is a plain white material.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Engine;

class Material {
 public:
  explicit Material(std::string name = "Default");

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // The shader it is drawn with ("Standard", "Paint", "Unlit", "Sky", ...).
  const std::string& shader() const { return shader_; }
  void setShader(std::string s);

  // Main colour ("_Color").
  const Color& color() const { return color_; }
  void setColor(const Color& c);

  // Main texture ("_MainTex"): name, offset, scale.
  const std::string& mainTexture() const { return texture_; }
  void setMainTexture(std::string name);
  Vec2 mainTextureOffset() const { return offset_; }
  void setMainTextureOffset(const Vec2& o);
  Vec2 mainTextureScale() const { return scale_; }
  void setMainTextureScale(const Vec2& s);
  // Offsets by texture property name; "_MainTex" is the main texture.
  Vec2 textureOffset(const std::string& property) const;
  void setTextureOffset(const std::string& property, const Vec2& o);

  // Named shader floats; 0 when never set.
  float getFloat(const std::string& property) const;
  void setFloat(const std::string& property, float v);
  // Named shader colours; "_Color" is the main colour; white when never set.
  Color getColor(const std::string& property) const;
  void setColor(const std::string& property, const Color& c);
  bool hasProperty(const std::string& property) const;
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Color>& colors() const { return colors_; }

  // Every property as one record, for scripts and tools: name, shader,
  // color, texture, textureOffset, textureScale, and the named floats,
  // colours and texture offsets as records by property name.
  Value properties() const;

  // Copies every property (colour, texture, offsets, floats, colours, shader)
  // from `other`; the name stays.
  void copyPropertiesFrom(const Material& other);
  // A new material with the same properties, named "<name> (Instance)".
  std::shared_ptr<Material> clone() const;
  // Whether this material is a renderer's own copy of a shared one.
  bool isInstance() const { return instance_; }
  // The shared material an instance was copied from (its own name otherwise).
  const std::string& sourceName() const { return instance_ ? source_ : name_; }

  // Bumped on every change (the renderer caches its conversion).
  unsigned long revision() const { return revision_; }

 private:
  void touch() { ++revision_; }
  std::string name_;
  std::string shader_ = "Standard";
  Color color_{1, 1, 1, 1};
  std::string texture_;
  Vec2 offset_{0, 0};
  Vec2 scale_{1, 1};
  std::map<std::string, Vec2> offsets_;  // other texture properties
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  bool instance_ = false;
  std::string source_;
  unsigned long revision_ = 0;
};

using MaterialRef = std::shared_ptr<Material>;

// The engine's named materials. One per engine (installed by the "looks"
// plugin, or on first use); materials live as long as the engine, so a
// shared material changed in one level keeps the change in the next.
class MaterialLibrary {
 public:
  // The current engine's library (installed on first use).
  static MaterialLibrary& current();
  static MaterialLibrary& of(Engine& engine);

  // The material of that name, made (white, "Standard") when new.
  MaterialRef get(const std::string& name);
  // The material of that name, or null.
  MaterialRef find(const std::string& name) const;
  // Whether a MaterialSet (or code) has defined its properties.
  bool defined(const std::string& name) const;
  // Marks the material defined and returns it; false in `fresh` when it was
  // defined before (a definition applies once per engine, so that a change
  // made during play survives the next load of the defining scene).
  MaterialRef define(const std::string& name, bool& fresh);
  std::vector<std::string> names() const;

 private:
  std::map<std::string, MaterialRef> materials_;
  std::map<std::string, bool> defined_;
};

// Scene files name materials by text; "" is "no material". An instance
// reads as the name of the shared material it was copied from.
template <>
struct Reflect<MaterialRef> {
  static FieldType type() { return FieldType{FieldKind::String}; }
  static Value get(const MaterialRef& m) { return m ? Value(m->sourceName()) : Value(); }
  static void set(MaterialRef& m, const Value& v);
};

}  // namespace at
