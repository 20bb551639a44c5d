/*
 * Turns wheel tables and box colliders into drivable vehicles on top of the physics fixture. Each
 * builder makes a body, sets its mass, attaches boxes, sets the centre of mass and then creates a
 * Vehicle from the matching description; the rig also joins its two bodies with a Hitch. The
 * static helpers steer for a speed and read a body's attitude.
 */
#pragma once
// Test vehicles: a car, and a three-axle truck with a two-axle semi-trailer.
// Body frames sit on the ground under the vehicle's middle (the trailer's at
// the kingpin), forward along +z.
#include "PhysicsFixture.h"

#include "platform/physics/bullet/Hitch.h"
#include "platform/physics/bullet/Vehicle.h"

#include <cmath>

namespace at::phys::test {

// The front flag decides two things: front wheels steer, and the others take the handbrake.
inline WheelDesc wheel(const char* name, glm::vec3 mount, float radius, bool front, bool drive) {
  WheelDesc w;
  w.name = name;
  w.position = mount;
  w.radius = radius;
  w.steer = front;
  w.drive = drive;
  w.handbrake = !front;
  return w;
}

inline VehicleDesc carDesc() {
  VehicleDesc d;
  // With the body frame on the ground, a wheel of radius 0.35 touching it has its centre 0.2 below
  // this mount.
  const float y = 0.55f;
  d.wheels = {wheel("FL", {-0.8f, y, 1.35f}, 0.35f, true, false),
              wheel("FR", {0.8f, y, 1.35f}, 0.35f, true, false),
              wheel("RL", {-0.8f, y, -1.35f}, 0.35f, false, true),
              wheel("RR", {0.8f, y, -1.35f}, 0.35f, false, true)};
  d.engineTorque = 500.0f;
  d.topSpeed = 100.0f;
  return d;
}

inline VehicleDesc truckDesc() {
  VehicleDesc d;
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

inline VehicleDesc trailerDesc() {
  VehicleDesc d;
  // Mounts relative to the kingpin, which rides 1.45 m above the ground.
  const float y = -0.7f;
  // The kingpin's 1.45 less 0.7 puts these mounts 0.75 above the ground, the same height as the
  // truck's.
  d.wheels = {wheel("AL", {-1.05f, y, -8.6f}, 0.5f, false, false),
              wheel("AR", {1.05f, y, -8.6f}, 0.5f, false, false),
              wheel("BL", {-1.05f, y, -9.9f}, 0.5f, false, false),
              wheel("BR", {1.05f, y, -9.9f}, 0.5f, false, false)};
  for (auto& w : d.wheels) {
    w.suspensionDistance = 0.35f;
    // wheel() gave these a handbrake because they are not front wheels, so it is taken off again
    // here.
    w.handbrake = false;
  }
  d.holdAtStandstill = false;
  d.coastDeceleration = 0.1f;
  return d;
}

class VehicleTest : public PhysicsTest {
 protected:
  ~VehicleTest() override {
    // This body runs before the base destructor, so vehicles and hitches are gone before the
    // colliders and bodies they were built on.
    vehicles_.clear();
    hitches_.clear();
  }

  Vehicle& car(glm::vec3 at, float yawDegrees = 0.0f) {
    Body& b = body(at);
    b.setPose({at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0))});
    b.setMass(1200.0f);
    b.setAngularDrag(0.05f);
    attachedBox(b, {1.8f, 0.6f, 4.2f}, {0, 0.75f, 0});
    attachedBox(b, {1.6f, 0.5f, 2.0f}, {0, 1.3f, -0.3f});  // cabin
    b.setCenterOfMass({0, 0.45f, 0});
    vehicles_.push_back(std::make_unique<Vehicle>(world, b, carDesc()));
    return *vehicles_.back();
  }

  // Plain pointers into the fixture's vectors: the fixture keeps ownership, and they die with it.
  struct Rig {
    Vehicle* truck;
    Vehicle* trailer;
    Hitch* hitch;
  };

  // The kingpin sits over the truck's rear axles.
  Rig truckAndTrailer(glm::vec3 at) {
    Body& t = body(at);
    t.setMass(8000.0f);
    attachedBox(t, {2.4f, 0.5f, 7.0f}, {0, 1.05f, 0});    // frame
    attachedBox(t, {2.4f, 1.8f, 2.0f}, {0, 2.2f, 2.3f});  // cab
    t.setCenterOfMass({0, 1.0f, 0.3f});
    vehicles_.push_back(std::make_unique<Vehicle>(world, t, truckDesc()));
    Vehicle* truck = vehicles_.back().get();

    // z = -1.85 is midway between the rear axles at -1.2 and -2.5. At this height the lower deck's
    // underside, 1.45 + 0.05 - 0.2 = 1.3, just meets the top of the truck's frame, 1.05 + 0.25 =
    // 1.3.
    const glm::vec3 kingpin{0, 1.45f, -1.85f};
    // The trailer's origin is placed on the kingpin, so its own anchor is zero and the two anchors
    // coincide from the start.
    Body& r = body(at + kingpin);
    r.setMass(5000.0f);
    attachedBox(r, {2.5f, 0.4f, 12.5f}, {0, 0.05f, -6.0f});  // lower deck
    attachedBox(r, {2.5f, 0.2f, 11.0f}, {0, 2.2f, -6.5f});   // upper deck
    r.setCenterOfMass({0, 0.4f, -6.0f});
    vehicles_.push_back(std::make_unique<Vehicle>(world, r, trailerDesc()));
    Vehicle* trailer = vehicles_.back().get();

    HitchDesc h;
    h.anchorOnTractor = kingpin;
    h.anchorOnTrailer = glm::vec3(0.0f);
    hitches_.push_back(std::make_unique<Hitch>(world, t, r, h));
    return {truck, trailer, hitches_.back().get()};
  }

  // A throttle that holds a cruising speed.
  static void cruise(Vehicle& v, float kmh, float steer) {
    // Proportional control that saturates at 5 km/h of error: 2 km/h too slow gives a first input
    // of 0.4, 2 km/h too fast a second input of 0.4. It reads the current speed, so call it again
    // as the vehicle moves.
    float error = kmh - v.speedKmh();
    v.setInputs(std::clamp(error * 0.2f, 0.0f, 1.0f), std::clamp(-error * 0.2f, 0.0f, 1.0f), steer, 0.0f);
  }

  // Radians about the vertical: 0 facing +z, pi/2 facing +x. The value jumps between pi and -pi
  // when facing -z.
  static float heading(const Body& b) {
    glm::vec3 f = b.pose().rotation * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z);
  }

  // The height of the body's up axis: 1 upright, 0 on its side, -1 upside down.
  static float uprightness(const Body& b) { return (b.pose().rotation * glm::vec3(0, 1, 0)).y; }

 private:
  std::vector<std::unique_ptr<Hitch>> hitches_;
  std::vector<std::unique_ptr<Vehicle>> vehicles_;
};

}  // namespace at::phys::test
