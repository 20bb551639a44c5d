#pragma once
// Tweens of the follow camera's settings (chase distance, height, pitch,
// smallest field of view) that the stunt triggers and the flying truck move.
// Each tween is keyed by the setting, so a later tween of the same setting
// takes over from an earlier one; it dies with the camera.
#include "platform/tween/TweenManager.h"
#include "platform/vehicle/DrivingCamera.h"

namespace at {

inline TweenPtr tweenCameraSetting(DrivingCamera& camera, float DrivingCamera::*setting, const char* key,
                                   float end, float duration) {
  Ref<DrivingCamera> held(&camera);
  return tween::to<float>(
      &camera, key, [held, setting] { return held ? (*held).*setting : 0.0f; },
      [held, setting](const float& v) {
        if (held) (*held).*setting = v;
      },
      end, duration);
}

}  // namespace at
