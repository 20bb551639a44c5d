#include "platform/reflect/SceneEvent.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/reflect/ObjectPath.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

namespace {
bool g_logging = false;
}

void SceneEvent::setLogging(bool on) { g_logging = on; }

void SceneEvent::setOrigin(GameObject* owner, std::string type, std::string field) {
  owner_.reset(owner);
  ownerType_ = std::move(type);
  field_ = std::move(field);
}

std::string SceneEvent::describe() const {
  if (GameObject* o = owner_.get()) return referencePath(*o) + ":" + ownerType_ + "." + field_;
  std::string calls;
  for (auto& b : bindings_) {
    if (!calls.empty()) calls += ", ";
    if (b.code) {
      calls += "code";
      continue;
    }
    GameObject* t = b.target.get();
    calls += (b.component.empty() ? "GameObject" : b.component) + "." + b.op + " on " +
             (t ? referencePath(*t) : std::string("null"));
  }
  return "made in code (" + (calls.empty() ? std::string("no calls") : calls) + ")";
}

void SceneEvent::invoke(const Value* dynamicArg) const {
  // An event that no file set and nothing listens to does nothing a script
  // could tell from not firing, so it stays out of the log.
  if (g_logging && (owner_.get() || !bindings_.empty())) log::info("event {} fired", describe());
  // Copy: a call may change this event (or destroy its owner).
  auto bindings = bindings_;
  for (auto& b : bindings) {
    if (b.code) {
      try {
        b.code(dynamicArg);
      } catch (const std::exception& e) {
        log::error("event listener failed: {}", e.what());
      }
      continue;
    }
    GameObject* target = b.target.get();
    if (!target) {
      log::error("event call {}.{}: target object is missing", b.component, b.op);
      continue;
    }
    // An object on its way out (its scene unloading, say, while a key still
    // holds one of its buttons) has nothing left to call: no error.
    if (target->destroyed()) continue;
    if (b.component.empty() || b.component == "GameObject") {
      // The object's own operations.
      if (b.op == "SetActive") {
        const Value* a = b.arg ? &*b.arg : dynamicArg;
        target->setActive(a ? a->asBool() : false);
      } else {
        log::error("event call on {}: GameObject has no operation \"{}\"", target->path(), b.op);
      }
      continue;
    }
    Component* c = target->getComponent(b.component);
    if (!c) {
      log::error("event call {}.{}: {} has no {} component", b.component, b.op, target->path(), b.component);
      continue;
    }
    if (b.arg) {
      Engine::current().call(*c, b.op, *b.arg);
    } else {
      const TypeInfo* ti = c->typeInfo();
      const OpInfo* op = ti ? ti->findOp(b.op) : nullptr;
      if (op && op->arg && dynamicArg)
        Engine::current().call(*c, b.op, *dynamicArg);
      else
        Engine::current().call(*c, b.op);
    }
  }
}

}  // namespace at
