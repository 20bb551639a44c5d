/*
 * A material keeps its main properties in fixed fields and the others in maps by name, and its
 * property setters end in touch() so that a revision comparison reveals the change. The library
 * creates materials on request, which lets a name be used before it is defined; being present and
 * being defined are tracked in separate maps. Reflect turns text from data into those shared
 * objects.
 */
#include "platform/looks/Material.h"

#include "platform/engine/Engine.h"

namespace at {

Material::Material(std::string name) : name_(std::move(name)) {}

Value Material::properties() const {
  // Works for the float, colour and offset maps alike; fields come out in name order because the
  // maps are sorted.
  auto byName = [](const auto& map) {
    std::vector<std::pair<std::string, Value>> fields;
    fields.reserve(map.size());
    for (const auto& [name, v] : map) fields.emplace_back(name, Value(v));
    return Value::record(nullptr, std::move(fields));
  };
  return Value::record(nullptr, {{"name", Value(sourceName())},
                                 {"shader", Value(shader_)},
                                 {"color", Value(color_)},
                                 {"texture", Value(texture_)},
                                 {"textureOffset", Value(offset_)},
                                 {"textureScale", Value(scale_)},
                                 {"floats", byName(floats_)},
                                 {"colors", byName(colors_)},
                                 {"textureOffsets", byName(offsets_)}});
}

void Material::setShader(std::string s) {
  shader_ = std::move(s);
  touch();
}

void Material::setColor(const Color& c) {
  color_ = c;
  touch();
}

void Material::setMainTexture(std::string name) {
  texture_ = std::move(name);
  touch();
}

void Material::setMainTextureOffset(const Vec2& o) {
  offset_ = o;
  touch();
}

void Material::setMainTextureScale(const Vec2& s) {
  scale_ = s;
  touch();
}

Vec2 Material::textureOffset(const std::string& property) const {
  // The main texture's offset lives only in offset_; the getter and setter both divert this name,
  // so offsets_ never holds a second value for it.
  if (property == "_MainTex") return offset_;
  auto it = offsets_.find(property);
  return it == offsets_.end() ? Vec2(0) : it->second;
}

void Material::setTextureOffset(const std::string& property, const Vec2& o) {
  if (property == "_MainTex")
    offset_ = o;
  else
    offsets_[property] = o;
  touch();
}

float Material::getFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::setFloat(const std::string& property, float v) {
  floats_[property] = v;
  touch();
}

Color Material::getColor(const std::string& property) const {
  if (property == "_Color") return color_;
  auto it = colors_.find(property);
  return it == colors_.end() ? Color{} : it->second;
}

void Material::setColor(const std::string& property, const Color& c) {
  if (property == "_Color")
    color_ = c;
  else
    colors_[property] = c;
  touch();
}

// A named property exists once it has been set, even to 0; reading one with a getter does not
// create it.
bool Material::hasProperty(const std::string& property) const {
  return property == "_Color" || property == "_MainTex" || floats_.count(property) ||
         colors_.count(property) || offsets_.count(property);
}

// The maps are replaced, not merged, so named values that only this material had are gone
// afterwards. The revision is not copied but moves on by one, so it still never goes back for this
// object.
void Material::copyPropertiesFrom(const Material& other) {
  // Copying onto itself changes nothing, so the revision is left alone.
  if (&other == this) return;
  shader_ = other.shader_;
  color_ = other.color_;
  texture_ = other.texture_;
  offset_ = other.offset_;
  scale_ = other.scale_;
  offsets_ = other.offsets_;
  floats_ = other.floats_;
  colors_ = other.colors_;
  touch();
}

std::shared_ptr<Material> Material::clone() const {
  auto m = std::make_shared<Material>(name_ + " (Instance)");
  m->copyPropertiesFrom(*this);
  m->instance_ = true;
  // Taking sourceName() keeps the link to the shared material through repeated cloning: a clone of
  // "Paint (Instance)" is named "Paint (Instance) (Instance)" but its source is still "Paint".
  m->source_ = sourceName();
  return m;
}

MaterialLibrary& MaterialLibrary::current() { return of(Engine::current()); }

MaterialLibrary& MaterialLibrary::of(Engine& engine) {
  if (auto* l = engine.service<MaterialLibrary>()) return *l;
  auto l = std::make_shared<MaterialLibrary>();
  engine.setService<MaterialLibrary>(l);
  return *l;
}

MaterialRef MaterialLibrary::get(const std::string& name) {
  // For a new name, operator[] inserts a null entry, and the reference lets the next line fill it
  // in place. Later calls return that same object.
  auto& m = materials_[name];
  if (!m) m = std::make_shared<Material>(name);
  return m;
}

MaterialRef MaterialLibrary::find(const std::string& name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second;
}

bool MaterialLibrary::defined(const std::string& name) const {
  auto it = defined_.find(name);
  return it != defined_.end() && it->second;
}

MaterialRef MaterialLibrary::define(const std::string& name, bool& fresh) {
  // Must be read before the mark is set below. A material that was only fetched through get() is
  // not yet defined, so its first definition still reports fresh.
  fresh = !defined(name);
  defined_[name] = true;
  return get(name);
}

// Sorted by name, and includes materials that were only referenced and never defined.
std::vector<std::string> MaterialLibrary::names() const {
  std::vector<std::string> out;
  for (auto& [n, _] : materials_) out.push_back(n);
  return out;
}

void Reflect<MaterialRef>::set(MaterialRef& m, const Value& v) {
  if (v.isNull()) {
    m.reset();
    return;
  }
  if (v.kind() != Value::Kind::String) detail::conversionFailed(type(), v);
  if (v.asString().empty()) {
    m.reset();
    return;
  }
  Engine* e = Engine::currentOrNull();
  // Without a current engine there is no library to share from, so each read makes a separate
  // material, even for the same name.
  m = e ? MaterialLibrary::of(*e).get(v.asString()) : std::make_shared<Material>(v.asString());
}

}  // namespace at
