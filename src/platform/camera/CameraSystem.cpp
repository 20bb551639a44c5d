/*
 * Runs the camera stage of a frame: the brains set their poses first, then the running shakes are
 * added on top. What each shake added is remembered with the transform's revision, so the next
 * frame can take it off again if nobody has set the pose in between. The system also keeps the
 * lists of brains and virtual cameras, the activation stamps, and the cached list of render
 * cameras.
 */
#include "platform/camera/CameraSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Plugin.h"

namespace at {

// Made on first request and registered twice: as a service, so that later calls find it, and as a
// system, so that the engine runs it.
CameraSystem& CameraSystem::of(Engine& e) {
  if (auto* s = e.service<CameraSystem>()) return *s;
  auto s = std::make_shared<CameraSystem>();
  s->engine_ = &e;
  e.setService<CameraSystem>(s);
  e.addSystem(s.get());
  return *s;
}

void CameraSystem::addBrain(CameraBrain* b) {
  // A second registration is ignored, so a brain is not updated twice in a frame.
  if (std::find(brains_.begin(), brains_.end(), b) == brains_.end()) brains_.push_back(b);
}
void CameraSystem::removeBrain(CameraBrain* b) {
  brains_.erase(std::remove(brains_.begin(), brains_.end(), b), brains_.end());
}

void CameraSystem::addVirtualCamera(VirtualCamera* v) {
  if (std::find(vcams_.begin(), vcams_.end(), v) == vcams_.end()) vcams_.push_back(v);
}
void CameraSystem::removeVirtualCamera(VirtualCamera* v) {
  vcams_.erase(std::remove(vcams_.begin(), vcams_.end(), v), vcams_.end());
}

CameraBrain* CameraSystem::brainShowing(const VirtualCamera* vcam) const {
  for (auto* b : brains_)
    if (b->activeVirtualCamera() == vcam) return b;
  return nullptr;
}

void CameraSystem::lateUpdate() {
  const TimeState& ts = engine_->time();
  // Loops over a copy, so a brain that joins or leaves during an update does not upset the
  // iteration.
  for (auto* b : std::vector<CameraBrain*>(brains_))
    if (b->isActiveAndEnabled())
      engine_->guarded(b, "camera brain", [&] { b->updateBrain(ts.frameDeltaTime, ts.unscaledDeltaTime); });
  // Comes after the brains, whose pose writes would otherwise wipe out the shake.
  runShakes(ts.frameDeltaTime, ts.unscaledDeltaTime);
}

int CameraSystem::shake(GameObject* target, const ShakeSpec& shakeSpec) {
  auto s = std::make_unique<Shake>();
  s->id = nextShakeId_++;
  s->target = target;
  // Recorded as a flag, because an empty reference alone could also mean that a given target has
  // since gone.
  s->mainCamera = target == nullptr;
  s->shakeSpec = shakeSpec;
  const float tau = 6.2831853f;
  // A random starting angle for each axis keeps shakes that start together from moving in step.
  s->phase =
      Vec3(engine_->randomRange(0.0f, tau), engine_->randomRange(0.0f, tau), engine_->randomRange(0.0f, tau));
  int id = s->id;
  shakes_.push_back(std::move(s));
  return id;
}

void CameraSystem::stopShake(int id) {
  shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(), [id](const auto& s) { return s->id == id; }),
                shakes_.end());
}

bool CameraSystem::isShakeRunning(int id) const {
  for (auto& s : shakes_)
    if (s->id == id) return true;
  return false;
}

void CameraSystem::stopAllShakes() { shakes_.clear(); }

const std::vector<Camera*>& CameraSystem::liveCameras() {
  // Two signs of a stale list: the flag covers cameras switched on or off, the epoch covers
  // changes to the hierarchy.
  if (!camerasKnown_ || camerasEpoch_ != engine_->hierarchyEpoch()) {
    cameras_.clear();
    for (Camera* c : engine_->findObjectsOfType<Camera>())
      if (c->enabled()) cameras_.push_back(c);
    camerasKnown_ = true;
    camerasEpoch_ = engine_->hierarchyEpoch();
  }
  return cameras_;
}

