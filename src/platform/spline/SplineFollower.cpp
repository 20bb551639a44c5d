/*
 * Moves an object along a curve by keeping one travelled distance and placing the object from it.
 * The curve is built on first use by start, follow, resume or setDistance; later changes to the
 * points take effect only through rebuildPath. Each update advances the distance, handles reaching
 * an end, places the object and then reports the end.
 */
#include "platform/spline/SplineFollower.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(SplineFollower)
void SplineFollower::describe(Type<SplineFollower>& t) {
  t.field("points", &SplineFollower::points)
      .field("path", &SplineFollower::path)
      .field("closed", &SplineFollower::closed)
      .field("speed", &SplineFollower::speed)
      .field("followOnStart", &SplineFollower::followOnStart)
      .field("loop", &SplineFollower::loop)
      .field("orientToPath", &SplineFollower::orientToPath)
      .field("useUnscaledTime", &SplineFollower::useUnscaledTime)
      .field("startDistance", &SplineFollower::startDistance)
      .field("onEnd", &SplineFollower::onEnd)
      .op("follow", &SplineFollower::follow)
      .op("stop", &SplineFollower::stop)
      .op("resume", &SplineFollower::resume)
      .op("isFollowing", &SplineFollower::isFollowing)
      .op("setDistance", &SplineFollower::setDistance)
      .op("percent", &SplineFollower::percent);
}

void SplineFollower::rebuildPath() {
  std::vector<Vec3> world;
  GameObject* root = path.get();
  if (!points.empty()) {
    // Points are converted to world space here, once, so moving the root afterwards does not move
    // the curve until the next rebuild.
    for (const auto& p : points) world.push_back(root ? root->transform().transformPoint(p) : p);
  } else if (root) {
    for (auto* ch : root->transform().children()) world.push_back(ch->position());
  }
  // A short list is logged but still stored; follow and resume then leave following_ false because
  // there are no segments.
  if (world.size() < 2)
    log::error("SplineFollower on {}: a path needs at least two points", gameObject().path());
  curve_.setPoints(std::move(world), closed);
  built_ = true;
}

void SplineFollower::start() {
  if (!built_) rebuildPath();
  if (followOnStart) follow();
}

float SplineFollower::length() const { return curve_.length(); }

float SplineFollower::percent() const {
  float l = curve_.length();
  return l > 0 ? std::clamp(distance_ / l, 0.0f, 1.0f) : 0.0f;
}

void SplineFollower::follow() {
  if (!built_) rebuildPath();
  distance_ = std::clamp(startDistance, 0.0f, curve_.length());
  following_ = curve_.segmentCount() > 0;
  place();
}

void SplineFollower::stop() { following_ = false; }

void SplineFollower::resume() {
  if (!built_) rebuildPath();
  // Keeps distance_ as it is, where follow resets it to startDistance.
  following_ = curve_.segmentCount() > 0;
}

void SplineFollower::setDistance(float d) {
  if (!built_) rebuildPath();
  distance_ = std::clamp(d, 0.0f, curve_.length());
  place();
}

void SplineFollower::place() {
  // Without points the object stays where it is instead of jumping to the origin that evaluate
  // returns.
  if (curve_.empty()) return;
  Transform& t = transform();
  t.setPosition(curve_.pointAtDistance(distance_));
  if (orientToPath) {
    Vec3 dir = curve_.tangentAtDistance(distance_);
    // Moving backwards, the object faces its direction of travel.
    if (speed < 0) dir = -dir;
    if (glm::length(dir) > 1e-6f) t.setRotation(lookRotation(dir));
  }
}

void SplineFollower::update() {
  if (!following_) return;
  const TimeState& ts = engine().time();
  float dt = static_cast<float>(useUnscaledTime ? ts.unscaledDeltaTime : ts.frameDeltaTime);
  float len = curve_.length();
  if (len <= 0) return;
  distance_ += speed * dt;
  bool ended = false;
  if (distance_ >= len || distance_ <= 0) {
    // Only the end that lies in the direction of travel counts. A forward follower still at 0
    // after a zero-length frame has not ended.
    bool past = speed >= 0 ? distance_ >= len : distance_ <= 0;
    if (past) {
      ended = true;
      if (loop) {
        // Closed paths go round seamlessly; open ones start over.
        if (curve_.closed())
          distance_ = std::fmod(distance_ + len, len);
        else
          distance_ = speed >= 0 ? 0 : len;
      } else {
        // Pins the distance to the end so that an overshoot is not kept: at 10.3 on a path of
        // length 10 it becomes 10.
        distance_ = speed >= 0 ? len : 0;
        following_ = false;
      }
    }
  }
  place();
  // Runs last, so handlers find the object already placed, and a follow() called from one is not
  // undone by the rest of this update.
  if (ended) onEnd.invoke();
}

}  // namespace at
