/*
 * Gives the brain a pose and a lens to show, and mixes two such states for a blend.
 * updateTargets() moves the object to suit its targets, while state() only reads it, so the update
 * has to come first. Enabling the camera takes a new stamp and makes it a candidate in
 * CameraSystem; disabling withdraws it.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraSystem.h"

namespace at {

void LensSettings::describe(Type<LensSettings>& t) {
  t.name("LensSettings")
      .field("fieldOfView", &LensSettings::fieldOfView)
      .field("nearClipPlane", &LensSettings::nearClipPlane)
      .field("farClipPlane", &LensSettings::farClipPlane)
      .field("orthographic", &LensSettings::orthographic)
      .field("orthographicSize", &LensSettings::orthographicSize)
      .field("dutch", &LensSettings::dutch);
}

CameraState CameraState::lerp(const CameraState& a, const CameraState& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  CameraState s;
  s.position = a.position + (b.position - a.position) * t;
  s.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  s.lens.fieldOfView = mix(a.lens.fieldOfView, b.lens.fieldOfView);
  s.lens.nearClipPlane = mix(a.lens.nearClipPlane, b.lens.nearClipPlane);
  s.lens.farClipPlane = mix(a.lens.farClipPlane, b.lens.farClipPlane);
  s.lens.orthographicSize = mix(a.lens.orthographicSize, b.lens.orthographicSize);
  // A flag cannot be mixed, so the projection switches halfway: t = 0.49 still uses a's, 0.5 uses
  // b's.
  s.lens.orthographic = t < 0.5f ? a.lens.orthographic : b.lens.orthographic;
  s.lens.dutch = mix(a.lens.dutch, b.lens.dutch);
  return s;
}

AT_REGISTER(VirtualCamera)
void VirtualCamera::describe(Type<VirtualCamera>& t) {
  t.field("priority", &VirtualCamera::priority)
      .field("lens", &VirtualCamera::lens)
      .field("follow", &VirtualCamera::follow)
      .field("lookAt", &VirtualCamera::lookAt)
      .field("followOffset", &VirtualCamera::followOffset)
      .field("offsetInTargetSpace", &VirtualCamera::offsetInTargetSpace)
      .op("setPriority", &VirtualCamera::setPriority)
      .op("setFieldOfView", &VirtualCamera::setFieldOfView)
      .op("isLive", &VirtualCamera::isLive);
}

void VirtualCamera::updateTargets() {
  Transform& t = transform();
  // Following comes before aiming, because the look direction is measured from the new position.
  if (GameObject* f = follow.get()) {
    const Transform& ft = f->transform();
    // With the target at (10, 0, 0) and an offset of (0, 2, -5), world axes give (10, 2, -5); in
    // target space the camera stays behind the target as it turns.
    t.setPosition(ft.position() + (offsetInTargetSpace ? ft.rotation() * followOffset : followOffset));
  }
  if (GameObject* l = lookAt.get()) {
    Vec3 d = l->transform().position() - t.position();
    // Too short a vector has no usable direction, so the rotation is left alone.
    if (glm::length(d) > 1e-5f) t.setRotation(lookRotation(d));
  }
}

CameraState VirtualCamera::state() const {
  CameraState s;
  s.position = transform().position();
  s.rotation = transform().rotation();
  // Applied on the right, the roll turns about the camera's own view axis. It goes into the
  // returned state only, so it does not build up on the object.
  if (lens.dutch != 0) s.rotation = s.rotation * angleAxis(lens.dutch, Vec3(0, 0, 1));
  s.lens = lens;
  return s;
}

bool VirtualCamera::isLive() const { return CameraSystem::current().brainShowing(this) != nullptr; }

void VirtualCamera::onEnable() {
  auto& sys = CameraSystem::current();
  stamp_ = sys.nextStamp();
  // Marking the priority as seen keeps pickLive() from handing out another stamp, which would
  // follow list order instead of activation order.
  seenPriority_ = priority;
  seen_ = true;
  sys.addVirtualCamera(this);
}

void VirtualCamera::onDisable() { CameraSystem::current().removeVirtualCamera(this); }

}  // namespace at
