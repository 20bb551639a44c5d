// Installs the interface event system into every new engine.
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/ui/EventSystem.h"

AT_PLUGIN(ui, -900, [](at::Engine& e) { at::EventSystem::of(e); })
