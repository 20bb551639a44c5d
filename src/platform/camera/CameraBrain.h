#pragma once
// The camera brain, on the render camera's object: after every late update it
// picks the live virtual camera (active and enabled, highest priority, ties to
// the most recently activated) and moves the render camera to it, cutting or
// blending with its default blend style over `defaultBlendTime` seconds.
// The render camera's pose and lens follow the blend.
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(CameraBlendStyle, Cut, EaseInOut, EaseIn, EaseOut, Linear)

// Blend weight for linear progress t in [0, 1].
float blendCurve(CameraBlendStyle style, float t);

class CameraBrain : public Component {
  AT_COMPONENT(CameraBrain, Component)
 public:
  static void describe(Type<CameraBrain>& t);

  CameraBlendStyle defaultBlendStyle = CameraBlendStyle::EaseInOut;
  float defaultBlendTime = 2;
  bool ignoreTimeScale = false;  // blends on real time

  // The virtual camera shown now (the blend's target while blending).
  VirtualCamera* activeVirtualCamera() const { return active_.get(); }
  bool isBlending() const { return blending_; }
  float blendProgress() const;  // 0..1 linear; 1 when not blending
  const CameraState& currentState() const { return state_; }

  // Picks the live camera and moves the render camera (the camera system
  // calls it after the late updates).
  void updateBrain(double deltaTime, double unscaledDeltaTime);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  VirtualCamera* pickLive() const;
  void applyToCamera();

  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> from_;  // outgoing camera, while it lives
  CameraState fromState_;    // its last state (or a snapshot of a blend cut short)
  CameraState state_;
  bool hasState_ = false;
  bool blending_ = false;
  double blendElapsed_ = 0;
  float blendDuration_ = 0;
  CameraBlendStyle blendStyle_ = CameraBlendStyle::Cut;
};

}  // namespace at
