/*
 * Turns control points into curve pieces and a table pairing the curve parameter with travelled
 * distance, so that a distance can be turned back into a position. setPoints rebuilds both in a
 * fixed order: the segments first, because buildTable samples them through evaluate. Queries by
 * distance go through paramAtDistance and then evaluate.
 */
#include "platform/spline/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

namespace at {

namespace {
constexpr int kSamplesPerSegment = 24;

// Centripetal Catmull-Rom (Barry and Goldman's pyramid with knot spacing
// |Pi+1 - Pi|^0.5): passes through p1 at u = 0 and p2 at u = 1. The knots
// depend only on the points, so each segment works them out once.
float knot(float t, const Vec3& a, const Vec3& b) {
  // The floor keeps a gap between the knots of coincident points; without it at() would divide by
  // zero.
  float d = std::sqrt(glm::length(b - a));
  return t + std::max(d, 1e-4f);
}
}  // namespace

CatmullRomPath::Segment CatmullRomPath::segment(const Vec3& p0, const Vec3& p1, const Vec3& p2,
                                                const Vec3& p3) {
  Segment g{p0, p1, p2, p3, 0, 0, 0};
  g.t1 = knot(0, p0, p1);
  g.t2 = knot(g.t1, p1, p2);
  g.t3 = knot(g.t2, p2, p3);
  return g;
}

Vec3 CatmullRomPath::Segment::at(float u) const {
  const float t0 = 0;
  // Maps u from 0..1 onto t1..t2, the middle knot span, the only part of the curve this segment
  // draws.
  float t = t1 + (t2 - t1) * u;
  Vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
  Vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
  Vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
  Vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
  Vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
  return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

CatmullRomPath::CatmullRomPath(std::vector<Vec3> points, bool closed) {
  setPoints(std::move(points), closed);
}

void CatmullRomPath::setPoints(std::vector<Vec3> points, bool closed) {
  points_ = std::move(points);
  // A closed path needs three points; with fewer it is treated as open.
  closed_ = closed && points_.size() > 2;
  buildSegments();
  buildTable();
}

int CatmullRomPath::segmentCount() const {
  int n = static_cast<int>(points_.size());
  if (n < 2) return 0;
  // Four points give 4 segments when closed, the last leading back to the first point, and 3 when
  // open.
  return closed_ ? n : n - 1;
}

Vec3 CatmullRomPath::evaluate(float u) const {
  const int n = static_cast<int>(points_.size());
  if (n == 0) return Vec3(0);
  if (n == 1) return points_[0];
  const int segs = segmentCount();
  u = std::clamp(u, 0.0f, static_cast<float>(segs));
  // At the very end u equals segs, which is no valid index: with 3 segments, u = 3 gives i = 2 and
  // f = 1, the end of the last piece.
  int i = std::min(static_cast<int>(u), segs - 1);
  float f = u - static_cast<float>(i);
  return segments_[static_cast<std::size_t>(i)].at(f);
}

void CatmullRomPath::buildSegments() {
  segments_.clear();
  const int n = static_cast<int>(points_.size());
  const int segs = segmentCount();
  auto at = [&](int k) -> Vec3 {
    auto point = [&](int j) { return points_[static_cast<std::size_t>(j)]; };
    // Adding n before the second modulo handles negatives: k = -1 with n = 4 gives 3.
    if (closed_) return point(((k % n) + n) % n);
    if (k < 0) return point(0) * 2.0f - point(1);  // mirrored end points keep the ends straight
    if (k >= n) return point(n - 1) * 2.0f - point(n - 2);
    return point(k);
  };
  segments_.reserve(static_cast<std::size_t>(std::max(segs, 0)));
  for (int i = 0; i < segs; ++i) segments_.push_back(segment(at(i - 1), at(i), at(i + 1), at(i + 2)));
}

void CatmullRomPath::buildTable() {
  tableU_.clear();
  tableD_.clear();
  length_ = 0;
  const int segs = segmentCount();
  if (segs == 0) return;
  const int samples = segs * kSamplesPerSegment;
  Vec3 prev = evaluate(0);
  tableU_.push_back(0);
  tableD_.push_back(0);
  for (int s = 1; s <= samples; ++s) {
    // Sample 36 lies at u = 1.5, halfway through the second segment.
    float u = static_cast<float>(s) / kSamplesPerSegment;
    Vec3 p = evaluate(u);
    // Sums straight chords between samples, so length_ approximates the curve's arc length.
    length_ += glm::length(p - prev);
    prev = p;
    tableU_.push_back(u);
    tableD_.push_back(length_);
  }
}

float CatmullRomPath::paramAtDistance(float d) const {
  if (tableD_.size() < 2) return 0;
  // The length check keeps fmod from dividing by zero. On a closed path of length 10, d = -1
  // becomes 9.
  if (closed_ && length_ > 0) {
    d = std::fmod(d, length_);
    if (d < 0) d += length_;
  }
  d = std::clamp(d, 0.0f, length_);
  auto it = std::lower_bound(tableD_.begin(), tableD_.end(), d);
  if (it == tableD_.begin()) return 0;
  if (it == tableD_.end()) return tableU_.back();
  size_t i = static_cast<size_t>(it - tableD_.begin());
  float d0 = tableD_[i - 1], d1 = tableD_[i];
  // Interpolates between the samples around d: with d0 = 2, d1 = 4 and d = 3, f is 0.5.
  float f = d1 > d0 ? (d - d0) / (d1 - d0) : 0;
  return tableU_[i - 1] + (tableU_[i] - tableU_[i - 1]) * f;
}

Vec3 CatmullRomPath::pointAtDistance(float distance) const { return evaluate(paramAtDistance(distance)); }

Vec3 CatmullRomPath::tangentAtDistance(float distance) const {
  if (points_.size() < 2) return Vec3(0, 0, 1);
  const float h = std::max(1e-3f, length_ * 1e-3f);
  float a = distance - h, b = distance + h;
  if (!closed_) {
    // At an open end one sample stays on the end point, so the difference becomes one-sided;
    // closed paths wrap across the seam instead.
    a = std::clamp(a, 0.0f, length_);
    b = std::clamp(b, 0.0f, length_);
  }
  Vec3 d = pointAtDistance(b) - pointAtDistance(a);
  float l = glm::length(d);
  return l > 1e-6f ? d / l : Vec3(0, 0, 1);
}

float CatmullRomPath::nearestDistance(const Vec3& p) const {
  float best = 0, bestD2 = -1;
  // Evaluates every table sample, so the cost grows with the segment count and the answer is one
  // of the sampled distances. Ties keep the earlier one.
  for (size_t i = 0; i < tableU_.size(); ++i) {
    Vec3 q = evaluate(tableU_[i]);
    float d2 = glm::dot(q - p, q - p);
    if (bestD2 < 0 || d2 < bestD2) {
      bestD2 = d2;
      best = tableD_[i];
    }
  }
  return best;
}

}  // namespace at
