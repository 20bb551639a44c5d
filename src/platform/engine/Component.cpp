/*
 * Keeps a component's enabled flag in step with its hooks and hands its timed work to the engine.
 * Switching the flag runs hooks at once only when the owner belongs to an engine and is active in
 * the hierarchy. Named calls and sequences go to Engine::current(), so an engine must exist before
 * they are used.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Only the flag is kept here; Engine::onActivated reads it when the object becomes active.
  if (!owner_ || !owner_->engine_ || !owner_->activeInHierarchy_) return;
  Engine& eng = *owner_->engine_;
  if (e) {
    eng.awakeComponent(*this);
    // The awake hook may have switched the flag off and on and so enabled the component already.
    if (!enableCalled_) eng.enableComponent(*this);
  } else if (enableCalled_) {
    eng.disableComponent(*this);
  }
}

std::string Component::typeName() const {
  const TypeInfo* t = typeInfo();
  return t ? t->name : std::string("Component");
}

std::string Component::describe() const {
  return typeName() + " on " + (owner_ ? owner_->path() : std::string("(no object)"));
}

void Component::invoke(std::string_view op, double delay) { Engine::current().invoke(*this, op, delay); }
void Component::invokeRepeating(std::string_view op, double delay, double interval) {
  // A negative interval is passed on as 0.
  Engine::current().invoke(*this, op, delay, interval < 0 ? 0 : interval);
}
void Component::cancelInvoke(std::string_view op) { Engine::current().cancelInvoke(*this, op); }
void Component::cancelInvoke() { Engine::current().cancelInvoke(*this); }
bool Component::isInvoking(std::string_view op) const { return Engine::current().isInvoking(*this, op); }
bool Component::isInvoking() const { return Engine::current().isInvoking(*this); }

SequenceId Component::startSequence(Task task, std::string name) {
  return Engine::current().startSequence(*this, std::move(task), std::move(name));
}
void Component::stopSequence(SequenceId id) { Engine::current().stopSequence(*this, id); }
void Component::stopSequence(std::string_view name) { Engine::current().stopSequence(*this, name); }
void Component::stopAllSequences() { Engine::current().stopAllSequences(*this); }

}  // namespace at
