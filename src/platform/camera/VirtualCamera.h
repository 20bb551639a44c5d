#pragma once
// A virtual camera: a pose and a lens that the camera brain can make live.
// The brain shows the active, enabled virtual camera of highest priority
// (on a tie, the one activated or re-prioritised most recently).
//
// Without targets the virtual camera's own object gives the pose. With
// `follow` set its position is the target's position plus `followOffset`
// (in the target's axes when `offsetInTargetSpace`); with `lookAt` set it
// turns to look at that target.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

struct LensSettings {
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  float dutch = 0;  // roll about the view axis, degrees
  static void describe(Type<LensSettings>& t);
};

// What a camera shows: a pose and a lens.
struct CameraState {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  LensSettings lens;
  // Blend from a to b at t in [0, 1] (shortest-path rotation).
  static CameraState lerp(const CameraState& a, const CameraState& b, float t);
};

class VirtualCamera : public Component {
  AT_COMPONENT(VirtualCamera, Component)
 public:
  static void describe(Type<VirtualCamera>& t);

  int priority = 10;
  LensSettings lens;
  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  Vec3 followOffset{0, 0, 0};
  bool offsetInTargetSpace = true;

  // Convenience for game code and scene events.
  void setPriority(int p) { priority = p; }
  int getPriority() const { return priority; }
  float fieldOfView() const { return lens.fieldOfView; }
  void setFieldOfView(float fov) { lens.fieldOfView = fov; }

  // The pose and lens it shows now.
  CameraState state() const;
  // Moves its object to the follow and look-at targets (the brain calls it
  // before reading the state).
  void updateTargets();
  // Whether some brain shows it (alone or as the target of a blend).
  bool isLive() const;

  void onEnable() override;
  void onDisable() override;

  // Bookkeeping for the brain's choice (most recent activation wins ties).
  unsigned long activationStamp() const { return stamp_; }

 private:
  friend class CameraBrain;
  unsigned long stamp_ = 0;
  int seenPriority_ = 0;
  bool seen_ = false;
};

}  // namespace at
