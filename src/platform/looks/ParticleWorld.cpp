/*
 * Finds the nearest object that a particle's step, a straight segment, runs into. Boxes and
 * spheres are kept in their object's local space; beginStep() places the ones that count in the
 * world, and Step::query() tests a segment against those and keeps the smallest fraction along it.
 * A custom query, when set, answers instead of the volumes. A Step holds a pointer to that query
 * and plain object pointers, so it must not outlive them.
 */
#include "platform/looks/ParticleWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace at {

ParticleWorld& ParticleWorld::current() { return of(Engine::current()); }

ParticleWorld& ParticleWorld::of(Engine& engine) {
  if (auto* w = engine.service<ParticleWorld>()) return *w;
  auto w = std::make_shared<ParticleWorld>();
  engine.setService<ParticleWorld>(w);
  return *w;
}

void ParticleWorld::addBox(GameObject& obj, const Vec3& localCenter, const Vec3& size) {
  Volume v;
  v.object.reset(&obj);
  v.center = localCenter;
  v.size = size;
  volumes_.push_back(v);
}

void ParticleWorld::addSphere(GameObject& obj, const Vec3& localCenter, float radius) {
  Volume v;
  v.object.reset(&obj);
  v.sphere = true;
  v.center = localCenter;
  v.radius = radius;
  volumes_.push_back(v);
}

void ParticleWorld::removeVolumes(GameObject& obj) {
  std::erase_if(volumes_, [&](const Volume& v) { return v.object.get() == &obj; });
}

std::optional<ParticleHit> ParticleWorld::query(const Vec3& from, const Vec3& to, int layerMask) {
  if (query_) return query_(from, to, layerMask);
  return beginStep(layerMask).query(from, to);
}

namespace {

// Segment against an axis-aligned box (slab test); fraction of the segment
// at entry, or nothing. A segment that starts inside reports 0.
std::optional<float> segmentBox(const Vec3& a, const Vec3& b, const Vec3& min, const Vec3& max,
                                Vec3& normal) {
  Vec3 d = b - a;
  float t0 = 0, t1 = 1;
  int axisHit = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A step that hardly moves along this axis can't be divided by: it misses if it starts outside
    // the slab, otherwise the axis sets no limit.
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < min[i] || a[i] > max[i]) return std::nullopt;
      continue;
    }
    float inv = 1.0f / d[i];
    float tn = (min[i] - a[i]) * inv, tf = (max[i] - a[i]) * inv;
    // Moving up the axis enters by the min face, whose normal is -1. From x = -2 to 2 against a
    // box from -1 to 1, tn = 0.25 and tf = 0.75, so x gives an entry at 0.25.
    float s = -1;
    if (tn > tf) {
      std::swap(tn, tf);
      s = 1;
    }
    if (tn > t0) {
      t0 = tn;
      axisHit = i;
      sign = s;
    }
    t1 = std::min(t1, tf);
    if (t0 > t1) return std::nullopt;
  }
  normal = Vec3(0, 1, 0);
  if (axisHit >= 0) {
    normal = Vec3(0);
    normal[axisHit] = sign;
  }
  return t0;
}

std::optional<float> segmentSphere(const Vec3& a, const Vec3& b, const Vec3& c, float r) {
  Vec3 d = b - a, m = a - c;
  float cc = glm::dot(m, m) - r * r;
  if (cc <= 0) return 0.0f;  // starts inside
  float aa = glm::dot(d, d);
  if (aa < 1e-12f) return std::nullopt;
  float bb = glm::dot(m, d);
  float disc = bb * bb - aa * cc;
  if (disc < 0) return std::nullopt;
  // The smaller root is the entry. From x = -3 to 1 against radius 1 at the origin, aa = 16, bb =
  // -12 and cc = 8 give disc = 16 and t = 0.5, the point x = -1.
  float t = (-bb - std::sqrt(disc)) / aa;
  if (t < 0 || t > 1) return std::nullopt;
  return t;
}

}  // namespace

ParticleWorld::Step ParticleWorld::beginStep(int layerMask) {
  Step step;
  step.layerMask_ = layerMask;
  if (query_) {
    step.custom_ = &query_;
    return step;
  }
  // Volumes whose object is gone must go first, as the loop below uses the pointer unchecked.
  std::erase_if(volumes_, [](const Volume& v) { return !v.object; });
  for (auto& v : volumes_) {
    GameObject* o = v.object.get();
    if (!o->activeInHierarchy()) continue;
    if (layerMask != -1 && !(layerMask & (1 << o->layer()))) continue;
    const Transform& tr = o->transform();
    // A mirrored object's negative scale would swap the box's min and max.
    Vec3 scale = glm::abs(tr.lossyScale());
    Step::Shape shape{o, v.sphere, tr.transformPoint(v.center), Vec3(0)};
    // A sphere stays round by taking the largest scale: radius 0.5 under (1, 2, 3) becomes 1.5.
    if (v.sphere)
      shape.half = Vec3(v.radius * std::max({scale.x, scale.y, scale.z}));
    else
      shape.half = v.size * scale * 0.5f;
    step.shapes_.push_back(shape);
  }
  return step;
}

std::optional<ParticleHit> ParticleWorld::Step::query(const Vec3& from, const Vec3& to) const {
  if (custom_) return (*custom_)(from, to, layerMask_);
  std::optional<ParticleHit> best;
  float bestT = std::numeric_limits<float>::max();
  for (auto& sh : shapes_) {
    std::optional<float> t;
    Vec3 normal(0, 1, 0);
    if (sh.sphere) {
      t = segmentSphere(from, to, sh.center, sh.half.x);
      if (t) {
        Vec3 n = from + (to - from) * *t - sh.center;
        normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
      }
    } else {
      t = segmentBox(from, to, sh.center - sh.half, sh.center + sh.half, normal);
    }
    if (t && *t < bestT) {
      bestT = *t;
      best = ParticleHit{sh.object, from + (to - from) * *t, normal};
    }
  }
  return best;
}

}  // namespace at
