#include "platform/misc/Rope.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace at {

AT_REGISTER(Rope)

void Rope::describe(Type<Rope>& t) {
  t.field("anchor", &Rope::anchor)
      .field("end", &Rope::end)
      .field("length", &Rope::length)
      .field("minLength", &Rope::minLength)
      .field("stiffness", &Rope::stiffness)
      .field("damping", &Rope::damping)
      .field("gravity", &Rope::gravity)
      .field("settleOnStart", &Rope::settleOnStart)
      .op("applyLength", &Rope::applyLength)
      .op("settle", &Rope::settle)
      .op("appliedLength", &Rope::appliedLength)
      .op("currentLength", &Rope::currentLength);
}

void Rope::applyLength() { applied_ = std::max(minLength, length); }

Vec3 Rope::anchorPosition() const {
  if (GameObject* a = anchor.get()) return a->transform().position();
  return transform().position();
}

float Rope::currentLength() const {
  GameObject* e = end.get();
  return e ? glm::length(e->transform().position() - anchorPosition()) : 0.0f;
}

std::vector<Vec3> Rope::points() const {
  std::vector<Vec3> out{anchorPosition()};
  if (GameObject* e = end.get()) out.push_back(e->transform().position());
  return out;
}

void Rope::settle() {
  GameObject* e = end.get();
  if (!e) return;
  e->transform().setPosition(anchorPosition() - Vec3(0, applied_, 0));
  velocity_ = Vec3(0);
}

void Rope::start() {
  applyLength();
  if (settleOnStart) settle();
}

void Rope::fixedUpdate() {
  GameObject* e = end.get();
  if (!e) return;
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  Vec3 a = anchorPosition();
  Vec3 p = e->transform().position();
  Vec3 d = p - a;
  float dist = glm::length(d);
  Vec3 dir = dist > 1e-6f ? d / dist : Vec3(0, -1, 0);
  // The spring's rest length is shortened by the sag under gravity, so the
  // end comes to rest at exactly the applied length.
  float k = std::max(1.0f, stiffness);
  float rest = std::max(0.0f, applied_ - gravity / k);
  // A rope pulls but does not push: slack below its rest length only feels gravity.
  float stretch = dist - rest;
  Vec3 accel(0, -gravity, 0);
  if (stretch > 0) accel -= k * stretch * dir;
  accel -= damping * velocity_;
  velocity_ += accel * dt;  // semi-implicit Euler: stable for this stiffness at the fixed step
  e->transform().setPosition(p + velocity_ * dt);
}

}  // namespace at
