// Installs the device and minimap services into each new engine.
#include "platform/engine/Plugin.h"
#include "platform/misc/Device.h"
#include "platform/misc/Minimap.h"

AT_PLUGIN(misc, 60, [](at::Engine& e) {
  at::Device::of(e);
  at::Minimap::of(e);
})
