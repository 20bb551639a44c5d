#pragma once
// A dynamically typed value: what reflection reads from and writes to fields,
// passes to operations, and what scene files and scripts are turned into.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneSource.h"

namespace at {

class GameObject;
class Component;
class TypeInfo;
struct EnumInfo;

class Value {
 public:
  // Named after the value types they hold, as FieldKind is.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  enum class Kind {
    Null,
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Quat,
    Object,
    Template,
    Enum,
    List,
    Record
  };
#pragma GCC diagnostic pop

  Value() = default;
  static Value null() { return {}; }
  Value(bool b) : kind_(Kind::Bool), i_(b) {}
  Value(int i) : kind_(Kind::Int), i_(i) {}
  Value(long i) : kind_(Kind::Int), i_(i) {}
  Value(long long i) : kind_(Kind::Int), i_(i) {}
  Value(unsigned i) : kind_(Kind::Int), i_(i) {}
  Value(float f) : kind_(Kind::Float), f_(f) {}
  Value(double f) : kind_(Kind::Float), f_(f) {}
  Value(std::string s) : kind_(Kind::String), s_(std::move(s)) {}
  Value(const char* s) : kind_(Kind::String), s_(s) {}
  Value(const Vec2& v) : kind_(Kind::Vec2), v_(v, 0, 0) {}
  Value(const Vec3& v) : kind_(Kind::Vec3), v_(v, 0) {}
  Value(const Vec4& v) : kind_(Kind::Vec4), v_(v) {}
  Value(const Color& c) : kind_(Kind::Color), v_(c.r, c.g, c.b, c.a) {}
  Value(const Quat& q) : kind_(Kind::Quat), v_(q.x, q.y, q.z, q.w) {}
  static Value object(Object* o);
  static Value templ(const TemplateRef& t);
  static Value enumValue(const EnumInfo* info, long long v);
  static Value list(std::vector<Value> items);
  // A record: named fields in declaration order, with the record's type.
  static Value record(const TypeInfo* type, std::vector<std::pair<std::string, Value>> fields);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isNumber() const {
    return kind_ == Kind::Int || kind_ == Kind::Float || kind_ == Kind::Enum || kind_ == Kind::Bool;
  }

  bool asBool() const;
  long long asInt() const;  // floats truncate toward zero
  double asFloat() const;
  const std::string& asString() const { return s_; }
  Vec2 asVec2() const { return Vec2(v_); }
  Vec3 asVec3() const { return Vec3(v_); }
  Vec4 asVec4() const { return v_; }
  Color asColor() const { return {v_.x, v_.y, v_.z, v_.w}; }
  Quat asQuat() const { return Quat(v_.w, v_.x, v_.y, v_.z); }
  // The referenced object or component (nullptr when empty or destroyed).
  Object* asObject() const;
  GameObject* asGameObject() const;  // a component reference yields its object
  const TemplateRef& asTemplate() const { return t_; }
  const EnumInfo* enumInfo() const { return enum_; }
  const std::vector<Value>& items() const { return items_; }
  std::vector<Value>& items() { return items_; }
  const TypeInfo* recordType() const { return recordType_; }
  const std::vector<std::pair<std::string, Value>>& fields() const { return fields_; }
  std::vector<std::pair<std::string, Value>>& fields() { return fields_; }
  const Value* field(std::string_view name) const;
  Value* field(std::string_view name);

  // The text a script prints for the value (see docs/scenarios.md).
  std::string toString() const;
  static std::string formatFloat(double f);
  // A name as a path prints it (see ObjectPath.h for the escaped characters).
  static std::string escapeName(const std::string& name);
  static const char* kindName(Kind k);

  bool operator==(const Value& o) const;

 private:
  Kind kind_ = Kind::Null;
  long long i_ = 0;
  double f_ = 0;
  std::string s_;
  Vec4 v_{0};
  std::weak_ptr<Object*> life_;
  Object* obj_ = nullptr;
  TemplateRef t_;
  const EnumInfo* enum_ = nullptr;
  std::vector<Value> items_;
  const TypeInfo* recordType_ = nullptr;
  std::vector<std::pair<std::string, Value>> fields_;
};

}  // namespace at
