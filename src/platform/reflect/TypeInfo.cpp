/*
 * Looks up fields, operations and enumerators by name, and polices what may pass between a Value
 * and a C++ field. A TypeInfo points to its base, so lookups climb from the derived type and the
 * nearest match wins. TypeRegistry owns the TypeInfo objects by name and indexes the same objects
 * by C++ type. The acceptable checks say whether a Value suits a field type, and the detail
 * helpers report a misfit by throwing ConversionError. Scene events travel through Value too, as a
 * list with one item per binding.
 */
#include "platform/reflect/TypeInfo.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/reflect/Reflect.h"

namespace at {

// Names are tried first, then the text as a decimal number, which need not belong to a listed
// enumerator. An unknown name or an empty string that matches no enumerator gives nullopt.
std::optional<long long> EnumInfo::parse(const std::string& s) const {
  for (auto& [n, v] : values)
    if (n == s) return v;
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end pointer must reach the end of the text, otherwise "12x" would be read as 12.
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
  return std::nullopt;
}

// Numbers the enumerators as C++ does: "A, B=5, C" gives A 0, B 5 and C 6.
EnumInfo enumInfoFromList(std::string name, std::string_view enumerators) {
  EnumInfo info{std::move(name), {}};
  long long next = 0;
  std::size_t start = 0;
  // With <=, a start equal to the size still gets one pass, which sees an empty item; the next
  // start is past the size and ends the loop.
  while (start <= enumerators.size()) {
    std::size_t comma = enumerators.find(',', start);
    if (comma == std::string_view::npos) comma = enumerators.size();
    std::string_view item = enumerators.substr(start, comma - start);
    start = comma + 1;
    std::size_t eq = item.find('=');
    // Without an equals sign eq is npos, and substr then takes the whole item.
    std::string_view id = item.substr(0, eq);
    while (!id.empty() && detail::isSpace(id.front())) id.remove_prefix(1);
    while (!id.empty() && detail::isSpace(id.back())) id.remove_suffix(1);
    if (id.empty()) continue;  // a trailing comma
    if (eq != std::string_view::npos) {
      // from_chars does not skip leading spaces, so they have to go first; it stops by itself at
      // trailing ones.
      std::string_view number = item.substr(eq + 1);
      while (!number.empty() && detail::isSpace(number.front())) number.remove_prefix(1);
      std::from_chars(number.data(), number.data() + number.size(), next);
    }
    info.values.emplace_back(std::string(id), next);
    ++next;
  }
  return info;
}

// When two enumerators share a value, the one listed first gives the name. A value without a name
// comes back as digits, which parse can read again.
std::string EnumInfo::nameOf(long long v) const {
  for (auto& [n, val] : values)
    if (val == v) return n;
  return std::to_string(v);
}

std::string FieldType::describe() const {
  switch (kind) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "string";
    case FieldKind::Vec2:
      return "vector2";
    case FieldKind::Vec3:
      return "vector3";
    case FieldKind::Vec4:
      return "vector4";
    case FieldKind::Color:
      return "colour";
    case FieldKind::Quat:
      return "rotation";
    case FieldKind::Enum:
      return enumInfo() ? "enum " + enumInfo()->name : "enum";
    case FieldKind::ObjectRef:
      return "object reference";
    case FieldKind::ComponentRef:
      return refType() ? refType()->name + " reference" : "component reference";
    case FieldKind::TemplateRef:
      return "template";
    case FieldKind::Event:
      return "event";
    case FieldKind::Record:
      return refType() ? "record " + refType()->name : "record";
    case FieldKind::List:
      return "list of " + (element ? element->describe() : std::string("?"));
  }
  return "?";
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

// Types are compared by address, which relies on the registry handing out one TypeInfo per C++
// type. A type counts as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Lists base fields before derived ones. A redeclared field keeps the base's position: base {a, b}
// and derived {b, c} give a, the derived b, then c.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (auto* t : chain)
    for (auto& f : t->fields) {
      bool dup = false;
      for (auto*& existing : out)
        if (existing->name == f.name) {
          existing = &f;  // a derived type's field of the same name wins
          dup = true;
        }
      if (!dup) out.push_back(&f);
    }
  return out;
}

