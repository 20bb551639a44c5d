/*
 * Places the camera behind its target each frame. The target's flat heading is eased into yaw_,
 * which gives the wanted spot; a ray from the look point shortens that spot's distance, and the
 * camera then eases to it and turns to look ahead of the target.
 */
#include "modes/dog/DogFollowCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"

namespace at {

AT_REGISTER(DogFollowCamera)

void DogFollowCamera::describe(Type<DogFollowCamera>& t) {
  using C = DogFollowCamera;
  t.field("target", &C::target)
      .field("distance", &C::distance)
      .field("height", &C::height)
      .field("lookHeight", &C::lookHeight)
      .field("lookAhead", &C::lookAhead)
      .field("rotationDamping", &C::rotationDamping)
      .field("positionDamping", &C::positionDamping)
      .field("minimumDistance", &C::minimumDistance)
      .op("Snap", &C::Snap);
}

void DogFollowCamera::lateUpdate() {
  const GameObject* dog = target.get();
  // Returning here leaves snap_ set, so the first frame that has a target still jumps into place.
  if (!dog) return;
  const Transform& t = dog->transform();
  const Vec3 feet = t.position();
  Vec3 heading = t.forward();
  heading.y = 0.0f;
  const float targetYaw =
      glm::length(heading) > 1e-4f ? glm::degrees(std::atan2(heading.x, heading.z)) : yaw_;
  const float dt = Time::deltaTime();
  // The exponential makes the easing independent of frame rate: at damping 4 a frame of 0.02 s
  // closes about 7.7% of the angle.
  yaw_ = snap_ ? targetYaw : lerpAngle(yaw_, targetYaw, 1.0f - std::exp(-rotationDamping * dt));
  const Vec3 back = angleAxis(yaw_, Vec3(0, 1, 0)) * Vec3(0, 0, -1);
  const Vec3 pivot = feet + Vec3(0.0f, lookHeight, 0.0f);
  Vec3 wanted = feet + Vec3(0.0f, height, 0.0f) + back * distance;

  // Keep the dog in sight: stop short of whatever stands between.
  int mask = kDefaultRaycastLayers;
  if (const int player = engine().layerIndex("Player"); player >= 0) mask &= ~(1 << player);
  const Vec3 toCamera = wanted - pivot;
  const float reach = glm::length(toCamera);
  if (reach > 1e-3f) {
    const Vec3 dir = toCamera / reach;
    // A hit 3 m away puts the camera at 2.8 m from the look point; one at 0.9 m gives 0.7, raised
    // to the minimum of 0.8.
    if (auto hit =
            PhysicsSystem::of(engine()).raycast(pivot, dir, reach, mask, QueryTriggerInteraction::Ignore))
      wanted = pivot + dir * std::max(hit->distance - 0.2f, minimumDistance);
  }

  Transform& cam = transform();
  const Vec3 at = snap_ ? wanted : glm::mix(cam.position(), wanted, 1.0f - std::exp(-positionDamping * dt));
  cam.setPosition(at);
  const Vec3 look = pivot + heading * lookAhead - at;
  if (glm::length(look) > 1e-4f) cam.setRotation(lookRotation(glm::normalize(look)));
  snap_ = false;
}

}  // namespace at
