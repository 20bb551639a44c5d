/*
 * Turns a camera's pose and lens into view and projection matrices, and maps points between world
 * space and the viewport. The static lookups draw on the list that CameraSystem keeps; enabling or
 * disabling a camera marks that list stale. Matrices and rays are worked out from the transform
 * and fields on each call, so a changed field needs no refresh.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/CameraSystem.h"
#include "platform/engine/Engine.h"

namespace at {

AT_REGISTER(Camera)
void Camera::describe(Type<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("rect", &Camera::rect)
      .field("aspect", &Camera::aspect);
}

namespace {

// A camera whose object (or one above it) is to be destroyed at the end of
// the frame no longer counts.
bool goingAway(const Camera& c) {
  if (c.destroyed()) return true;
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (t->gameObject().destroyed()) return true;
  return false;
}

}  // namespace

void Camera::onEnable() { CameraSystem::of(engine()).camerasChanged(); }
void Camera::onDisable() { CameraSystem::of(engine()).camerasChanged(); }

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : CameraSystem::of(engine()).liveCameras()) {
    if (goingAway(*c)) continue;
    if (c->gameObject().compareTag("MainCamera")) return c;
    // The strict comparison keeps the earlier camera on a tie: untagged depths 0, 2, 2 give the
    // second one.
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : CameraSystem::of(engine()).liveCameras())
    if (!goingAway(*c)) out.push_back(c);
  // A stable sort leaves cameras of equal depth in the order of the system's list.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // The inverse of the object's pose: move the camera to the origin, then undo its rotation. The
  // conjugate is the inverse of a unit quaternion. The object's scale plays no part.
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1), -t.position());
}

Mat4 Camera::projectionMatrix() const {
  float a = aspect > 0 ? aspect : 1;
  // Keeps near above zero and far beyond near, so the depth range cannot collapse: 0 and 0 become
  // 0.0001 and 0.0011.
  float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    float h = orthographicSize;
    return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), a, n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  Vec4 view = viewMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix() * view;
  // In perspective w is the distance along the view, so a point level with the camera would divide
  // by zero; it gets the viewport centre instead.
  if (std::abs(clip.w) < 1e-8f) return Vec3(0.5f, 0.5f, view.z);
  Vec3 ndc = Vec3(clip) / clip.w;
  return Vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z);
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
  float a = aspect > 0 ? aspect : 1;
  // Half the view height at distance v.z. With a 90 degree field of view and z = 10 it is 10, so
  // v.y = 1 lies 10 units above the axis.
  float h = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) / 2) * v.z;
  Vec3 local((v.x * 2 - 1) * h * a, (v.y * 2 - 1) * h, v.z);
  return transform().position() + transform().rotation() * local;
}

CameraRay Camera::viewportPointToRay(const Vec2& v) const {
  Vec3 nearPoint = viewportToWorldPoint(Vec3(v, nearClipPlane));
  Vec3 dir = orthographic
                 ? transform().forward()
                 : glm::normalize(viewportToWorldPoint(Vec3(v, 1)) - viewportToWorldPoint(Vec3(v, 0)));
  return {nearPoint, dir};
}

}  // namespace at
