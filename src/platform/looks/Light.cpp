/*
 * Exposes the light's settings as properties that go through its setters, so values read from data
 * get the same limits as values set in code.
 */
#include "platform/looks/Light.h"

#include <algorithm>

namespace at {

AT_REGISTER(Light)

void Light::describe(Type<Light>& t) {
  t.property("lightType", &Light::type, &Light::setType)
      .property("color", &Light::color, &Light::setColor)
      .property("intensity", &Light::intensity, &Light::setIntensity)
      .property("range", &Light::range, &Light::setRange)
      .property("spotAngle", &Light::spotAngle, &Light::setSpotAngle)
      .property("shadows", &Light::shadows, &Light::setShadows);
}

// Out-of-range angles are pulled in: 0 becomes 1 and 200 becomes 179.
void Light::setSpotAngle(float a) { spotAngle_ = std::clamp(a, 1.0f, 179.0f); }

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace at
