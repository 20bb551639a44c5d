#pragma once
// A platform system (input, physics, interface events, tweens, cameras, audio,
// renderer) that the engine calls at its fixed places in the frame.
namespace at {

class GameObject;

// The one order in which the engine calls its systems within each phase of a
// frame, earliest first. Every system has its own value: no two tie, so the
// order never depends on which module happened to install first.
enum class SystemOrder : int {
  Input,            // the devices are read before anything reacts to them
  VirtualInput,     // named buttons from the input just read
  Adverts,          // advert callbacks reach the main thread before the interface reacts
  InterfaceEvents,  // pointer events on the interface
  Tweens,           // tweened objects are in place before physics takes their poses
  Physics,
  Animation,
  Cameras,  // after everything that moves what they follow
  Audio,
  WindowRender,  // the window client draws after every other system's render step
};

class System {
 public:
  virtual ~System() = default;
  virtual SystemOrder order() const = 0;
  virtual const char* systemName() const = 0;

  virtual void beginFrame() {}         // 1. read input
  virtual void physicsStep(double) {}  // 2. after the fixed updates of a step
  virtual void update() {}             // 4. after the components' updates
  virtual void lateUpdate() {}         // 6. after the components' late updates
  virtual void render() {}             // 7.
  virtual void endFrame() {}           // after end-of-frame sequences
  virtual void onObjectDestroyed(GameObject&) {}
  virtual void onReparented(GameObject&) {}  // the object (and all below it) has a new parent
  virtual void onSceneChanged() {}           // after a replacing load was applied
};

}  // namespace at
