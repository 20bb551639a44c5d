#pragma once
// A behaviour attached to one GameObject, with an enabled flag and the
// lifecycle hooks the engine calls in its fixed frame order.
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"

namespace at {

class Collider;  // platform/physics
class ComponentIndex;
namespace detail {
struct ComponentClassList;
}
struct Collision;  // platform/physics
class Value;

using SequenceId = unsigned long;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // The per-frame hooks a class overrides (found when its type is
  // registered), so that the engine calls each only where it does something.
  static constexpr unsigned kFixedUpdateHook = 1u, kUpdateHook = 2u, kLateUpdateHook = 4u;
  static constexpr unsigned kAllHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;

  // Lifecycle hooks (see the frame order in the engine).
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onParticleCollision(GameObject&) {}
  // A registered field was written by name (a scene file, a script, a tween):
  // a component that keeps a copy of its fields elsewhere refreshes it.
  virtual void onValidate() {}

  GameObject& gameObject() const { return *owner_; }
  // nullptr until the component is added to an object.
  GameObject* ownerOrNull() const { return owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->name(); }
  const std::string& tag() const { return owner_->tag(); }
  // The tag of this component's own object. A trigger asks the collider that
  // entered it (other.compareTag), not the object carrying its rigid body.
  bool compareTag(std::string_view t) const { return owner_->compareTag(t); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }
  bool started() const { return started_; }
  // Destroy was asked for (the component goes at the end of the frame).
  bool destroyed() const { return destroyRequested_; }

  // "TypeName on /Path/To/Object".
  std::string describe() const override;
  // The registered type name, or "Component" for unregistered types.
  std::string typeName() const;

  template <typename T>
  T* getComponent() const {
    return owner_->getComponent<T>();
  }

  // Named calls of this component's registered operations, on game time.
  void invoke(std::string_view op, double delay);
  void invokeRepeating(std::string_view op, double delay, double interval);
  void cancelInvoke(std::string_view op);
  void cancelInvoke();
  bool isInvoking(std::string_view op) const;
  bool isInvoking() const;

  // Timed sequences owned by this component.
  SequenceId startSequence(Task task, std::string name = {});
  void stopSequence(SequenceId id);
  void stopSequence(std::string_view name);
  void stopAllSequences();

 private:
  friend class Engine;
  friend class GameObject;
  friend class ComponentIndex;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // onEnable ran and was not yet matched by onDisable
  bool destroyRequested_ = false;
  bool startQueued_ = false;  // waiting in the engine's queue of components to start
  size_t slot_ = 0;           // index in the engine's component table (creation order)
  size_t phaseSlot_[3] = {};  // index in the engine's fixed update, update and late update lists
  detail::ComponentClassList* indexList_ = nullptr;  // the engine's list of this component's class
  size_t indexSlot_ = 0;                             // and the index in it
};

}  // namespace at
