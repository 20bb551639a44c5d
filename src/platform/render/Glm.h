#pragma once
// glm as the engine configures it (x, y, z, w members only); every renderer
// header includes this first so all translation units agree on the types.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
