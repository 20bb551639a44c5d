#pragma once
// A smooth path through control points (centripetal Catmull-Rom, which never
// loops or cusps between points), measured by arc length so that followers
// can move along it at a steady speed.
#include <vector>

#include "platform/engine/Math.h"

namespace at {

class CatmullRomPath {
 public:
  CatmullRomPath() = default;
  explicit CatmullRomPath(std::vector<Vec3> points, bool closed = false);

  void setPoints(std::vector<Vec3> points, bool closed = false);
  const std::vector<Vec3>& points() const { return points_; }
  bool closed() const { return closed_; }
  bool empty() const { return points_.empty(); }

  float length() const { return length_; }
  // Position and unit tangent `distance` metres along the path (clamped;
  // wrapped when closed).
  Vec3 pointAtDistance(float distance) const;
  Vec3 tangentAtDistance(float distance) const;
  // Position at segment parameter u in [0, segments].
  Vec3 evaluate(float u) const;
  int segmentCount() const;
  // Distance along the path of the point nearest to `p` (sampled).
  float nearestDistance(const Vec3& p) const;

 private:
  // One piece between two control points, with its two neighbours and knots.
  struct Segment {
    Vec3 p0, p1, p2, p3;
    float t1, t2, t3;
    Vec3 at(float u) const;  // u in [0, 1]
  };
  static Segment segment(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);
  float paramAtDistance(float distance) const;
  void buildSegments();
  void buildTable();

  std::vector<Vec3> points_;
  bool closed_ = false;
  std::vector<Segment> segments_;
  std::vector<float> tableU_;  // samples: parameter and distance
  std::vector<float> tableD_;
  float length_ = 0;
};

}  // namespace at
