#pragma once
// A barrier gate that lifts for the player: while the player's vehicle is in
// the gate's trigger volume the arm swings to its open angles, and back to
// its closed ones when the vehicle leaves, 2 s each way.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ParkingGate : public Component {
  AT_COMPONENT(ParkingGate, Component)
 public:
  static void describe(Type<ParkingGate>& t);

  Ref<GameObject> Barrier;  // the swinging arm
  Vec3 Open{0.0f};          // local Euler angles of the arm, degrees
  Vec3 Close{0.0f};

  static constexpr float kSwingSeconds = 2.0f;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  void swingTo(const Vec3& euler);
};

}  // namespace at
