#pragma once
// Platform modules install their systems and services into each new engine
// through plugins that register themselves at start-up:
//
//   AT_PLUGIN(physics, 100, [](at::Engine& e) { ... e.setService(...); e.addSystem(...); });
//
// The application (and tests that want the whole platform) call
// installPlugins() after creating the engine. Lower order installs first.
#include <functional>
#include <string>

namespace at {

class Engine;

struct PluginRegistrar {
  PluginRegistrar(const char* name, int order, std::function<void(Engine&)> install);
};

void installPlugins(Engine& engine);
// Installs only the named plugin (tests of one module).
bool installPlugin(Engine& engine, const std::string& name);

}  // namespace at

#define AT_PLUGIN(Name, Order, ...)                                        \
  namespace {                                                              \
  const ::at::PluginRegistrar at_plugin_##Name(#Name, Order, __VA_ARGS__); \
  }
