#pragma once
// The coupling between a tractor and its trailer: the two bodies share a
// point (the kingpin) and may turn about it within limits: freely about the
// vertical up to the jack-knife angle, a little in pitch over crests and dips,
// hardly at all in roll, so that the trailer leans with the tractor instead
// of falling over on its own.
#include "platform/physics/bullet/Body.h"

#include <memory>

class btGeneric6DofSpring2Constraint;

namespace at::phys {

class World;

struct HitchDesc {
  glm::vec3 anchorOnTractor{0.0f};  // in the tractor's frame
  glm::vec3 anchorOnTrailer{0.0f};  // in the trailer's frame
  float yawLimit = 80.0f;           // degrees either way
  float pitchLimit = 20.0f;
  float rollLimit = 3.0f;
};

class Hitch : public BodyListener {
 public:
  Hitch(World& world, Body& tractor, Body& trailer, const HitchDesc& desc);
  ~Hitch() override;
  Hitch(const Hitch&) = delete;
  Hitch& operator=(const Hitch&) = delete;

  // False once either body is destroyed.
  bool connected() const { return tractor_ && trailer_; }
  Body* tractor() const { return tractor_; }
  Body* trailer() const { return trailer_; }
  // Signed angle (degrees) of the trailer's heading relative to the tractor's,
  // about the tractor's up axis; positive when the trailer heads to the right of it.
  float articulation() const;

 private:
  void bodyDestroyed(Body& body) override;
  void bodyEnabledChanged(Body& body) override;
  void bodyCenterOfMassChanged(Body& body) override;
  void updateFrames();
  void attach();
  void detach();

  World* world_;
  Body* tractor_;
  Body* trailer_;
  HitchDesc desc_;
  std::unique_ptr<btGeneric6DofSpring2Constraint> joint_;
  bool inWorld_ = false;
};

}  // namespace at::phys
