#pragma once
// A scene event: an ordered list of bound calls (target object, component
// type, operation, optional constant argument), configured in a scene file or
// built in code. Invoking it runs the calls in order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/reflect/Value.h"

namespace at {

class GameObject;

struct EventBinding {
  Ref<GameObject> target;
  std::string component;  // registered type name; empty: the GameObject itself
  std::string op;
  std::optional<Value> arg;                // constant argument; without it a dynamic argument is passed on
  std::function<void(const Value*)> code;  // a binding made in code instead
};

class SceneEvent {
 public:
  void addBinding(EventBinding b) { bindings_.push_back(std::move(b)); }
  void addListener(std::function<void()> f) {
    EventBinding b;
    b.code = [f = std::move(f)](const Value*) { f(); };
    bindings_.push_back(std::move(b));
  }
  void addListener(std::function<void(const Value&)> f) {
    EventBinding b;
    b.code = [f = std::move(f)](const Value* v) { f(v ? *v : Value()); };
    bindings_.push_back(std::move(b));
  }
  void clear() { bindings_.clear(); }
  const std::vector<EventBinding>& bindings() const { return bindings_; }
  std::vector<EventBinding>& bindings() { return bindings_; }
  bool empty() const { return bindings_.empty(); }

  // Runs every binding in order. `dynamicArg` (e.g. a slider's new value) is
  // passed to bindings that take an argument but have no constant one. A
  // binding that fails is logged; the rest still run.
  void invoke(const Value* dynamicArg = nullptr) const;
  void invoke(const Value& dynamicArg) const { invoke(&dynamicArg); }

  // Where the event sits (the object, component type and field), for the
  // event log; set when a scene file or a copy sets the field.
  void setOrigin(GameObject* owner, std::string type, std::string field);
  // "/Canvas/Pause:Button.onClick", or the calls of an event made in code.
  std::string describe() const;
  // A log line per fired event ("event /Canvas/Pause:Button.onClick fired"),
  // for scripts that check what fired (the runner's --log-events). Events
  // that no file set and that have no calls are left out.
  static void setLogging(bool on);

 private:
  std::vector<EventBinding> bindings_;
  Ref<GameObject> owner_;
  std::string ownerType_;
  std::string field_;
};

}  // namespace at
