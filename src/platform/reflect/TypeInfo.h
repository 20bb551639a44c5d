#pragma once
// The type registry: component types and plain records by name, with their
// fields and operations. Scene loading, named calls, messages, the scenario
// runner and the content check all go through it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/reflect/Value.h"

namespace at {

class Component;

// A value that does not fit the field or argument it is given to.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
  std::optional<long long> parse(const std::string& s) const;  // by name or number
  std::string nameOf(long long v) const;                       // number when unnamed
};

// The names and values of a scoped enumeration from its enumerator list as
// written in the code ("A, B = 5, C"): AT_ENUM_CLASS declares the list once
// and the names come from it.
EnumInfo enumInfoFromList(std::string name, std::string_view enumerators);

namespace detail {
constexpr bool isIdentifierStart(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// True when each comma-separated item is a name, optionally "= N" with N a
// decimal integer literal: what enumInfoFromList reads. AT_ENUM_CLASS checks
// it at compile time, so an enumerator it could not name is a build error.
constexpr bool isEnumeratorList(std::string_view list) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < list.size() && isSpace(list[i])) ++i;
  };
  bool any = false;
  while (true) {
    skip();
    if (i == list.size()) return any;
    if (!isIdentifierStart(list[i])) return false;
    while (i < list.size() && (isIdentifierStart(list[i]) || isDigit(list[i]))) ++i;
    skip();
    if (i < list.size() && list[i] == '=') {
      ++i;
      skip();
      if (i < list.size() && list[i] == '-') ++i;
      if (i == list.size() || !isDigit(list[i])) return false;
      while (i < list.size() && isDigit(list[i])) ++i;
      skip();
    }
    any = true;
    if (i == list.size()) return true;
    if (list[i] != ',') return false;
    ++i;
  }
}
}  // namespace detail

// The kinds are named after the value types they hold (Vec2 holds a Vec2);
// inside this scoped enumeration the names stand for the kinds, harmlessly.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Vec4,
  Color,
  Quat,
  Enum,
  ObjectRef,     // a scene object
  ComponentRef,  // a component of `refType` (or a derived type)
  TemplateRef,   // a template that can be spawned
  Event,         // a scene event (list of bound calls)
  Record,        // a plain record of `refType`
  List,          // of `element`
};
#pragma GCC diagnostic pop

// Enum and referenced types are looked up through functions, on use, so
// that registration order between files does not matter.
struct FieldType {
  FieldType() = default;
  FieldType(FieldKind k) : kind(k) {}
  FieldKind kind = FieldKind::Int;
  const EnumInfo* (*enumFn)() = nullptr;
  const TypeInfo* (*typeFn)() = nullptr;
  std::shared_ptr<FieldType> element;

  const EnumInfo* enumInfo() const { return enumFn ? enumFn() : nullptr; }
  // The component type of a ComponentRef (nullptr: any component), or the
  // record type of a Record.
  const TypeInfo* refType() const { return typeFn ? typeFn() : nullptr; }
  std::string describe() const;
};

// The object a field or operation works on: a component (or any Object), or
// the raw address of a record.
struct Target {
  Object* object = nullptr;
  void* raw = nullptr;
};

struct FieldInfo {
  std::string name;
  FieldType type;
  bool isStatic = false;
  std::function<Value(Target)> get;
  std::function<void(Target, const Value&)> set;  // throws ConversionError
  // The values that make sense (a number, or each part of a vector); set()
  // refuses others. Unset: any value of the type.
  std::optional<std::pair<double, double>> range;
  // A scene the field names by build-list number (a negative one: none) or by
  // name (empty: none); the content check looks each one up.
  enum class SceneRef { None, Number, Name } sceneRef = SceneRef::None;
};

struct OpInfo {
  std::string name;
  std::optional<FieldType> arg;  // no value: the operation takes no argument
  bool returnsValue = false;
  bool startsSequence = false;
  std::function<Value(Target, const Value* arg)> call;
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  bool isComponent = false;
  std::function<std::unique_ptr<Component>()> factory;
  std::function<bool(const Object*)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // Record support: make a default record and reach its storage.
  std::function<std::shared_ptr<void>()> makeRecord;
  // Components: the C++ class, and the per-frame hooks it overrides
  // (Component::kUpdateHook...). A subclass that is not registered itself
  // gets every hook called.
  const std::type_info* cppType = nullptr;
  unsigned hooks = ~0u;

  const FieldInfo* findField(std::string_view n) const;  // own first, then base
  const OpInfo* findOp(std::string_view n) const;
  bool isA(const TypeInfo& other) const;
  // Base fields first, then own, without duplicates by name.
  std::vector<const FieldInfo*> allFields() const;
  std::vector<const OpInfo*> allOps() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& global();
  TypeInfo& add(const std::string& name, std::type_index cpp);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index cpp) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byCpp_;
};

// Runs an operation found by name on a target. Throws ConversionError when the
// argument does not fit; other exceptions come from the operation itself.
Value callOp(const OpInfo& op, Target target, const Value* arg);

}  // namespace at
