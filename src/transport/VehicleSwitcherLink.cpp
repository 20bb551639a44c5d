/*
 * Reaches the vehicle switcher through type and member names, with no compile-time tie to its
 * class. find() checks the registry, then the singleton, then the engine's objects, and wraps the
 * first match. The accessors resolve their field through fieldOf on each use, so an empty link
 * reads as false, empty or null.
 */
#include "transport/VehicleSwitcherLink.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"
#include "shared/Registry.h"

namespace at {

// Returned by reference, so assigning to it changes what later find() calls look for.
std::string& VehicleSwitcherLink::typeName() {
  static std::string name = "ChangePlayerVehicle";
  return name;
}

VehicleSwitcherLink VehicleSwitcherLink::find(std::string_view who) {
  const std::string& type = typeName();
  // An unregistered type ends the search here with its own message, before any object is scanned.
  if (!TypeRegistry::global().find(type)) {
    log::info("{}: {} is not part of this game build", who, type);
    return {};
  }
  if (Component* live = shared::singleton(type, "instance", true)) return VehicleSwitcherLink(live);
  for (GameObject* o : engine().allObjects(false))
    if (Component* c = o->getComponent(type)) return VehicleSwitcherLink(c);
  log::info("{}: no {} in this scene", who, type);
  return {};
}

// Silent for a null component, but a name the type does not have is logged as an error.
static const FieldInfo* fieldOf(const Component* c, std::string_view name) {
  if (!c || !c->typeInfo()) return nullptr;
  const FieldInfo* f = c->typeInfo()->findField(name);
  if (!f) log::error("{} has no field \"{}\"", c->describe(), name);
  return f;
}

bool VehicleSwitcherLink::getBool(std::string_view field) const {
  Component* c = get();
  const FieldInfo* f = fieldOf(c, field);
  return f ? f->get(Target{c, nullptr}).asBool() : false;
}

void VehicleSwitcherLink::setBool(std::string_view field, bool value) const {
  Component* c = get();
  if (const FieldInfo* f = fieldOf(c, field)) f->set(Target{c, nullptr}, Value(value));
}

std::vector<bool> VehicleSwitcherLink::getBools(std::string_view field) const {
  std::vector<bool> out;
  Component* c = get();
  const FieldInfo* f = fieldOf(c, field);
  if (!f) return out;
  Value v = f->get(Target{c, nullptr});
  for (const Value& item : v.items()) out.push_back(item.asBool());
  return out;
}

GameObject* VehicleSwitcherLink::getObject(std::string_view field) const {
  Component* c = get();
  const FieldInfo* f = fieldOf(c, field);
  return f ? f->get(Target{c, nullptr}).asGameObject() : nullptr;
}

bool VehicleSwitcherLink::call(std::string_view op) const {
  Component* c = get();
  if (!c) return false;
  // Tells only whether the call gave a result; what that result holds is ignored.
  return engine().call(*c, op).has_value();
}

}  // namespace at
