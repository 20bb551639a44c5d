#pragma once
// Registering types, their fields and their operations:
//
//   class GameControllerNEW : public at::Component {
//     AT_COMPONENT(GameControllerNEW, at::Component)
//    public:
//     static void describe(at::Type<GameControllerNEW>& t);
//     ...
//   };
//   // in the .cpp:
//   AT_REGISTER(GameControllerNEW)
//   void GameControllerNEW::describe(at::Type<GameControllerNEW>& t) {
//     t.field("presentLevelTimer", &GameControllerNEW::presentLevelTimer)
//      .field("instance", &GameControllerNEW::instance)        // static member
//      .op("LevelClear", &GameControllerNEW::LevelClear)
//      .op("gamePausedOptions", &GameControllerNEW::gamePausedOptions);
//   }
//
// Records (plain structs used as field values) declare
// `static void describe(at::Type<MissionInfo>& t)` and are registered on
// first use. Enums are registered with AT_ENUM.
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"

namespace at {

template <typename T>
class Type;

namespace detail {

template <typename T>
concept HasDescribe = requires(Type<T>& t) {
  T::describe(t);
};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

template <typename... A>
struct FirstArg {
  using type = void;
};
template <typename A0>
struct FirstArg<A0> {
  using type = std::decay_t<A0>;
};

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <typename T>
const TypeInfo& recordTypeInfo();

// Enums declare their names with AT_ENUM, which defines atEnumInfo(E) for
// argument-dependent lookup.
template <typename E>
concept HasEnumInfo = requires(E e) {
  atEnumInfo(e);
};

template <typename E>
const EnumInfo* enumInfoFor() {
  if constexpr (HasEnumInfo<E>) {
    return &atEnumInfo(E{});
  } else {
    return nullptr;
  }
}

template <typename C>
const TypeInfo* componentTypeFor() {
  if constexpr (requires { C::staticType(); }) {
    return &C::staticType();
  } else {
    return nullptr;
  }
}

[[noreturn]] void conversionFailed(const FieldType& expected, const Value& got);
GameObject* objectOf(const Value& v);
// For component references: the component of `type` that the value names (the
// value may name the component itself or its object).
Component* componentOf(const Value& v, const TypeInfo* type,
                       const std::function<Component*(GameObject&)>& pick);

}  // namespace detail

namespace detail {
// Throws ConversionError when a number in `v` lies outside [lo, hi].
void checkRange(const Value& v, double lo, double hi);
}  // namespace detail

// Conversion between a C++ field type and Value.
template <typename M, typename = void>
struct Reflect;

// NOLINTBEGIN(bugprone-macro-parentheses): CppType names a type.
#define AT_REFLECT_SCALAR(CppType, KindName, Getter)                   \
  template <>                                                          \
  struct Reflect<CppType> {                                            \
    static FieldType type() { return FieldType{FieldKind::KindName}; } \
    static Value get(const CppType& m) { return Value(m); }            \
    static void set(CppType& m, const Value& v) {                      \
      if (!acceptable(v)) detail::conversionFailed(type(), v);         \
      m = static_cast<CppType>(v.Getter());                            \
    }                                                                  \
    static bool acceptable(const Value& v);                            \
  };
// NOLINTEND(bugprone-macro-parentheses)

AT_REFLECT_SCALAR(bool, Bool, asBool)
AT_REFLECT_SCALAR(int, Int, asInt)
AT_REFLECT_SCALAR(long, Int, asInt)
AT_REFLECT_SCALAR(unsigned, Int, asInt)
AT_REFLECT_SCALAR(float, Float, asFloat)
AT_REFLECT_SCALAR(double, Float, asFloat)
AT_REFLECT_SCALAR(std::string, String, asString)
AT_REFLECT_SCALAR(Vec2, Vec2, asVec2)
AT_REFLECT_SCALAR(Vec3, Vec3, asVec3)
AT_REFLECT_SCALAR(Vec4, Vec4, asVec4)
AT_REFLECT_SCALAR(Color, Color, asColor)
AT_REFLECT_SCALAR(Quat, Quat, asQuat)
#undef AT_REFLECT_SCALAR

template <typename E>
struct Reflect<E, std::enable_if_t<std::is_enum_v<E>>> {
  static FieldType type() {
    FieldType t{FieldKind::Enum};
    t.enumFn = &detail::enumInfoFor<E>;
    return t;
  }
  static Value get(const E& m) {
    return Value::enumValue(detail::enumInfoFor<E>(), static_cast<long long>(m));
  }
  static void set(E& m, const Value& v) {
    const EnumInfo* info = detail::enumInfoFor<E>();
    if (v.kind() == Value::Kind::String) {
      auto parsed = info ? info->parse(v.asString()) : std::nullopt;
      if (!parsed) detail::conversionFailed(type(), v);
      m = static_cast<E>(*parsed);
      return;
    }
    if (!v.isNumber() || v.kind() == Value::Kind::Bool) detail::conversionFailed(type(), v);
    m = static_cast<E>(v.asInt());
  }
};

template <>
struct Reflect<Ref<GameObject>> {
  static FieldType type() { return FieldType{FieldKind::ObjectRef}; }
  static Value get(const Ref<GameObject>& m) { return Value::object(m.get()); }
  static void set(Ref<GameObject>& m, const Value& v) {
    if (v.isNull()) {
      m.reset();
      return;
    }
    if (v.kind() != Value::Kind::Object) detail::conversionFailed(type(), v);
    m.reset(detail::objectOf(v));
  }
};

template <typename C>
struct Reflect<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static FieldType type() {
    FieldType t{FieldKind::ComponentRef};
    t.typeFn = &detail::componentTypeFor<C>;
    return t;
  }
  static Value get(const Ref<C>& m) { return Value::object(m.get()); }
  static void set(Ref<C>& m, const Value& v) {
    if (v.isNull()) {
      m.reset();
      return;
    }
    if (v.kind() != Value::Kind::Object) detail::conversionFailed(type(), v);
    if (!v.asObject()) {  // an empty or destroyed reference
      m.reset();
      return;
    }
    Component* c = detail::componentOf(v, type().refType(),
                                       [](GameObject& o) -> Component* { return o.getComponent<C>(); });
    C* typed = dynamic_cast<C*>(c);
    if (!typed) detail::conversionFailed(type(), v);
    m.reset(typed);
  }
};

