#pragma once
// Typed links between the game's folders. A lower folder declares a small
// interface of what it asks of a component of another folder; the component
// that implements it registers itself with the engine as the provider of that
// interface while it lives, and callers ask the engine for it. A rename then
// fails to compile, and a scene without a provider reads as none (a log line
// at the caller, never a crash). Like a singleton's weak handle, the provider
// reads as none once its component is destroyed, and the last one registered
// wins.
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace at {

template <typename I>
class Provider {
 public:
  // A component that implements I, held weakly.
  void set(Object& owner, I& impl) {
    owner_.reset(&owner);
    impl_ = &impl;
    owned_ = true;
  }
  // An object that is not in a scene (a test's stand-in); the caller keeps it
  // alive while it is registered.
  void set(I& impl) {
    owner_.reset();
    impl_ = &impl;
    owned_ = false;
  }
  void clear() { impl_ = nullptr; }
  I* get() const { return impl_ && (!owned_ || owner_) ? impl_ : nullptr; }

 private:
  Ref<Object> owner_;
  I* impl_ = nullptr;
  bool owned_ = false;
};

namespace detail {
template <typename I>
Provider<I>& providerOf(Engine& engine) {
  if (auto* p = engine.service<Provider<I>>()) return *p;
  auto p = std::make_shared<Provider<I>>();
  Provider<I>& ref = *p;
  engine.setService<Provider<I>>(std::move(p));
  return ref;
}
}  // namespace detail

// Registers `component` (a live component of the current engine) as its
// provider of I.
template <typename I, typename C>
void provide(C& component) {
  detail::providerOf<I>(engine()).set(component, component);
}

// Registers a stand-in that is not a component.
template <typename I>
void provide(Engine& engine, I& impl) {
  detail::providerOf<I>(engine).set(impl);
}

template <typename I>
void withdraw(Engine& engine) {
  if (auto* p = engine.service<Provider<I>>()) p->clear();
}

// The live provider of I, or nullptr.
template <typename I>
I* provided(const Engine& engine) {
  auto* p = engine.service<Provider<I>>();
  return p ? p->get() : nullptr;
}

}  // namespace at
