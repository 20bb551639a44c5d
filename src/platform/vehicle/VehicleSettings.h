#pragma once
// Settings shared by every vehicle of the running game: the on-screen control
// scheme, the tilt response and the name of the vehicles' physics layer. One
// set per engine, kept across scene loads; any VehicleSettings component (a
// scene can reference one) reads and writes that same set.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Engine;

AT_ENUM_CLASS(MobileControlScheme, SteeringWheel, TouchScreen, Gyro)

struct VehicleSettingsData {
  MobileControlScheme mobileControlScheme = MobileControlScheme::TouchScreen;
  std::string vehicleLayerName = "Vehicle";
  // Tilt steering, in g of sideways tilt: nothing inside the neutral zone
  // around level, full lock at fullTilt.
  float tiltNeutralZone = 0.06f;
  float fullTilt = 0.45f;
  // Desktop driving (arrows, space; the pad's stick and triggers).
  bool keyboardEnabled = true;

  static VehicleSettingsData& of(Engine& e);
};

class VehicleSettings : public Component {
  AT_COMPONENT(VehicleSettings, Component)
 public:
  static void describe(Type<VehicleSettings>& t);

  // The current engine's shared settings.
  static VehicleSettingsData& shared();

  MobileControlScheme mobileControlScheme() const { return shared().mobileControlScheme; }
  void setMobileControlScheme(MobileControlScheme s) { shared().mobileControlScheme = s; }
  std::string vehicleLayerName() const { return shared().vehicleLayerName; }
  void setVehicleLayerName(const std::string& n) { shared().vehicleLayerName = n; }
  float tiltNeutralZone() const { return shared().tiltNeutralZone; }
  void setTiltNeutralZone(float g) { shared().tiltNeutralZone = g; }
  float fullTilt() const { return shared().fullTilt; }
  void setFullTilt(float g) { shared().fullTilt = g; }
  // By number (0 steering wheel, 1 touch screen, 2 gyro), for buttons.
  void selectControlScheme(int scheme);
};

}  // namespace at
