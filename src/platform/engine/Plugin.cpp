/*
 * Collects self-registered plugins in one shared list and runs their installers on an engine, in
 * ascending order or singly by name.
 */
#include "platform/engine/Plugin.h"

#include <algorithm>
#include <vector>

namespace at {
namespace {
struct Entry {
  std::string name;
  int order;
  std::function<void(Engine&)> install;
};
// Built on first use, so registrars in other source files can run before this one's statics.
std::vector<Entry>& entries() {
  static std::vector<Entry> e;
  return e;
}
}  // namespace

PluginRegistrar::PluginRegistrar(const char* name, int order, std::function<void(Engine&)> install) {
  entries().push_back({name, order, std::move(install)});
}

void installPlugins(Engine& engine) {
  auto list = entries();
  // Stable, so plugins of equal order install as registered.
  std::stable_sort(list.begin(), list.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (auto& e : list) e.install(engine);
}

bool installPlugin(Engine& engine, const std::string& name) {
  for (auto& e : entries())
    if (e.name == name) {
      e.install(engine);
      return true;
    }
  return false;
}

}  // namespace at