// Raw pointers are accepted for operation arguments only.
template <typename C>
struct Reflect<C*, std::enable_if_t<std::is_base_of_v<Object, C>>> {
  static FieldType type() { return Reflect<Ref<C>>::type(); }
  static Value get(C* const& m) { return Value::object(m); }
  static void set(C*& m, const Value& v) {
    Ref<C> r;
    Reflect<Ref<C>>::set(r, v);
    m = r.get();
  }
};

// An operation may return a value it builds itself (a record of named
// readings, say) for scripts to read; a Value is never a field.
template <>
struct Reflect<Value> {
  static Value get(const Value& v) { return v; }
};

template <>
struct Reflect<TemplateRef> {
  static FieldType type() { return FieldType{FieldKind::TemplateRef}; }
  static Value get(const TemplateRef& m) { return Value::templ(m); }
  static void set(TemplateRef& m, const Value& v) {
    if (v.isNull()) {
      m = {};
      return;
    }
    if (v.kind() != Value::Kind::Template) detail::conversionFailed(type(), v);
    m = v.asTemplate();
  }
};

template <>
struct Reflect<SceneEvent> {
  static FieldType type() { return FieldType{FieldKind::Event}; }
  static Value get(const SceneEvent& m);
  static void set(SceneEvent& m, const Value& v);
};

