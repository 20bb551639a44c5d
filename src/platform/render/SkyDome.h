#pragma once
// The sky's meshes, built once on the processor: a sphere of directions
// around the camera whose rings follow the colour gradient closely enough
// that colours interpolated between its vertices match the gradient worked
// out for every pixel, and a cap around the sun for its glow and disc.
// Directions are unit vectors; the renderer places them around the eye.
#include "platform/render/Glm.h"

#include <cstdint>
#include <vector>

namespace at::gfx {

// The gradient's blend from the horizon colour: pow(y, exponent) of the
// height y of a direction (above and below the horizon alike).
inline constexpr float kSkyUpperExponent = 0.6f;
inline constexpr float kSkyLowerExponent = 0.4f;

// Heights 0 .. 1 of the rings of one half of the sky: each band between two
// rings keeps the blend interpolated along its chord within `tolerance` of
// pow(height, exponent). Steep near the horizon, so the rings crowd there.
std::vector<float> skyRingHeights(float exponent, float tolerance);

// The worst difference between pow(height, exponent) and the blend
// interpolated linearly along the chord between directions at heights a and
// b (what the rasteriser does across a band of the dome).
float skyBandError(float a, float b, float exponent);

struct SkyMesh {
  std::vector<glm::vec3> directions;
  std::vector<std::uint16_t> indices;  // triangles
  std::size_t upperFirst = 0;          // indices from here on lie above the horizon
};

// The whole sphere, bottom to top, `segments` around.
SkyMesh buildSkyDome(int segments, float tolerance);

// A cap around +Z: a fan out to `discAngle` (radians; its polygon encloses
// that circle, so nothing of the disc is cut off), then rings out to
// `glowAngle`, no more than `ringStep` apart. `upperFirst` marks where the
// rings start after the fan.
SkyMesh buildSunCap(int segments, float discAngle, float glowAngle, float ringStep);

}  // namespace at::gfx
