#pragma once
// The camera system: after the components' late updates it runs every camera
// brain, then lays the running shakes over the cameras and transforms they
// move (so a shake rides on top of whatever pose the brain or game code set).
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/System.h"

namespace at {

class Camera;
class CameraBrain;
class VirtualCamera;

// A decaying shake of an object's local position (and optionally rotation).
struct ShakeSpec {
  float duration = 0.5f;
  float strength = 0.3f;       // metres at the start
  float rotationStrength = 0;  // degrees at the start
  float frequency = 25;        // swings per second
  bool useUnscaledTime = false;
};

class CameraSystem : public System {
 public:
  static CameraSystem& of(Engine& e);
  static CameraSystem& current() { return of(engine()); }

  SystemOrder order() const override { return SystemOrder::Cameras; }
  const char* systemName() const override { return "cameras"; }
  void lateUpdate() override;

  void addBrain(CameraBrain* b);
  void removeBrain(CameraBrain* b);
  // Enabled virtual cameras on active objects (the brains' candidates).
  void addVirtualCamera(VirtualCamera* v);
  void removeVirtualCamera(VirtualCamera* v);
  const std::vector<VirtualCamera*>& virtualCameras() const { return vcams_; }
  // The brain showing `vcam` (nullptr when none does).
  CameraBrain* brainShowing(const VirtualCamera* vcam) const;
  unsigned long nextStamp() { return ++stamp_; }

  // Enabled render cameras on active objects, in scene order: kept between
  // frames, made again only after a camera comes or goes or the hierarchy
  // changes (Camera::main() asks for it several times a frame).
  const std::vector<Camera*>& liveCameras();
  void camerasChanged() { camerasKnown_ = false; }

  // Shakes `target` (nullptr: the main render camera) for shakeSpec.duration.
  // Returns an id for stopShake.
  int shake(GameObject* target, const ShakeSpec& shakeSpec);
  void stopShake(int id);
  bool isShakeRunning(int id) const;
  void stopAllShakes();
  bool isShaking(const GameObject* target = nullptr) const;
  // The offset the shake of `target` adds this frame (zero when none).
  Vec3 currentShakeOffset(const GameObject* target = nullptr) const;

 private:
  struct Shake {
    int id;
    Ref<GameObject> target;
    bool mainCamera;
    ShakeSpec shakeSpec;
    double elapsed = 0;
    Vec3 phase{0};
  };
  // The offset laid over a transform last frame, taken off again before the
  // next one unless something else has set the pose since. (Both are
  // complete here: a vector of an incomplete type does not compile everywhere.)
  struct Applied {
    Ref<GameObject> object;
    Vec3 offset{0};
    Quat rotation{1, 0, 0, 0};
    unsigned revision = 0;
  };
  void runShakes(double dt, double unscaledDt);

  Engine* engine_ = nullptr;
  std::vector<CameraBrain*> brains_;
  std::vector<VirtualCamera*> vcams_;
  std::vector<Applied> applied_;
  std::vector<std::unique_ptr<Shake>> shakes_;
  unsigned long stamp_ = 0;
  int nextShakeId_ = 1;
  std::vector<Camera*> cameras_;
  bool camerasKnown_ = false;
  unsigned long camerasEpoch_ = 0;
};

}  // namespace at