bool CameraSystem::isShaking(const GameObject* target) const {
  for (auto& s : shakes_)
    if (target ? s->target.get() == target : s->mainCamera) return true;
  return false;
}

Vec3 CameraSystem::currentShakeOffset(const GameObject* target) const {
  if (!target) {
    Camera* cam = Camera::main();
    target = cam ? &cam->gameObject() : nullptr;
  }
  // Shakes of one object are merged into one entry, so the first match holds their whole sum.
  for (auto& a : applied_)
    if (target && a.object.get() == target) return a.offset;
  return Vec3(0);
}

void CameraSystem::runShakes(double dt, double unscaledDt) {
  // Take last frame's offsets off poses nobody has set since.
  for (auto& a : applied_) {
    GameObject* o = a.object.get();
    // A different revision means the pose was set again after the shake, so subtracting the old
    // offset would push the object out of place.
    if (!o || o->transform().revision() != a.revision) continue;
    Transform& t = o->transform();
    t.setLocalPosition(t.localPosition() - a.offset);
    // The shake was multiplied on the right, so its inverse must go on the right too.
    t.setLocalRotation(t.localRotation() * glm::inverse(a.rotation));
  }
  applied_.clear();
  if (shakes_.empty()) return;

  GameObject* mainObject = nullptr;
  bool mainLooked = false;
  const float tau = 6.2831853f;
  for (auto it = shakes_.begin(); it != shakes_.end();) {
    Shake& s = **it;
    s.elapsed += s.shakeSpec.useUnscaledTime ? unscaledDt : dt;
    // Ends a shake whose time is up or whose target is gone. One on the main camera runs on while
    // there is no such camera.
    if (s.elapsed >= s.shakeSpec.duration || (!s.mainCamera && !s.target)) {
      it = shakes_.erase(it);
      continue;
    }
    ++it;
    GameObject* obj = s.target.get();
    if (s.mainCamera) {
      // The lookup is done at most once a frame; the separate flag also remembers a search that
      // found nothing.
      if (!mainLooked) {
        Camera* cam = Camera::main();
        mainObject = cam ? &cam->gameObject() : nullptr;
        mainLooked = true;
      }
      obj = mainObject;
    }
    if (!obj) continue;
    // Decays to nothing over the duration; three detuned sines per axis so
    // the motion does not look periodic.
    float left = 1 - static_cast<float>(s.elapsed / s.shakeSpec.duration);
    // Squared, so the shake fades fast at first and gently at the end: halfway through, a strength
    // of 0.3 is down to 0.075.
    float k = left * left;
    float w = tau * s.shakeSpec.frequency * static_cast<float>(s.elapsed);
    Vec3 wave(std::sin(w + s.phase.x), std::sin(w * 1.13f + s.phase.y), std::sin(w * 0.87f + s.phase.z));
    Transform& t = obj->transform();
    // Turns the wave from the object's own axes into its parent's, in which the local position is
    // measured.
    Vec3 offset = t.localRotation() * (wave * (s.shakeSpec.strength * k));
    Quat rot = quatFromEuler(Vec3(wave.y, wave.z, wave.x) * (s.shakeSpec.rotationStrength * k));
    auto found = std::find_if(applied_.begin(), applied_.end(),
                              [obj](const Applied& a) { return a.object.get() == obj; });
    if (found == applied_.end()) {
      applied_.push_back({Ref<GameObject>(obj), offset, rot, 0});
    } else {
      found->offset += offset;
      found->rotation = found->rotation * rot;
    }
  }
  for (auto& a : applied_) {
    Transform& t = a.object->transform();
    t.setLocalPosition(t.localPosition() + a.offset);
    t.setLocalRotation(t.localRotation() * a.rotation);
    // Read after both writes, so the shake's own changes do not look like someone else's next
    // frame.
    a.revision = t.revision();
  }
}

AT_PLUGIN(camera, 200, [](Engine& e) { CameraSystem::of(e); })

}  // namespace at