template <typename V>
struct Reflect<V, std::enable_if_t<detail::IsVector<V>::value>> {
  using E = typename detail::IsVector<V>::Element;
  static FieldType type() {
    FieldType t{FieldKind::List};
    t.element = std::make_shared<FieldType>(Reflect<E>::type());
    return t;
  }
  static Value get(const V& m) {
    std::vector<Value> items;
    items.reserve(m.size());
    for (const auto& e : m) items.push_back(Reflect<E>::get(e));
    return Value::list(std::move(items));
  }
  static void set(V& m, const Value& v) {
    if (v.kind() != Value::Kind::List) detail::conversionFailed(type(), v);
    V out;
    out.reserve(v.items().size());
    for (const auto& item : v.items()) {
      E e{};
      Reflect<E>::set(e, item);
      out.push_back(std::move(e));
    }
    m = std::move(out);
  }
};

template <typename R>
struct Reflect<R, std::enable_if_t<detail::HasDescribe<R> && !std::is_base_of_v<Object, R>>> {
  static FieldType type() {
    FieldType t{FieldKind::Record};
    t.typeFn = [] { return &detail::recordTypeInfo<R>(); };
    return t;
  }
  static Value get(const R& m) {
    const TypeInfo& info = detail::recordTypeInfo<R>();
    std::vector<std::pair<std::string, Value>> fields;
    for (const auto& f : info.fields) fields.emplace_back(f.name, f.get(Target{nullptr, const_cast<R*>(&m)}));
    return Value::record(&info, std::move(fields));
  }
  static void set(R& m, const Value& v) {
    if (v.kind() != Value::Kind::Record) detail::conversionFailed(type(), v);
    const TypeInfo& info = detail::recordTypeInfo<R>();
    for (const auto& [name, fv] : v.fields()) {
      const FieldInfo* f = info.findField(name);
      if (!f) throw ConversionError("record " + info.name + " has no field \"" + name + "\"");
      f->set(Target{nullptr, &m}, fv);
    }
  }
};

// The builder that a type's describe() fills in.
template <typename T>
class Type {
 public:
  explicit Type(TypeInfo& info) : info_(info) {}
  TypeInfo& info() { return info_; }
  Type& name(const std::string& n) {
    info_.name = n;
    return *this;
  }

