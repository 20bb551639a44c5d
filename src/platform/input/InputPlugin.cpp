// Installs the input services into every new engine.
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"

AT_PLUGIN(input, -1000, [](at::Engine& e) {
  at::Input::of(e);
  at::VirtualInput::of(e);
})
