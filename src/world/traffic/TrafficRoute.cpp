/*
 * Spawns cars along a path and moves them by distance travelled rather than by forces. start
 * builds path_ and fills cars_; if it returns early, cars_ stays empty and fixedUpdate does
 * nothing. In a physics step the free road found by clearAhead sets a wanted speed, the car's
 * speed moves towards it, wrap keeps the advanced distance on the path, and place turns that
 * distance into a position and heading. The next look starts from that stored position and
 * heading.
 */
#include "world/traffic/TrafficRoute.h"

#include <algorithm>
#include <cmath>

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"

namespace at {

AT_REGISTER(TrafficRoute)

void TrafficRoute::describe(Type<TrafficRoute>& t) {
  t.field("points", &TrafficRoute::points)
      .range(-1e5, 1e5)
      .field("closed", &TrafficRoute::closed)
      .field("carTemplates", &TrafficRoute::carTemplates)
      .field("carCount", &TrafficRoute::carCount)
      .range(0, 64)
      .field("cruiseSpeed", &TrafficRoute::cruiseSpeed)
      .range(0, 60)
      .field("acceleration", &TrafficRoute::acceleration)
      .range(0.01, 100)
      .field("braking", &TrafficRoute::braking)
      .range(0.01, 100)
      .field("carLength", &TrafficRoute::carLength)
      .range(0, 50)
      .field("lookAhead", &TrafficRoute::lookAhead)
      .range(0, 200)
      .field("stopGap", &TrafficRoute::stopGap)
      .range(0, 200)
      .field("lookHeight", &TrafficRoute::lookHeight)
      .range(-10, 10)
      .field("careerLevelsOnly", &TrafficRoute::careerLevelsOnly);
}

float TrafficRoute::wrap(float distance) const {
  const float length = path_.length();
  if (length <= 0) return 0;
  if (!closed) return std::clamp(distance, 0.0f, length);
  // The inner fmod keeps the sign of its input, so one length is added before the second. On a 100
  // m loop, -30 gives 70 and 250 gives 50.
  return std::fmod(std::fmod(distance, length) + length, length);
}

void TrafficRoute::start() {
  if (careerLevelsOnly) {
    const GameControllerNEW* game = GameControllerNEW::instance.get();
    if (game && game->levelNumber != 0) return;
  }
  path_.setPoints(points, closed);
  // Also guards the division by carCount and the modulo by the template count below.
  if (path_.length() <= 0 || carTemplates.empty() || carCount <= 0) {
    log::info("{}: no road or no cars, no traffic", describe());
    return;
  }
  const float spacing = path_.length() / static_cast<float>(carCount);
  for (int i = 0; i < carCount; ++i) {
    const TemplateRef& kind = carTemplates[static_cast<size_t>(i) % carTemplates.size()];
    Car car;
    car.distance = wrap(spacing * static_cast<float>(i));
    car.at = path_.pointAtDistance(car.distance);
    car.along = path_.tangentAtDistance(car.distance);
    car.along.y = 0;
    car.along = glm::length(car.along) > 1e-4f ? glm::normalize(car.along) : Vec3(0, 0, 1);
    GameObject* spawned = engine().instantiate(kind, car.at, lookRotation(car.along), &gameObject());
    if (!spawned) {
      log::error("{}: car template {} could not be spawned", describe(), kind.name);
      // A failed spawn leaves a gap; the other cars keep their spacing.
      continue;
    }
    car.car.reset(spawned);
    car.speed = cruiseSpeed;
    car.free = lookAhead;
    cars_.push_back(car);
  }
}

float TrafficRoute::clearAhead(const Car& car) const {
  // From just beyond its own front bumper, so that it never sees itself.
  const Vec3 from = car.at + car.along * (carLength * 0.5f + 0.2f) + Vec3(0, lookHeight, 0);
  RaycastHit hit;
  if (!Physics::raycast(from, car.along, hit, lookAhead, kDefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore))
    return lookAhead;
  // Houses, trees and lamps stand beside the road, not on it: only what
  // moves makes a car wait.
  return hit.rigidbody ? hit.distance : lookAhead;
}

void TrafficRoute::place(Car& car) const {
  GameObject* object = car.car.get();
  if (!object) return;
  car.at = path_.pointAtDistance(car.distance);
  Vec3 along = path_.tangentAtDistance(car.distance);
  along.y = 0;
  // A vertical tangent has no level part to normalize, so the car keeps its last heading.
  if (glm::length(along) > 1e-4f) car.along = glm::normalize(along);
  // The kinematic body follows its transform through the next step (and
  // pushes what it meets): one move of the transform carries both.
  object->transform().setPositionAndRotation(car.at, lookRotation(car.along));
}

void TrafficRoute::fixedUpdate() {
  const float dt = Time::deltaTime();
  if (dt <= 0 || cars_.empty()) return;
  ++steps_;
  for (size_t i = 0; i < cars_.size(); ++i) {
    Car& car = cars_[i];
    GameObject* object = car.car.get();
    if (!object || !object->activeInHierarchy()) continue;
    // Even and odd indices look on alternate steps; in between, a car drives on its stored free
    // distance, which start sets to lookAhead.
    if ((steps_ + i) % 2 == 0) car.free = clearAhead(car);
    const float free = car.free;
    float wanted = cruiseSpeed;
    if (free <= stopGap) {
      wanted = 0;
    } else if (free < lookAhead) {
      // Slower the closer it gets, but never so slow that it creeps up for
      // ever: it rolls up to the gap and stops there.
      const float room = std::max(lookAhead - stopGap, 0.01f);
      // With the defaults, 10 m free gives 9 * 6 / 12 = 4.5 m/s, while 5 m gives 0.75, raised to
      // 1.5. The min keeps the lower bound from exceeding cruiseSpeed, which std::clamp requires.
      wanted = std::clamp(cruiseSpeed * (free - stopGap) / room, std::min(kApproachSpeed, cruiseSpeed),
                          cruiseSpeed);
    }
    const float rate = wanted < car.speed ? braking : acceleration;
    car.speed = moveTowards(car.speed, wanted, rate * dt);
    // A car standing behind something needs no new position; its look still runs, so it can start
    // again.
    if (car.speed <= 0 && wanted <= 0) continue;
    car.distance = wrap(car.distance + car.speed * dt);
    place(car);
  }
}

}  // namespace at
