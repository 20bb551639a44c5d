#pragma once
// Reaching other subsystems' singletons by name, through the type registry,
// so that a scene without them (or a build without their module) costs a log
// line and never a crash: CarTransportController.Instance,
// MobileCraneController.Instance, StaticCraneController.instance,
// mainMenuController._instance.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"

namespace at::shared {

// The live component held by the static field `field` of the registered type
// `type`; nullptr when the type, the field or the object is missing (logged
// unless `quiet`).
inline Component* singleton(std::string_view type, std::string_view field, bool quiet = false) {
  const TypeInfo* info = TypeRegistry::global().find(type);
  if (!info) {
    if (!quiet) log::info("{} is not part of this game build", type);
    return nullptr;
  }
  const FieldInfo* f = info->findField(field);
  if (!f || !f->isStatic) {
    if (!quiet) log::error("{} has no static field \"{}\"", type, field);
    return nullptr;
  }
  Value v = f->get(Target{});
  auto* c = dynamic_cast<Component*>(v.asObject());
  if (!c && !quiet) log::info("{}.{} is not set in this scene", type, field);
  return c;
}

// The value at a dotted field path below a component ("activeLevelMission.type");
// nothing when a step is missing.
inline std::optional<Value> readPath(Component& c, std::string_view path) {
  const TypeInfo* info = c.typeInfo();
  if (!info) return std::nullopt;
  size_t dot = path.find('.');
  std::string_view head = path.substr(0, dot);
  const FieldInfo* f = info->findField(head);
  if (!f) return std::nullopt;
  Value v = f->get(Target{&c, nullptr});
  while (dot != std::string_view::npos) {
    path = path.substr(dot + 1);
    dot = path.find('.');
    const Value* next = v.field(path.substr(0, dot));
    if (!next) return std::nullopt;
    Value copy = *next;
    v = std::move(copy);
  }
  return v;
}

// The name of an enumeration value ("MobileCrane"), or its number as text.
inline std::string enumName(const Value& v) {
  if (v.kind() == Value::Kind::Enum && v.enumInfo()) return v.enumInfo()->nameOf(v.asInt());
  if (v.kind() == Value::Kind::String) return v.asString();
  return std::to_string(v.asInt());
}

}  // namespace at::shared
