/*
 * Descriptions of wheels and vehicles are plain data made by free functions; the scene class turns
 * them into bodies, box colliders, vehicles and hitches registered in its own world. A vehicle is
 * assembled in a fixed sequence: body, mass, attached boxes, centre of mass, then the vehicle
 * itself, and for the rig a hitch joining two such bodies. Callers hold references or pointers
 * while the scene keeps ownership, and they advance the simulation with steps. The static helpers
 * read a body's attitude or feed a vehicle's inputs.
 */
#pragma once
// A physics world to build scenes in, straight on the backend, with the test
// vehicles: a car, and a three-axle truck with a two-axle semi-trailer. It
// owns what it makes and tears it down before the world goes. The physics
// tests and the physics benchmark drive the same vehicles.
//
// Body frames sit on the ground under the vehicle's middle (the trailer's at
// the kingpin), forward along +z.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/bullet/Body.h"
#include "platform/physics/bullet/Collider.h"
#include "platform/physics/bullet/Hitch.h"
#include "platform/physics/bullet/Vehicle.h"
#include "platform/physics/bullet/World.h"

namespace testsupport {

// A positive yaw turns forward from +z towards +x, so 90 degrees faces +x. This is the same sense
// that heading measures, though heading answers in radians.
inline at::phys::Pose at(glm::vec3 p, float yawDegrees = 0.0f) {
  return {p, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0))};
}

// One flag decides two things: front wheels steer and have no handbrake, all others get the
// handbrake and do not steer. A description that wants something else has to change the wheel
// afterwards, as trailerDesc does.
inline at::phys::WheelDesc wheel(const char* name, glm::vec3 mount, float radius, bool front, bool drive) {
  at::phys::WheelDesc w;
  w.name = name;
  w.position = mount;
  w.radius = radius;
  w.steer = front;
  w.drive = drive;
  w.handbrake = !front;
  return w;
}

inline at::phys::VehicleDesc carDesc() {
  at::phys::VehicleDesc d;
  const float y = 0.55f;
  d.wheels = {wheel("FL", {-0.8f, y, 1.35f}, 0.35f, true, false),
              wheel("FR", {0.8f, y, 1.35f}, 0.35f, true, false),
              wheel("RL", {-0.8f, y, -1.35f}, 0.35f, false, true),
              wheel("RR", {0.8f, y, -1.35f}, 0.35f, false, true)};
  d.engineTorque = 500.0f;
  d.topSpeed = 100.0f;
  return d;
}

inline at::phys::VehicleDesc truckDesc() {
  at::phys::VehicleDesc d;
  const float y = 0.75f;
  d.wheels = {
      wheel("FL", {-1.05f, y, 2.4f}, 0.5f, true, false),  wheel("FR", {1.05f, y, 2.4f}, 0.5f, true, false),
      wheel("ML", {-1.05f, y, -1.2f}, 0.5f, false, true), wheel("MR", {1.05f, y, -1.2f}, 0.5f, false, true),
      wheel("RL", {-1.05f, y, -2.5f}, 0.5f, false, true), wheel("RR", {1.05f, y, -2.5f}, 0.5f, false, true)};
  for (auto& w : d.wheels) w.suspensionDistance = 0.35f;
  d.engineTorque = 3500.0f;
  d.topSpeed = 80.0f;
  d.maxSteerAngle = 32.0f;
  return d;
}

inline at::phys::VehicleDesc trailerDesc() {
  at::phys::VehicleDesc d;
  // Mounts relative to the kingpin, which rides 1.45 m above the ground.
  const float y = -0.7f;
  // With the kingpin at 1.45 m, a mount at -0.7 sits 0.75 m above the ground, level with the
  // truck's own wheel mounts.
  d.wheels = {wheel("AL", {-1.05f, y, -8.6f}, 0.5f, false, false),
              wheel("AR", {1.05f, y, -8.6f}, 0.5f, false, false),
              wheel("BL", {-1.05f, y, -9.9f}, 0.5f, false, false),
              wheel("BR", {1.05f, y, -9.9f}, 0.5f, false, false)};
  // These wheels were made with front false, which switched their handbrake on, so it is cleared
  // here.
  for (auto& w : d.wheels) {
    w.suspensionDistance = 0.35f;
    w.handbrake = false;
  }
  d.holdAtStandstill = false;
  d.coastDeceleration = 0.1f;
  return d;
}

class PhysicsScene {
 public:
  PhysicsScene() = default;
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;
  // Vehicles and hitches were built on bodies and colliders may be attached to them, so the bodies
  // go last. The world is a member and outlives this destructor's body.
  virtual ~PhysicsScene() {
    vehicles_.clear();
    hitches_.clear();
    colliders_.clear();
    bodies_.clear();
  }

  // Each body is held through its own unique_ptr, so the reference stays valid when the vector
  // grows, until destroy or the end of the scene.
  at::phys::Body& body(glm::vec3 position, float mass = 1.0f, bool kinematic = false, bool gravity = true) {
    at::phys::BodyDesc d;
    d.pose = at(position);
    d.mass = mass;
    d.isKinematic = kinematic;
    d.useGravity = gravity;
    bodies_.push_back(std::make_unique<at::phys::Body>(world, d));
    return *bodies_.back();
  }

  at::phys::Collider& staticBox(glm::vec3 position, glm::vec3 size, bool trigger = false, int layer = 0) {
    at::phys::ColliderDesc d;
    d.shape = at::phys::Shape::box(size);
    d.pose = at(position);
    d.isTrigger = trigger;
    d.layer = layer;
    colliders_.push_back(std::make_unique<at::phys::Collider>(world, d));
    return *colliders_.back();
  }

