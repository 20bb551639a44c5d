#pragma once
// A scene object: name, tag, layer, active flag, a Transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace at {

class Component;
class Engine;
class Scene;

// Systems that keep their own copy of objects (the physics world's colliders)
// watch the objects they copied: a change of pose (the object's or one
// above it) or of layer puts a watched object on the engine's list of
// changes for that watcher (Engine::takeChanges), so that the system looks
// at what changed instead of at everything.
enum class ChangeWatch : std::uint8_t { Physics, Renderer };
inline constexpr int kChangeWatches = 2;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string describe() const override;
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // The scene the object belongs to (nullptr while it is being built).
  Scene* scene() const { return scene_; }
  // Whether the object is attached to a running engine.
  bool attached() const { return engine_ != nullptr; }
  bool destroyed() const { return destroyRequested_; }
  // The path from its root: "/Root/Child/Name".
  std::string path() const;
  int rootIndex() const;

  // Components.
  template <typename T, typename... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    addComponent(std::move(c));
    return ref;
  }
  Component& addComponent(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <typename T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isDying(*c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isDying(*c)) out.push_back(t);
    return out;
  }
  // Depth-first over this object and its descendants; inactive ones only when asked.
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : transform_.children())
      if (auto* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }
  // By registered type name (base types match too).
  Component* getComponent(std::string_view typeName) const;
  std::vector<Component*> getComponents(std::string_view typeName) const;

  // Keeps the object (it must be a root) across replacing scene loads.
  void dontDestroyOnLoad();

  // Counted: each watch on needs a watch off.
  void watchChanges(ChangeWatch w, bool on);

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  friend class SceneBuilder;
  template <typename T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (auto* ch : transform_.children()) ch->gameObject().collectInChildren<T>(out, includeInactive);
  }
  static bool isDying(const Component& c);
  void reparent(GameObject* newParent);
  void refreshActive(bool parentActive);
  void hierarchyChanged();
  // The pose or the layer changed: watchers hear of it.
  void changed();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until attached
  bool destroyRequested_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;
  size_t slot_ = 0;                // index in the engine's object table
  mutable size_t sceneOrder_ = 0;  // place in a walk of the scenes (see Engine::stampSceneOrder)
  std::uint16_t watchCount_[kChangeWatches] = {};
  std::uint8_t watching_ = 0;  // a bit per ChangeWatch with a count above 0
  std::uint8_t queued_ = 0;    // a bit per ChangeWatch whose list holds the object
};

// Shows or hides an object that a scene may leave unset (nothing happens then).
inline void setActiveIfSet(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
inline void setActiveIfSet(const Ref<GameObject>& o, bool on) { setActiveIfSet(o.get(), on); }

}  // namespace at
