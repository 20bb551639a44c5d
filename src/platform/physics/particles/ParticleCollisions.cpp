// Particles of an effect with `collision` on hit what vehicles hit: the
// colliders of the physics world, by the effect's layer mask. Trigger
// volumes are left out (water passes through a mud pit's volume). Installed
// after physics and looks, in place of the looks' own list of volumes.
#include <optional>

#include "platform/engine/Plugin.h"
#include "platform/looks/ParticleWorld.h"
#include "platform/physics/Physics.h"

AT_PLUGIN(particle_physics, 110, [](at::Engine& e) {
  at::PhysicsSystem* physics = &at::PhysicsSystem::of(e);
  at::ParticleWorld::of(e).setCollisionQuery(
      [physics](const at::Vec3& from, const at::Vec3& to, int layerMask) -> std::optional<at::ParticleHit> {
        auto hit = physics->linecast(from, to, layerMask, at::QueryTriggerInteraction::Ignore);
        if (!hit) return std::nullopt;
        at::GameObject* object = hit->gameObject();
        if (!object) return std::nullopt;
        return at::ParticleHit{object, hit->point, hit->normal};
      });
})
