#pragma once
// The warning shown where a vehicle hit a barrier: the barrier (its own mesh,
// or its first part's) takes the hit material for the rest of the run, and a
// warning sign rises 1.5 m above the contact point, turns to face the camera
// over 1 s, waits 2 s and shakes its scale for 2 s (strength 1, vibrato 10,
// randomness 45, fading out). The sign stays in the scene; its template may
// remove itself.
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneSource.h"
#include "platform/looks/Material.h"
#include "platform/physics/Collision.h"

namespace at::parking {

inline constexpr float kWarningRise = 1.5f;
inline constexpr float kWarningTurnSeconds = 1.0f;
inline constexpr float kWarningWaitSeconds = 2.0f;
inline constexpr float kWarningShakeSeconds = 2.0f;

// The object of a collision that carries `tag`: the other collider's own
// object, or the object of its body; null when neither does.
GameObject* taggedObject(const Collision& c, std::string_view tag);
// The first contact point, or the object's position when there is none.
Vec3 firstContact(const Collision& c, const GameObject& fallback);

// Returns the sign spawned (null, with a log line, when there is no template).
GameObject* showHitWarning(GameObject& barrier, const Vec3& contactPoint, const MaterialRef& hitMaterial,
                           const TemplateRef& sign, const Transform* camera, const char* who);

}  // namespace at::parking
