/*
 * Keeps an object's hierarchy links, active state, components and change watches in step, and
 * passes changes on to the engine. While engine_ is null the object only records state, and
 * refreshActive treats it as inactive. On an attached object, setActive and reparent both finish
 * in refreshActive, which carries the result down through the children. Layer changes go through
 * changed, which reports only for watchers whose list does not yet hold the object.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

std::string GameObject::describe() const { return path(); }

std::string GameObject::path() const {
  std::string p;
  for (const Transform* t = &transform_; t; t = t->parent()) p = "/" + t->gameObject().name() + p;
  return p;
}

// A result of 0 can mean the first root, but also an object without a scene or one that is not a
// root.
int GameObject::rootIndex() const {
  if (!scene_) return 0;
  auto& roots = scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), this);
  return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

bool GameObject::isDying(const Component& c) { return c.destroyRequested_; }

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  // Growing the vector moves the pointers, not the components, so ref stays valid if a hook adds
  // more.
  components_.push_back(std::move(c));
  if (engine_) {
    engine_->registerComponent(ref);
    if (activeInHierarchy_) {
      engine_->awakeComponent(ref);
      // Read after awakening, because that step can change the flags or the object's active state.
      if (ref.enabled_ && !ref.enableCalled_ && ref.owner_->activeInHierarchy_) engine_->enableComponent(ref);
    }
  }
  return ref;
}

// An unregistered type name finds nothing. Components marked for destruction or without type
// information are skipped, and the earliest added match wins.
Component* GameObject::getComponent(std::string_view typeName) const {
  const TypeInfo* type = TypeRegistry::global().find(typeName);
  if (!type) return nullptr;
  for (auto& c : components_)
    if (!c->destroyRequested_ && c->typeInfo() && c->typeInfo()->isA(*type)) return c.get();
  return nullptr;
}

std::vector<Component*> GameObject::getComponents(std::string_view typeName) const {
  std::vector<Component*> out;
  const TypeInfo* type = TypeRegistry::global().find(typeName);
  if (!type) return out;
  for (auto& c : components_)
    if (!c->destroyRequested_ && c->typeInfo() && c->typeInfo()->isA(*type)) out.push_back(c.get());
  return out;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!engine_) return;
  Transform* p = transform_.parent();
  // A root has no parent to hold it back, so it counts as being under an active one.
  refreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && engine_ != nullptr;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (now)
      engine_->onActivated(*this);
    else
      engine_->onDeactivated(*this);
    // A hook may have changed the state again; children follow what holds now.
    now = activeInHierarchy_;
  }
  auto children = transform_.children();
  for (auto* c : children) c->gameObject().refreshActive(now);
}

void GameObject::reparent(GameObject* newParent) {
  Transform* oldParent = transform_.parent_;
  // The watchers below go with the object.
  const int watchers = transform_.watchersBelow_;
  // With 3 watchers here, the old parent loses 3 while the link still stands, and the new one
  // gains 3 once it is set.
  if (oldParent && watchers) oldParent->addWatchers(-watchers);
  if (oldParent) {
    auto& sib = oldParent->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &transform_), sib.end());
  } else if (scene_) {
    auto& roots = scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  transform_.parent_ = newParent ? &newParent->transform_ : nullptr;
  if (transform_.parent_ && watchers) transform_.parent_->addWatchers(watchers);
  transform_.forgetWorld();
  if (newParent) {
    newParent->transform_.children_.push_back(&transform_);
    if (newParent->scene_ != scene_) {
      // The subtree moves to the new parent's scene.
      Scene* s = newParent->scene_;
      std::vector<GameObject*> stack{this};
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = s;
        for (auto* ch : g->transform_.children_) stack.push_back(&ch->gameObject());
      }
    }
  } else if (scene_) {
    scene_->roots_.push_back(this);
  }
  // Links and scene are settled before the engine and its activation hooks get to see the object.
  if (engine_) {
    engine_->reparented(*this);
    refreshActive(newParent ? newParent->activeInHierarchy_ : true);
  }
}

void GameObject::hierarchyChanged() {
  if (engine_) engine_->hierarchyChanged();
}

void GameObject::setLayer(int l) {
  if (layer_ == l) return;
  layer_ = l;
  changed();
}

// Two watches on and one off leave a count of 1 and the bit set; the bit clears only at 0. An off
// at 0 is ignored, so the unsigned count cannot wrap.
void GameObject::watchChanges(ChangeWatch w, bool on) {
  const auto i = static_cast<std::size_t>(w);
  std::uint16_t& count = watchCount_[i];
  if (on) {
    ++count;
    transform_.addWatchers(1);
  } else if (count > 0) {
    --count;
    transform_.addWatchers(-1);
  }
  const auto bit = static_cast<std::uint8_t>(1u << i);
  watching_ = static_cast<std::uint8_t>(count > 0 ? watching_ | bit : watching_ & ~bit);
}

void GameObject::changed() {
  // With watching_ 3 and queued_ 1, fresh is 2: only the watcher not yet queued is reported.
  const auto fresh = static_cast<std::uint8_t>(watching_ & ~queued_);
  if (fresh && engine_) engine_->noteChanged(*this, fresh);
}

void GameObject::dontDestroyOnLoad() {
  if (engine_) engine_->dontDestroyOnLoad(*this);
}

}  // namespace at