  // The offset is relative to the body, not to the world: it goes to attach, while the
  // description's own pose is left at its default.
  at::phys::Collider& attachedBox(at::phys::Body& b, glm::vec3 size, glm::vec3 offset = glm::vec3(0.0f),
                                  bool trigger = false, int layer = 0) {
    at::phys::ColliderDesc d;
    d.shape = at::phys::Shape::box(size);
    d.isTrigger = trigger;
    d.layer = layer;
    colliders_.push_back(std::make_unique<at::phys::Collider>(world, d));
    colliders_.back()->attach(b, at(offset));
    return *colliders_.back();
  }

  // The box is 1 m thick and centred half a metre below y, which puts its upper face exactly at y.
  at::phys::Collider& ground(float y = 0.0f) {
    return staticBox({0.0f, y - 0.5f, 0.0f}, {4000.0f, 1.0f, 4000.0f});
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step();
  }

  void destroy(const at::phys::Collider& c) {
    std::erase_if(colliders_, [&](const auto& p) { return p.get() == &c; });
  }
  // Matches by address and removes just the body. Colliders, vehicles and hitches made on it stay
  // in their lists, so they are the caller's concern.
  void destroy(const at::phys::Body& b) {
    std::erase_if(bodies_, [&](const auto& p) { return p.get() == &b; });
  }

  at::phys::Vehicle& car(glm::vec3 position, float yawDegrees = 0.0f) {
    at::phys::Body& b = body(position);
    b.setPose(at(position, yawDegrees));
    b.setMass(1200.0f);
    b.setAngularDrag(0.05f);
    attachedBox(b, {1.8f, 0.6f, 4.2f}, {0, 0.75f, 0});
    attachedBox(b, {1.6f, 0.5f, 2.0f}, {0, 1.3f, -0.3f});  // cabin
    b.setCenterOfMass({0, 0.45f, 0});
    vehicles_.push_back(std::make_unique<at::phys::Vehicle>(world, b, carDesc()));
    return *vehicles_.back();
  }

  // Plain pointers into the scene's lists; they own nothing and must not be used after the scene
  // is gone.
  struct Rig {
    at::phys::Vehicle* truck;
    at::phys::Vehicle* trailer;
    at::phys::Hitch* hitch;
  };

  // The kingpin sits over the truck's rear axles.
  Rig truckAndTrailer(glm::vec3 position) {
    at::phys::Body& t = body(position);
    t.setMass(8000.0f);
    attachedBox(t, {2.4f, 0.5f, 7.0f}, {0, 1.05f, 0});    // frame
    attachedBox(t, {2.4f, 1.8f, 2.0f}, {0, 2.2f, 2.3f});  // cab
    t.setCenterOfMass({0, 1.0f, 0.3f});
    vehicles_.push_back(std::make_unique<at::phys::Vehicle>(world, t, truckDesc()));
    at::phys::Vehicle* truck = vehicles_.back().get();

    // At z = -1.85 the kingpin is midway between the rear axles at -1.2 and -2.5. The trailer's
    // body frame starts at this same point, so the two hitch anchors coincide from the first step
    // and the joint has no gap to pull shut.
    const glm::vec3 kingpin{0, 1.45f, -1.85f};
    at::phys::Body& r = body(position + kingpin);
    r.setMass(5000.0f);
    attachedBox(r, {2.5f, 0.4f, 12.5f}, {0, 0.05f, -6.0f});  // lower deck
    attachedBox(r, {2.5f, 0.2f, 11.0f}, {0, 2.2f, -6.5f});   // upper deck
    r.setCenterOfMass({0, 0.4f, -6.0f});
    vehicles_.push_back(std::make_unique<at::phys::Vehicle>(world, r, trailerDesc()));
    at::phys::Vehicle* trailer = vehicles_.back().get();

    at::phys::HitchDesc h;
    h.anchorOnTractor = kingpin;
    h.anchorOnTrailer = glm::vec3(0.0f);
    hitches_.push_back(std::make_unique<at::phys::Hitch>(world, t, r, h));
    return {truck, trailer, hitches_.back().get()};
  }

  // A throttle that holds a cruising speed.
  static void cruise(at::phys::Vehicle& v, float kmh, float steer) {
    float error = kmh - v.speedKmh();
    // Full input is reached at an error of 5 km/h. For a target of 50, a speed of 47 gives 0.6 on
    // the first input and 0 on the second; at 58 the first is 0 and the second is clamped to 1.
    // The two are never both above zero.
    v.setInputs(std::clamp(error * 0.2f, 0.0f, 1.0f), std::clamp(-error * 0.2f, 0.0f, 1.0f), steer, 0.0f);
  }

  // Radians from +z towards +x, in the range -pi to pi, so a vehicle turning through -z sees the
  // value jump by a full turn.
  static float heading(const at::phys::Body& b) {
    glm::vec3 f = b.pose().rotation * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z);
  }

  // The height of the body's up axis: 1 when level, 0 when lying on its side, -1 when on its roof.
  static float uprightness(const at::phys::Body& b) { return (b.pose().rotation * glm::vec3(0, 1, 0)).y; }

  std::size_t bodyCount() const { return bodies_.size(); }

  // Declared ahead of the lists, so it is constructed before them and destroyed after them.
  at::phys::World world;

 private:
  std::vector<std::unique_ptr<at::phys::Body>> bodies_;
  std::vector<std::unique_ptr<at::phys::Collider>> colliders_;
  std::vector<std::unique_ptr<at::phys::Hitch>> hitches_;
  std::vector<std::unique_ptr<at::phys::Vehicle>> vehicles_;
};

}  // namespace testsupport
