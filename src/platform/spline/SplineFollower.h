#pragma once
// Spline follower: moves its object along a Catmull-Rom path at `speed`
// metres per second, facing along the path. The path is `points` (in the
// space of `path` when set, else world space) or, when `points` is empty,
// the children of `path` in order. At the end it stops and runs `onEnd`, or
// with `loop` starts over (seamlessly on a closed path) and runs `onEnd` at
// every lap.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/spline/CatmullRomPath.h"

namespace at {

class SplineFollower : public Component {
  AT_COMPONENT(SplineFollower, Component)
 public:
  static void describe(Type<SplineFollower>& t);

  std::vector<Vec3> points;
  Ref<GameObject> path;
  bool closed = false;
  float speed = 2;
  bool followOnStart = true;
  bool loop = false;
  bool orientToPath = true;
  bool useUnscaledTime = false;
  float startDistance = 0;
  SceneEvent onEnd;

  void follow();  // from the start of the path
  void stop();    // freezes where it is
  void resume();  // goes on from where it stopped
  bool isFollowing() const { return following_; }
  float distance() const { return distance_; }
  void setDistance(float d);
  float percent() const;  // 0..1 along the path
  float length() const;
  // Re-reads the control points (after moving the path's children).
  void rebuildPath();
  const CatmullRomPath& curve() const { return curve_; }

  void start() override;
  void update() override;

 private:
  void place();

  CatmullRomPath curve_;
  float distance_ = 0;
  bool following_ = false;
  bool built_ = false;
};

}  // namespace at
