#pragma once
// A rope that hangs its end object (a crane hook) below its anchor (the boom
// tip) on a damped spring. The end swings like a pendulum and comes to rest
// straight below the anchor at the applied length. Simulated in fixed
// updates; the rope moves the end object's transform itself (the end is a
// kinematic load as far as physics is concerned).
//
// `length` is the length asked for; the spring uses it only after
// applyLength(), which is how a crane pays rope out or hauls it in.
#include <vector>

#include "platform/reflect/Reflect.h"

namespace at {

class Rope : public Component {
  AT_COMPONENT(Rope, Component)
 public:
  static void describe(Type<Rope>& t);

  Ref<GameObject> anchor;     // the top of the rope; this object when empty
  Ref<GameObject> end;        // the object that hangs
  float length = 2;           // asked-for length, metres
  float minLength = 0.1f;     // the applied length never goes below this
  float stiffness = 400;      // spring constant per unit mass (1/s^2)
  float damping = 2;          // velocity damping per second (1/s)
  float gravity = 9.81f;      // m/s^2 downwards
  bool settleOnStart = true;  // start with the end hanging at rest at `length`

  // Makes the spring use `length` from the next fixed step on.
  void applyLength();
  float appliedLength() const { return applied_; }
  // Distance from the anchor to the end now.
  float currentLength() const;
  // The rope as drawn: the anchor's and the end's world positions.
  std::vector<Vec3> points() const;
  Vec3 endVelocity() const { return velocity_; }
  // Puts the end at rest below the anchor at the applied length.
  void settle();

  void start() override;
  void fixedUpdate() override;

 private:
  Vec3 anchorPosition() const;
  float applied_ = 2;
  Vec3 velocity_{0};
};

}  // namespace at
