/*
 * Builds, reads, prints and compares dynamically typed values. The kind tag decides which storage
 * members count: bools, ints and enums share i_, while vectors, colours and rotations share v_.
 * The number and object conversions do not throw on a kind they cannot convert but give false, 0
 * or nullptr, so a caller that must tell a real zero from a mismatch has to check kind() first.
 * References are resolved through asObject(), which turns a destroyed object into nullptr before
 * the pointer is used.
 */
#include "platform/reflect/Value.h"

#include <charconv>
#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/reflect/ObjectPath.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

// A null o still gives Kind::Object: the value prints as "null" and yields no object, yet isNull()
// is false and it does not equal Value::null().
Value Value::object(Object* o) {
  Value v;
  v.kind_ = Kind::Object;
  if (o) {
    v.obj_ = o;
    v.life_ = o->anchor();
  }
  return v;
}

Value Value::templ(const TemplateRef& t) {
  Value v;
  v.kind_ = Kind::Template;
  v.t_ = t;
  return v;
}

// info may be null; toString() then prints the bare number.
Value Value::enumValue(const EnumInfo* info, long long n) {
  Value v;
  v.kind_ = Kind::Enum;
  v.enum_ = info;
  v.i_ = n;
  return v;
}

Value Value::list(std::vector<Value> items) {
  Value v;
  v.kind_ = Kind::List;
  v.items_ = std::move(items);
  return v;
}

Value Value::record(const TypeInfo* type, std::vector<std::pair<std::string, Value>> fields) {
  Value v;
  v.kind_ = Kind::Record;
  v.recordType_ = type;
  v.fields_ = std::move(fields);
  return v;
}

// Strings, vectors, lists and records count as false even when they hold something. A reference is
// true only while its object lives.
bool Value::asBool() const {
  switch (kind_) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::Enum:
      return i_ != 0;
    case Kind::Float:
      return f_ != 0;
    case Kind::Object:
      return asObject() != nullptr;
    default:
      return false;
  }
}

long long Value::asInt() const {
  switch (kind_) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::Enum:
      return i_;
    case Kind::Float:
      return static_cast<long long>(std::trunc(f_));
    default:
      return 0;
  }
}

double Value::asFloat() const {
  switch (kind_) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::Enum:
      return static_cast<double>(i_);
    case Kind::Float:
      return f_;
    default:
      return 0;
  }
}

// life_ watches the object's anchor without keeping it alive. Once it has expired, obj_ dangles,
// so the other methods ask here instead of reading obj_ themselves.
Object* Value::asObject() const { return (obj_ && !life_.expired()) ? obj_ : nullptr; }

GameObject* Value::asGameObject() const {
  Object* o = asObject();
  // Both casts give nullptr for a null o, so an empty or dead reference falls through to the last
  // return.
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
  return nullptr;
}

// A linear search in which the first field of that name wins. The pointer leads into fields_, so
// adding or removing fields can invalidate it.
const Value* Value::field(std::string_view name) const {
  for (auto& [n, v] : fields_)
    if (n == name) return &v;
  return nullptr;
}

Value* Value::field(std::string_view name) {
  for (auto& [n, v] : fields_)
    if (n == name) return &v;
  return nullptr;
}

std::string Value::formatFloat(double f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
  // Shortest text that reads back as the same single-precision value when the
  // number is one (fields are floats), else as the same double.
  char buf[64];
  // 0.1f widened to double is 0.10000000149011612. It survives the trip through float, so the
  // float overload prints 0.1 instead of all those digits.
  float single = static_cast<float>(f);
  std::to_chars_result r;
  if (static_cast<double>(single) == f)
    r = std::to_chars(buf, buf + sizeof buf, single);
  else
    r = std::to_chars(buf, buf + sizeof buf, f);
  // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
  std::string s(buf, r.ptr);
  if (s == "-0") s = "0";
  return s;
}

std::string Value::escapeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The backslash lets a reader tell a slash inside a name from a path separator: a/b becomes
    // a\/b.
    if (c == ' ' || c == '\\' || c == '/' || c == '[' || c == '#' || c == '$') out += '\\';
    out += c;
  }
  return out;
}

// A component prints as the path of the object it sits on, so the two read the same in text.
static std::string objectPath(Object* o) {
  GameObject* g = dynamic_cast<GameObject*>(o);
  if (!g) {
    if (auto* c = dynamic_cast<Component*>(o)) g = &c->gameObject();
  }
  return g ? referencePath(*g) : "null";
}

std::string Value::toString() const {
  switch (kind_) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return i_ ? "true" : "false";
    case Kind::Int:
      return std::to_string(i_);
    case Kind::Float:
      return formatFloat(f_);
    case Kind::String:
      return s_;
    case Kind::Vec2:
      return "(" + formatFloat(v_.x) + ", " + formatFloat(v_.y) + ")";
    case Kind::Vec3:
      return "(" + formatFloat(v_.x) + ", " + formatFloat(v_.y) + ", " + formatFloat(v_.z) + ")";
    case Kind::Vec4:
    case Kind::Color:
    case Kind::Quat:
      return "(" + formatFloat(v_.x) + ", " + formatFloat(v_.y) + ", " + formatFloat(v_.z) + ", " +
             formatFloat(v_.w) + ")";
    case Kind::Object: {
      Object* o = asObject();
      return o ? objectPath(o) : "null";
    }
    case Kind::Template:
      return t_ ? t_.name : "null";
    case Kind::Enum:
      return enum_ ? enum_->nameOf(i_) : std::to_string(i_);
    case Kind::List: {
      std::string s = "[";
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) s += ", ";
        s += items_[i].toString();
      }
      return s + "]";
    }
    case Kind::Record: {
      std::string s = "{";
      for (size_t i = 0; i < fields_.size(); ++i) {
        if (i) s += ", ";
        s += fields_[i].first + ": " + fields_[i].second.toString();
      }
      return s + "}";
    }
  }
  return "?";
}

const char* Value::kindName(Kind k) {
  switch (k) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "int";
    case Kind::Float:
      return "float";
    case Kind::String:
      return "string";
    case Kind::Vec2:
      return "vector2";
    case Kind::Vec3:
      return "vector3";
    case Kind::Vec4:
      return "vector4";
    case Kind::Color:
      return "colour";
    case Kind::Quat:
      return "rotation";
    case Kind::Object:
      return "reference";
    case Kind::Template:
      return "template";
    case Kind::Enum:
      return "enum";
    case Kind::List:
      return "list";
    case Kind::Record:
      return "record";
  }
  return "?";
}

bool Value::operator==(const Value& o) const {
  // Numbers compare across kinds: Int 1, Float 1.0 and Bool true are equal, and enums compare by
  // number whatever their EnumInfo.
  if (isNumber() && o.isNumber()) {
    if (kind_ == Kind::Float || o.kind_ == Kind::Float) return asFloat() == o.asFloat();
    return asInt() == o.asInt();
  }
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null:
      return true;
    case Kind::String:
      return s_ == o.s_;
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Vec4:
    case Kind::Color:
    case Kind::Quat:
      return v_ == o.v_;
    case Kind::Object:
      // Dead and empty references both resolve to nullptr and are therefore equal.
      return asObject() == o.asObject();
    case Kind::Template:
      return t_ == o.t_;
    case Kind::List:
      return items_ == o.items_;
    case Kind::Record:
      // Field order counts, since the pairs are compared in sequence; recordType_ takes no part.
      return fields_ == o.fields_;
    default:
      return false;
  }
}

}  // namespace at
