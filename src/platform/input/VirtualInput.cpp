/*
 * Button calls only append to a queue; beginFrame replays it in call order into the per-name
 * states, and the three button queries read those. Axes bypass the queue and go straight to their
 * map.
 */
#include "platform/input/VirtualInput.h"

#include "platform/engine/Engine.h"

namespace at {

VirtualInput& VirtualInput::of(Engine& e) {
  if (auto* s = e.service<VirtualInput>()) return *s;
  auto s = std::make_shared<VirtualInput>();
  e.setService(s);
  // The local shared pointer ends with this call, so the raw pointer passed here and the returned
  // reference both rely on the service entry keeping the object alive.
  e.addSystem(s.get());
  return *s;
}

VirtualInput& virtualInput() { return VirtualInput::of(engine()); }

void VirtualInput::pressButton(const std::string& name) { pending_.emplace_back(name, true); }
void VirtualInput::releaseButton(const std::string& name) { pending_.emplace_back(name, false); }

bool VirtualInput::getButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held;
}
bool VirtualInput::getButtonDown(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.down;
}
bool VirtualInput::getButtonUp(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.up;
}

void VirtualInput::setAxis(const std::string& name, float value) { axes_[name] = value; }
float VirtualInput::getAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void VirtualInput::beginFrame() {
  for (auto& [name, s] : buttons_) s.down = s.up = false;
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [name, down] : pending) {
    State& s = buttons_[name];
    // Only a change of state makes an edge: press, press, release on an idle button gives one down
    // and one up.
    if (down && !s.held) {
      s.held = true;
      s.down = true;
    } else if (!down && s.held) {
      s.held = false;
      s.up = true;
    }
  }
}

}  // namespace at
