/*
 * Answers whether a named action is pressed by asking the virtual button first, then the keys,
 * mouse button and pad button bound to the name in a fixed table, stopping at the first that is.
 * The held and went-down queries share one search and differ in the methods they ask. No button
 * state is kept here.
 */
#include "platform/input/InputButtons.h"

#include <array>
#include <mutex>
#include <set>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/log/Log.h"

namespace at::buttons {
namespace {

struct Binding {
  std::string_view name;
  std::array<std::string_view, 2> keys;  // keyboard keys ("" = none)
  int mouseButton;                       // -1 = none
  std::array<std::string_view, 1> pad;   // pad buttons ("" = none)
};

// One input may serve several names: pad "a" presses Submit, Fire1 and Jump together.
constexpr std::array<Binding, 5> kBindings{{
    {"Submit", {"return", "space"}, -1, {"a"}},
    {"Cancel", {"escape", ""}, -1, {"b"}},
    {"Fire1", {"left ctrl", ""}, 0, {"a"}},
    {"Fire2", {"left alt", ""}, 1, {"b"}},
    {"Jump", {"space", ""}, -1, {"a"}},
}};

const Binding* find(std::string_view name) {
  for (const auto& b : kBindings)
    if (b.name == name) return &b;
  return nullptr;
}

void reportUnknown(std::string_view name) {
  // Shared by the whole process, so a name is logged once even across engines; the mutex guards
  // the set between threads.
  static std::mutex mutex;
  static std::set<std::string, std::less<>> reported;
  std::lock_guard lock(mutex);
  if (reported.insert(std::string(name)).second)
    log::error("\"{}\" is not an input button name (Submit, Cancel, Fire1, Fire2, Jump)", name);
}

template <typename KeyFn, typename MouseFn, typename PadFn>
bool anyOf(std::string_view name, KeyFn key, MouseFn mouse, PadFn pad) {
  if (name.empty()) return false;
  const Binding* b = find(name);
  if (!b) {
    reportUnknown(name);
    return false;
  }
  for (auto k : b->keys)
    if (!k.empty() && key(k)) return true;
  // 0 is the left button, so "none" has to be negative.
  if (b->mouseButton >= 0 && mouse(b->mouseButton)) return true;
  for (auto p : b->pad)
    if (!p.empty() && pad(p)) return true;
  return false;
}

}  // namespace

bool isKnown(std::string_view name) { return find(name) != nullptr; }

bool getButton(const Input& in, const VirtualInput& virt, std::string_view name) {
  if (!name.empty() && virt.getButton(name)) return true;
  return anyOf(
      name, [&](std::string_view k) { return in.isKey(k); }, [&](int m) { return in.mouseButton(m); },
      [&](std::string_view p) { return in.gamepadButton(p); });
}

bool getButtonDown(const Input& in, const VirtualInput& virt, std::string_view name) {
  // Each input has its own edge: with return held for "Submit", pressing space makes this true
  // again.
  if (!name.empty() && virt.getButtonDown(name)) return true;
  return anyOf(
      name, [&](std::string_view k) { return in.isKeyDown(k); }, [&](int m) { return in.mouseButtonDown(m); },
      [&](std::string_view p) { return in.gamepadButtonDown(p); });
}

bool getButton(std::string_view name) {
  Engine& e = engine();
  return getButton(Input::of(e), VirtualInput::of(e), name);
}

bool getButtonDown(std::string_view name) {
  Engine& e = engine();
  return getButtonDown(Input::of(e), VirtualInput::of(e), name);
}

}  // namespace at::buttons
