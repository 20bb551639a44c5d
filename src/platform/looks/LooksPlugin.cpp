// Installs the looks services into each new engine.
#include "platform/engine/Plugin.h"
#include "platform/looks/Material.h"
#include "platform/looks/ParticleWorld.h"
#include "platform/looks/RenderSettings.h"

AT_PLUGIN(looks, 60, [](at::Engine& e) {
  at::MaterialLibrary::of(e);
  at::ParticleWorld::of(e);
  at::RenderSettings::of(e);
})
