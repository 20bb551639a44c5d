#pragma once
// The deck and unloading triggers talk to the scene's vehicle switcher
// (ChangePlayerVehicle) by name, through the type registry, so that a scene
// without one (the mission-table levels) costs a log line and never a crash.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace at {

class VehicleSwitcherLink {
 public:
  // The registered type looked for: "ChangePlayerVehicle" (tests point it at
  // a stand-in with the same fields and operations).
  static std::string& typeName();

  // The scene's switcher: its `instance` when set, otherwise the first one
  // found in the loaded scenes. Empty (and `who` logged) when there is none.
  static VehicleSwitcherLink find(std::string_view who);

  VehicleSwitcherLink() = default;
  explicit VehicleSwitcherLink(Component* switcher) : switcher_(switcher) {}

  Component* get() const { return switcher_.get(); }
  explicit operator bool() const { return static_cast<bool>(switcher_); }

  // Fields; a missing switcher or field reads false / empty.
  bool getBool(std::string_view field) const;
  void setBool(std::string_view field, bool value) const;
  std::vector<bool> getBools(std::string_view field) const;
  GameObject* getObject(std::string_view field) const;
  // Calls an operation without argument; false when it could not be called.
  bool call(std::string_view op) const;

 private:
  Ref<Component> switcher_;
};

}  // namespace at
