#pragma once
// A platform system (input, physics, interface events, tweens, cameras, audio,
// renderer) that the engine calls at its fixed places in the frame.
namespace at {

class GameObject;

class System {
 public:
  virtual ~System() = default;
  // Lower runs first within each phase.
  virtual int order() const { return 0; }
  virtual const char* systemName() const = 0;

  virtual void beginFrame() {}         // 1. read input
  virtual void physicsStep(double) {}  // 2. after the fixed updates of a step
  virtual void update() {}             // 4. after the components' updates
  virtual void lateUpdate() {}         // 6. after the components' late updates
  virtual void render() {}             // 7.
  virtual void endFrame() {}           // after end-of-frame sequences
  virtual void onObjectDestroyed(GameObject&) {}
  virtual void onSceneChanged() {}  // after a replacing load was applied
};

}  // namespace at
