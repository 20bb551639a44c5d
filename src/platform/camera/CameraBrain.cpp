/*
 * Chooses which virtual camera is shown and carries the render camera to it. Each update picks the
 * live camera, starts a cut or blend if it differs from the last one, advances a running blend,
 * and writes the resulting pose and lens to the brain's object. CameraSystem supplies the
 * candidates and the stamps that settle equal priorities.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/CameraSystem.h"

namespace at {

float blendCurve(CameraBlendStyle style, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (style) {
    case CameraBlendStyle::Cut:
      return 1;
    case CameraBlendStyle::Linear:
      return t;
    case CameraBlendStyle::EaseIn:
      return t * t;  // starts slowly
    case CameraBlendStyle::EaseOut:
      return 1 - (1 - t) * (1 - t);
    case CameraBlendStyle::EaseInOut:
      // Flat at both ends: t = 0.25 gives 0.15625 and t = 0.5 gives 0.5.
      return t * t * (3 - 2 * t);
  }
  return t;
}

AT_REGISTER(CameraBrain)
void CameraBrain::describe(Type<CameraBrain>& t) {
  t.field("defaultBlendStyle", &CameraBrain::defaultBlendStyle)
      .field("defaultBlendTime", &CameraBrain::defaultBlendTime)
      .field("ignoreTimeScale", &CameraBrain::ignoreTimeScale)
      .op("isBlending", &CameraBrain::isBlending);
}

void CameraBrain::onEnable() { CameraSystem::current().addBrain(this); }
void CameraBrain::onDisable() { CameraSystem::current().removeBrain(this); }
void CameraBrain::onDestroy() { CameraSystem::current().removeBrain(this); }

float CameraBrain::blendProgress() const {
  if (!blending_ || blendDuration_ <= 0) return 1;
  return std::clamp(static_cast<float>(blendElapsed_ / blendDuration_), 0.0f, 1.0f);
}

VirtualCamera* CameraBrain::pickLive() const {
  auto& sys = CameraSystem::current();
  VirtualCamera* best = nullptr;
  for (auto* v : sys.virtualCameras()) {
    if (!v->isActiveAndEnabled()) continue;
    // A changed priority counts as a fresh activation for ties.
    if (!v->seen_ || v->seenPriority_ != v->priority) {
      v->seenPriority_ = v->priority;
      v->seen_ = true;
      v->stamp_ = sys.nextStamp();
    }
    if (!best || v->priority > best->priority || (v->priority == best->priority && v->stamp_ > best->stamp_))
      best = v;
  }
  return best;
}

void CameraBrain::updateBrain(double deltaTime, double unscaledDeltaTime) {
  const double step = ignoreTimeScale ? unscaledDeltaTime : deltaTime;
  VirtualCamera* live = pickLive();
  if (!live) {
    // state_ and hasState_ stay as they are, so a camera that turns up later can blend from the
    // last picture.
    active_.reset();
    blending_ = false;
    return;  // nothing to show: the camera stays where it is
  }
  live->updateTargets();
  bool justStarted = false;
  if (live != active_.get()) {
    VirtualCamera* previous = active_.get();
    // The first picture has nothing to blend from. Ruling out times of zero or less also keeps the
    // division by blendDuration_ below valid.
    const bool cut = !hasState_ || defaultBlendStyle == CameraBlendStyle::Cut || defaultBlendTime <= 0;
    if (cut) {
      blending_ = false;
    } else {
      // In mid-blend the picture belongs to no single camera, and without a previous camera there
      // is none to read, so both cases start from a snapshot.
      if (blending_ || !previous) {
        from_.reset();  // blend on from the picture as it stands
        fromState_ = state_;
      } else {
        from_ = previous;
        fromState_ = previous->state();
      }
      blending_ = true;
      justStarted = true;
      blendElapsed_ = 0;
      // Time and style are copied, so changing the defaults during a blend affects only the next
      // one.
      blendDuration_ = defaultBlendTime;
      blendStyle_ = defaultBlendStyle;
    }
    active_ = live;
  }
  if (blending_) {
    // The first frame shows the starting picture unchanged. A 2 second blend in steps of 0.5 runs
    // through t = 0, 0.25, 0.5, 0.75 and 1.
    if (!justStarted) blendElapsed_ += step;
    // The outgoing camera is read afresh each frame, so it may keep moving during the blend. Once
    // the reference is empty, fromState_ holds its last state.
    if (VirtualCamera* f = from_.get()) {
      if (f->isActiveAndEnabled()) f->updateTargets();
      fromState_ = f->state();
    }
    float t = static_cast<float>(blendElapsed_ / blendDuration_);
    // The small tolerance lets a blend finish on time when the summed steps round to just under
    // the duration.
    if (t >= 1 - 1e-6f) {
      blending_ = false;
      from_.reset();
      state_ = live->state();
    } else {
      state_ = CameraState::lerp(fromState_, live->state(), blendCurve(blendStyle_, t));
    }
  } else {
    state_ = live->state();
  }
  hasState_ = true;
  applyToCamera();
}

void CameraBrain::applyToCamera() {
  transform().setPositionAndRotation(state_.position, state_.rotation);
  // The lens roll is not copied here, because VirtualCamera::state() has already turned it into
  // rotation.
  if (auto* cam = getComponent<Camera>()) {
    cam->fieldOfView = state_.lens.fieldOfView;
    cam->nearClipPlane = state_.lens.nearClipPlane;
    cam->farClipPlane = state_.lens.farClipPlane;
    cam->orthographic = state_.lens.orthographic;
    cam->orthographicSize = state_.lens.orthographicSize;
  }
}

}  // namespace at
