#pragma once
// A trailer coupled to the vehicle that pulls it. On the trailer's object,
// beside its own Rigidbody: the trailer's wheels roll free (they brake when
// the tractor brakes), and the kingpin `anchor` is held on the tractor's
// fifth wheel, about which the trailer turns freely side to side (up to
// yawLimit), a little in pitch and hardly in roll. The tractor is
// `connectedBody`, or the nearest Rigidbody above the trailer when not set.
#include <memory>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/Hitch.h"
#include "platform/physics/bullet/Vehicle.h"
#include "platform/reflect/Reflect.h"
#include "platform/vehicle/VehicleController.h"

namespace at {

class TrailerHitch : public Component {
  AT_COMPONENT(TrailerHitch, Component)
 public:
  static void describe(Type<TrailerHitch>& t);
  TrailerHitch();
  ~TrailerHitch() override;

  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0.0f};  // the kingpin, in the trailer's frame
  float yawLimit = 80.0f;
  float pitchLimit = 20.0f;
  float rollLimit = 3.0f;
  std::vector<WheelConfig> wheels;
  bool followTractorBrakes = true;

  // The trailer's heading relative to the tractor's, degrees (positive: to
  // its right); 0 while uncoupled.
  float articulation() const;
  bool coupled() const { return hitch_ && hitch_->connected(); }
  bool wheelGrounded(int index) const;
  Rigidbody* tractor() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fixedUpdate() override;
  void update() override;

 private:
  bool ensureCoupling();
  void uncouple();

  std::unique_ptr<phys::Vehicle> wheels_;
  std::unique_ptr<phys::Hitch> hitch_;
  bool failed_ = false;
};

}  // namespace at
