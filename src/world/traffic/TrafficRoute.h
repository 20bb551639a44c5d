#pragma once
// A loop of road that traffic cars drive round: the cars are spawned at even
// spacing at start and driven along the path at a cruising speed, each a
// kinematic body tagged "TrafficCar". A car looks ahead along the road and
// slows to a stop behind whatever moves (the player's vehicle, its trailer,
// the car in front) and drives on once the way is clear; scenery beside the
// road is no reason to stop. A car taken off the road (deactivated, by a
// crash volume) is left out.
//
// One component drives all the cars of its route, so that traffic costs one
// update per route, one point on the path per car and physics step, and one
// ray per car every other step (each looks every 0.04 s, half of them at a
// time).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"
#include "platform/spline/CatmullRomPath.h"

namespace at {

class TrafficRoute : public Component {
  AT_COMPONENT(TrafficRoute, Component)
 public:
  static void describe(Type<TrafficRoute>& t);

  // The path's control points in world space, in driving order.
  std::vector<Vec3> points;
  bool closed = true;
  std::vector<TemplateRef> carTemplates;  // used in turn
  int carCount = 4;
  float cruiseSpeed = 9;   // metres per second
  float acceleration = 3;  // metres per second per second
  float braking = 9;
  float carLength = 4.6f;  // bumper to bumper, for where its look starts
  float lookAhead = 16;    // metres it looks ahead of its bumper
  float stopGap = 4;       // it stands this far behind what it waits for
  float lookHeight = 0.8f;
  // Only in the career's levels: a level of another grid in the same town
  // (a chase, a gate) keeps its roads to itself.
  bool careerLevelsOnly = false;
  static constexpr float kApproachSpeed = 1.5f;  // the last metres up to a stop, m/s

  struct Car {
    Ref<GameObject> car;
    float distance = 0;  // along the path
    float speed = 0;
    Vec3 at{0};  // where it stands, and its way (level), as last placed
    Vec3 along{0, 0, 1};
    float free = 0;  // the free road ahead at the last look
  };
  const std::vector<Car>& cars() const { return cars_; }
  float pathLength() const { return path_.length(); }

  void start() override;
  void fixedUpdate() override;

 private:
  // The free road ahead of a car where it stands (lookAhead when clear).
  float clearAhead(const Car& car) const;
  // Puts the car at its distance along the path.
  void place(Car& car) const;
  float wrap(float distance) const;

  CatmullRomPath path_;
  std::vector<Car> cars_;
  unsigned long steps_ = 0;
};

}  // namespace at