  template <typename M>
  Type& field(const std::string& name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.type = Reflect<M>::type();
    f.get = [member](Target t) { return Reflect<M>::get(self(t)->*member); };
    if constexpr (std::is_same_v<M, SceneEvent> && std::is_base_of_v<Component, T>) {
      // An event remembers where it sits, so that the event log can name it.
      const TypeInfo* ti = &info_;
      f.set = [member, ti, name](Target t, const Value& v) {
        T* obj = self(t);
        Reflect<M>::set(obj->*member, v);
        (obj->*member).setOrigin(obj->ownerOrNull(), ti->name, name);
        obj->onValidate();
      };
    } else {
      f.set = [member](Target t, const Value& v) {
        T* obj = self(t);
        Reflect<M>::set(obj->*member, v);
        if constexpr (std::is_base_of_v<Component, T>) obj->onValidate();
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Limits the field added last to [lo, hi] (a number, or each part of a
  // vector or list of numbers): content, scripts and code that set it by name
  // are refused outside them with a message that says so.
  Type& range(double lo, double hi) {
    FieldInfo& f = info_.fields.back();
    f.range = std::make_pair(lo, hi);
    f.set = [inner = std::move(f.set), lo, hi](Target t, const Value& v) {
      detail::checkRange(v, lo, hi);
      inner(t, v);
    };
    return *this;
  }

  // Marks the field added last as naming a scene, by build-list number or by
  // name, for the content check.
  Type& sceneNumber() {
    info_.fields.back().sceneRef = FieldInfo::SceneRef::Number;
    return *this;
  }
  Type& sceneName() {
    info_.fields.back().sceneRef = FieldInfo::SceneRef::Name;
    return *this;
  }

  // A static member (for example a singleton's `instance`).
  template <typename M>
  Type& field(const std::string& name, M* staticMember) {
    FieldInfo f;
    f.name = name;
    f.isStatic = true;
    f.type = Reflect<M>::type();
    f.get = [staticMember](Target) { return Reflect<M>::get(*staticMember); };
    f.set = [staticMember](Target, const Value& v) { Reflect<M>::set(*staticMember, v); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field reached through a getter and a setter (the setter may take the
  // value or a const reference to it).
  template <typename M, typename Setter>
  Type& property(const std::string& name, M (T::*getter)() const, Setter setter) {
    using D = std::decay_t<M>;
    FieldInfo f;
    f.name = name;
    f.type = Reflect<D>::type();
    f.get = [getter](Target t) { return Reflect<D>::get((self(t)->*getter)()); };
    f.set = [setter](Target t, const Value& v) {
      D d{};
      Reflect<D>::set(d, v);
      (self(t)->*setter)(d);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <typename R, typename... A>
  Type& op(const std::string& name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    addOp<R, A...>(name, [fn](T* self, auto&&... args) -> R { return (self->*fn)(args...); });
    return *this;
  }
  template <typename R, typename... A>
  Type& op(const std::string& name, R (T::*fn)(A...) const) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    addOp<R, A...>(name, [fn](T* self, auto&&... args) -> R { return (self->*fn)(args...); });
    return *this;
  }

 private:
  static T* self(Target t) {
    if constexpr (std::is_polymorphic_v<T>) {
      if (t.object) return dynamic_cast<T*>(t.object);
    }
    return static_cast<T*>(t.raw);
  }

  template <typename R, typename... A, typename F>
  void addOp(const std::string& name, F invoker) {
    OpInfo o;
    o.name = name;
    using Arg = typename detail::FirstArg<A...>::type;
    if constexpr (sizeof...(A) == 1) o.arg = Reflect<Arg>::type();
    o.returnsValue = !std::is_void_v<R> && !std::is_same_v<R, Task>;
    o.startsSequence = std::is_same_v<R, Task>;
    o.call = [invoker, name](Target t, const Value* arg) -> Value {
      T* obj = self(t);
      if (!obj) throw ConversionError("target is not a " + std::string(typeid(T).name()));
      auto run = [&](auto&&... args) -> Value {
        if constexpr (std::is_same_v<R, Task>) {
          if constexpr (std::is_base_of_v<Component, T>) {
            obj->startSequence(invoker(obj, args...), name);
          }
          return Value();
        } else if constexpr (std::is_void_v<R>) {
          invoker(obj, args...);
          return Value();
        } else {
          return Reflect<std::decay_t<R>>::get(invoker(obj, args...));
        }
      };
      if constexpr (sizeof...(A) == 1) {
        if (!arg) throw ConversionError("operation " + name + " needs an argument");
        Arg a{};
        Reflect<Arg>::set(a, *arg);
        return run(a);
      } else {
        return run();
      }
    };
    info_.ops.push_back(std::move(o));
  }

  TypeInfo& info_;
};

namespace detail {

template <typename T>
const TypeInfo& recordTypeInfo() {
  static TypeInfo* info = [] {
    TypeInfo& ti = TypeRegistry::global().add(typeid(T).name(), std::type_index(typeid(T)));
    ti.makeRecord = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    Type<T> builder(ti);
    T::describe(builder);
    return &ti;
  }();
  return *info;
}

// Whether T (or a class between it and Component) overrides a hook: then
// &T::hook is a member of that class, not of Component. A hook overridden
// where it cannot be named from here (private) counts as overridden too.
template <typename T>
constexpr unsigned overriddenHooks() {
  unsigned hooks = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>; })
    hooks |= Component::kFixedUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; })
    hooks |= Component::kUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>; })
    hooks |= Component::kLateUpdateHook;
  return hooks;
}

template <typename T>
TypeInfo& registerComponent(const char* name, const TypeInfo* base) {
  TypeInfo& ti = TypeRegistry::global().add(name, std::type_index(typeid(T)));
  ti.base = base;
  ti.isComponent = true;
  if constexpr (!std::is_abstract_v<T>) ti.factory = [] { return std::unique_ptr<Component>(new T()); };
  ti.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
  ti.cppType = &typeid(T);
  ti.hooks = overriddenHooks<T>();
  return ti;
}

}  // namespace detail

}  // namespace at

// Inside a component class: declares its registered type.
#define AT_COMPONENT(Class, BaseClass)                                            \
 public:                                                                          \
  using Base = BaseClass;                                                         \
  /* keeps describe() (the log text) visible beside the static describe(Type&) */ \
  using BaseClass::describe;                                                      \
  static const ::at::TypeInfo& staticType();                                      \
  const ::at::TypeInfo* typeInfo() const override { return &staticType(); }       \
                                                                                  \
 private:

// In the component's .cpp: registers the type (name = class name) at start-up.
#define AT_REGISTER(Class) AT_REGISTER_NAMED(Class, #Class)

#define AT_REGISTER_NAMED(Class, NameString)                                          \
  const ::at::TypeInfo& Class::staticType() {                                         \
    static ::at::TypeInfo* info = [] {                                                \
      const ::at::TypeInfo* base = ::at::detail::baseTypeOf<Class::Base>();           \
      ::at::TypeInfo& ti = ::at::detail::registerComponent<Class>(NameString, base);  \
      ::at::Type<Class> builder(ti);                                                  \
      Class::describe(builder);                                                       \
      return &ti;                                                                     \
    }();                                                                              \
    return *info;                                                                     \
  }                                                                                   \
  namespace {                                                                         \
  [[maybe_unused]] const ::at::TypeInfo& at_registered_##Class = Class::staticType(); \
  }

// Declares a scoped enumeration and its names for the registry in one list,
// so that the two cannot drift (at namespace scope; AT_NESTED_ENUM_CLASS
// inside a class):
//   AT_ENUM_CLASS(MissionType, EmptyTruck, LoadCarsInTruck, MobileCrane = 6)
// Values are implicit or decimal integer literals (checked when compiling).
#define AT_ENUM_CLASS(EnumType, ...)                                                             \
  enum class EnumType { __VA_ARGS__ };                                                           \
  static_assert(::at::detail::isEnumeratorList(#__VA_ARGS__),                                    \
                "AT_ENUM_CLASS(" #EnumType "): enumerators are names, optionally = an integer"); \
  inline const ::at::EnumInfo& atEnumInfo(EnumType) {                                            \
    static const ::at::EnumInfo info = ::at::enumInfoFromList(#EnumType, #__VA_ARGS__);          \
    return info;                                                                                 \
  }
#define AT_NESTED_ENUM_CLASS(EnumType, ...)                                                      \
  enum class EnumType { __VA_ARGS__ };                                                           \
  static_assert(::at::detail::isEnumeratorList(#__VA_ARGS__),                                    \
                "AT_ENUM_CLASS(" #EnumType "): enumerators are names, optionally = an integer"); \
  friend const ::at::EnumInfo& atEnumInfo(EnumType) {                                            \
    static const ::at::EnumInfo info = ::at::enumInfoFromList(#EnumType, #__VA_ARGS__);          \
    return info;                                                                                 \
  }

// Names for an enumeration declared where the registry is not known (the
// physics backend's ForceMode), next to where it is brought in:
//   AT_ENUM(ForceMode, {{"Force", 0}, {"Acceleration", 1}})
// Prefer AT_ENUM_CLASS wherever the enumeration is declared.
#define AT_ENUM(EnumType, ...)                                \
  inline const ::at::EnumInfo& atEnumInfo(EnumType) {         \
    static const ::at::EnumInfo info{#EnumType, __VA_ARGS__}; \
    return info;                                              \
  }
#define AT_NESTED_ENUM(EnumType, ...)                         \
  friend const ::at::EnumInfo& atEnumInfo(EnumType) {         \
    static const ::at::EnumInfo info{#EnumType, __VA_ARGS__}; \
    return info;                                              \
  }

namespace at::detail {
template <typename B>
const TypeInfo* baseTypeOf() {
  if constexpr (std::is_same_v<B, Component>) {
    return nullptr;
  } else {
    return &B::staticType();
  }
}
}  // namespace at::detail
