#pragma once
// A light on an object: directional (the sun: shines along the object's
// forward axis), point (from the object's position over `range`), or spot (a
// cone of `spotAngle` degrees along forward: headlights). Off while the
// component is disabled or its object inactive.
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(LightType, Directional, Point, Spot)

class Light : public Component {
  AT_COMPONENT(Light, Component)
 public:
  static void describe(Type<Light>& t);

  LightType type() const { return type_; }
  void setType(LightType t) { type_ = t; }
  Color color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void setIntensity(float i) { intensity_ = i < 0 ? 0 : i; }
  float range() const { return range_; }
  void setRange(float r) { range_ = r < 0 ? 0 : r; }
  float spotAngle() const { return spotAngle_; }
  void setSpotAngle(float a);
  bool shadows() const { return shadows_; }
  void setShadows(bool s) { shadows_ = s; }

  // Whether it lights the scene now.
  bool lit() const { return isActiveAndEnabled() && intensity_ > 0; }
  // The way the light travels (the object's forward axis).
  Vec3 direction() const;

 private:
  LightType type_ = LightType::Directional;
  Color color_{1, 0.96f, 0.9f, 1};
  float intensity_ = 1;
  float range_ = 10;
  float spotAngle_ = 30;
  bool shadows_ = false;
};

}  // namespace at
