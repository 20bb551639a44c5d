#include "platform/reflect/SceneEvent.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

void SceneEvent::invoke(const Value* dynamicArg) const {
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