// Runs the opposite way to allFields: derived operations come first, and a base operation is
// skipped if its name is already listed.
std::vector<const OpInfo*> TypeInfo::allOps() const {
  std::vector<const OpInfo*> out;
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& o : t->ops) {
      bool dup = false;
      for (auto* e : out) dup |= e->name == o.name;
      if (!dup) out.push_back(&o);
    }
  return out;
}

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry r;
  return r;
}

// Registering the same C++ type again returns the existing entry and ignores the new name, so
// callers can fill in one shared TypeInfo.
TypeInfo& TypeRegistry::add(const std::string& name, std::type_index cpp) {
  auto it = byCpp_.find(cpp);
  if (it != byCpp_.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  TypeInfo* raw = info.get();
  byName_[name] = std::move(info);
  byCpp_.emplace(cpp, raw);
  return *raw;
}

// A registered key beats a changed name; the slower scan runs only when no key matches.
const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  if (it != byName_.end()) return it->second.get();
  // Records are registered under their C++ name and may rename themselves.
  for (auto& [n, t] : byName_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index cpp) const {
  auto it = byCpp_.find(cpp);
  return it == byCpp_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

// A null Value counts as no argument, so an operation without one accepts it and receives nullptr.
// An operation that takes an argument may still get nullptr here when the caller passed none.
Value callOp(const OpInfo& op, Target target, const Value* arg) {
  if (!op.arg && arg && !arg->isNull()) throw ConversionError("operation " + op.name + " takes no argument");
  return op.call(target, op.arg ? arg : nullptr);
}

// ---- scalar conversions ----

#define AT_ACCEPT(CppType, Cond) \
  bool Reflect<CppType>::acceptable(const Value& v) { return Cond; }
using K = Value::Kind;
// These checks go by kind first, then by size where the field is narrower than the Value. For an
// int field 2.0 passes, 2.5 does not, and 3000000000 is refused although its kind is Int.
AT_ACCEPT(bool, v.kind() == K::Bool || v.kind() == K::Int)
// Numbers must fit the field: a larger one would wrap or turn into infinity.
AT_ACCEPT(int, (v.kind() == K::Int || v.kind() == K::Enum ||
                (v.kind() == K::Float && v.asFloat() == static_cast<double>(v.asInt()))) &&
                   v.asInt() >= std::numeric_limits<int>::min() &&
                   v.asInt() <= std::numeric_limits<int>::max())
AT_ACCEPT(long, v.kind() == K::Int || v.kind() == K::Enum)
AT_ACCEPT(unsigned, v.kind() == K::Int && v.asInt() >= 0 && v.asInt() <= std::numeric_limits<unsigned>::max())
AT_ACCEPT(float, (v.kind() == K::Float || v.kind() == K::Int) && std::isfinite(v.asFloat()) &&
                     std::fabs(v.asFloat()) <= std::numeric_limits<float>::max())
AT_ACCEPT(double, v.kind() == K::Float || v.kind() == K::Int)
AT_ACCEPT(std::string, v.kind() == K::String)
AT_ACCEPT(Vec2, v.kind() == K::Vec2)
AT_ACCEPT(Vec3, v.kind() == K::Vec3)
AT_ACCEPT(Vec4, v.kind() == K::Vec4 || v.kind() == K::Color)
AT_ACCEPT(Color, v.kind() == K::Color || v.kind() == K::Vec4)
AT_ACCEPT(Quat, v.kind() == K::Quat)
#undef AT_ACCEPT

namespace detail {

// Vectors are checked per component and lists per item, recursively; the first number outside the
// inclusive bounds throws. Kinds not named in the switch, such as colours, are not checked.
void checkRange(const Value& v, double lo, double hi) {
  auto check = [&](double x) {
    // Negating the inside test also rejects NaN, for which x < lo || x > hi would be false.
    if (!(x >= lo && x <= hi))
      throw ConversionError(Value(x).toString() + " is outside the range " + Value(lo).toString() + " to " +
                            Value(hi).toString());
  };
  switch (v.kind()) {
    case K::Int:
    case K::Float:
      check(v.asFloat());
      break;
    case K::Vec2:
      for (int i = 0; i < 2; ++i) check(v.asVec2()[i]);
      break;
    case K::Vec3:
      for (int i = 0; i < 3; ++i) check(v.asVec3()[i]);
      break;
    case K::Vec4:
      for (int i = 0; i < 4; ++i) check(v.asVec4()[i]);
      break;
    case K::List:
      for (const Value& item : v.items()) checkRange(item, lo, hi);
      break;
    default:
      break;
  }
}

// Never returns: both paths throw, and callers carry on as if the value were good after the call.
void conversionFailed(const FieldType& expected, const Value& got) {
  std::string shown = got.toString();
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  // Here the kind was right and the size wrong, so "expected int, got int" would tell the reader
  // nothing.
  const bool sameKind = (expected.kind == FieldKind::Int && got.kind() == K::Int) ||
                        (expected.kind == FieldKind::Float && got.kind() == K::Float);
  if (sameKind) throw ConversionError(shown + " does not fit a field of type " + expected.describe());
  throw ConversionError("expected " + expected.describe() + ", got " + Value::kindName(got.kind()) + " " +
                        shown);
}

GameObject* objectOf(const Value& v) { return v.asGameObject(); }

// Accepts a component or a game object. A component of another type leads to a search on its own
// game object through pick, and a null reference gives nullptr.
Component* componentOf(const Value& v, const TypeInfo* type,
                       const std::function<Component*(GameObject&)>& pick) {
  Object* o = v.asObject();
  if (!o) return nullptr;
  if (auto* c = dynamic_cast<Component*>(o)) {
    if (!type || (c->typeInfo() && c->typeInfo()->isA(*type))) return c;
    return pick(c->gameObject());
  }
  if (auto* g = dynamic_cast<GameObject*>(o)) return pick(*g);
  return nullptr;
}

}  // namespace detail

// ---- events ----

Value Reflect<SceneEvent>::get(const SceneEvent& m) {
  std::vector<Value> items;
  for (auto& b : m.bindings()) {
    if (b.code) {
      // A function has no Value form, so a string stands in for it. set takes only records, so a
      // list holding this item cannot be assigned back.
      items.push_back(Value("(code)"));
      continue;
    }
    std::vector<std::pair<std::string, Value>> f;
    f.emplace_back("target", Value::object(b.target.get()));
    f.emplace_back("component", Value(b.component));
    f.emplace_back("op", Value(b.op));
    // Left out rather than written as null, because invoke passes the dynamic argument on only
    // when the binding has no constant one.
    if (b.arg) f.emplace_back("arg", *b.arg);
    items.push_back(Value::record(nullptr, std::move(f)));
  }
  return Value::list(std::move(items));
}

void Reflect<SceneEvent>::set(SceneEvent& m, const Value& v) {
  if (v.kind() != Value::Kind::List) detail::conversionFailed(type(), v);
  // Built aside so that a bad item throws before m has been touched.
  SceneEvent out;
  for (auto& item : v.items()) {
    if (item.kind() != Value::Kind::Record) detail::conversionFailed(type(), v);
    EventBinding b;
    // Absent entries keep their defaults, and an empty component means the game object itself.
    // Only the operation is required.
    if (auto* t = item.field("target")) b.target.reset(t->asGameObject());
    if (auto* c = item.field("component")) b.component = c->asString();
    if (auto* o = item.field("op")) b.op = o->asString();
    if (auto* a = item.field("arg")) b.arg = *a;
    if (b.op.empty()) throw ConversionError("event binding without an operation");
    out.addBinding(std::move(b));
  }
  // This replaces the origin as well as the bindings, so setOrigin has to be called after set.
  m = std::move(out);
}

}  // namespace at
