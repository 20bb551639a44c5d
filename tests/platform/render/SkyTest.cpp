// The sky is drawn from meshes whose vertices carry the gradient and the
// sun's glow; these tests hold every pixel to the sky's colour worked out
// for that pixel's own direction.
#include "GlFixture.h"

#include "platform/render/Image.h"
#include "platform/render/SkyDome.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace at::gfx {
namespace {

using testing::GlTest;

constexpr glm::ivec2 kSize{320, 240};

// The sky's colour in one direction: the gradient from the horizon up to
// the top and down to the bottom, plus the sun's disc and glow.
glm::vec3 skyColour(const Sky& s, glm::vec3 dir) {
  const float y = dir.y;
  glm::vec3 col =
      y >= 0 ? glm::mix(glm::vec3(s.horizon), glm::vec3(s.top), std::pow(std::min(y, 1.0f), 0.6f))
             : glm::mix(glm::vec3(s.horizon), glm::vec3(s.bottom), std::pow(std::min(-y, 1.0f), 0.4f));
  if (s.sunSize > 0) {
    const float c = glm::dot(dir, glm::normalize(s.sunDirection));
    const float e0 = std::cos(s.sunSize), e1 = std::cos(s.sunSize * 0.85f);
    const float t = std::clamp((c - e0) / (e1 - e0), 0.0f, 1.0f);
    const float disc = t * t * (3 - 2 * t);
    const float glow = std::pow(std::max(c, 0.0f), 64.0f) * 0.35f;
    col += glm::vec3(s.sunColor) * (disc + glow);
  }
  return glm::clamp(col, 0.0f, 1.0f);
}

struct SkyCase {
  const char* what;
  glm::vec3 cameraEuler;  // degrees: pitch (down is positive), yaw
  glm::vec3 sunDirection;
  float sunSize;
  Color top, horizon;
  bool sunInView = true;
};

TEST_F(GlTest, EveryPixelOfTheSkyHasTheColourOfItsDirection) {
  const SkyCase cases[] = {
      {"the sun low over the horizon, seen head on",
       {2, 20, 0},
       {0.35f, 0.06f, 0.94f},
       0.03f,
       {0.24f, 0.26f, 0.48f, 1},
       {0.98f, 0.58f, 0.32f, 1}},
      {"a big sun high up, looking up at it",
       {-50, -30, 0},
       {-0.4f, 0.8f, 0.45f},
       0.2f,
       {0.3f, 0.5f, 0.82f, 1},
       {0.82f, 0.86f, 0.88f, 1}},
      {"the sun behind, looking down at the ground colour",
       {60, 0, 0},
       {0, 0.5f, -1},
       0.03f,
       {0.25f, 0.48f, 0.85f, 1},
       {0.72f, 0.84f, 0.95f, 1},
       false},
      {"the sun below the horizon, the camera rolled",
       {-5, 0, 25},
       {0.1f, -0.08f, 1},
       0.05f,
       {0.02f, 0.03f, 0.08f, 1},
       {0.1f, 0.12f, 0.2f, 1}},
  };
  for (const SkyCase& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList d;
    View v;
    v.camera.position = {3, 1.5f, -7};
    v.camera.rotation = glm::quat(glm::radians(c.cameraEuler));
    v.camera.fieldOfView = 70;
    d.views.push_back(v);
    d.sky.sunDirection = c.sunDirection;
    d.sky.sunSize = c.sunSize;
    d.sky.top = c.top;
    d.sky.horizon = c.horizon;
    renderer().render(d, kSize);
    const Image img = renderer().capture();
    ASSERT_EQ(img.width, kSize.x);

    const float aspect = static_cast<float>(kSize.x) / static_cast<float>(kSize.y);
    const glm::mat4 inv = glm::inverse(v.camera.projection(aspect) * v.camera.view());
    int worst = 0, worstX = 0, worstY = 0, sunPixels = 0;
    for (int y = 0; y < kSize.y; ++y)
      for (int x = 0; x < kSize.x; ++x) {
        const glm::vec2 ndc{(static_cast<float>(x) + 0.5f) / static_cast<float>(kSize.x) * 2 - 1,
                            1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(kSize.y) * 2};
        const glm::vec4 n = inv * glm::vec4(ndc, -1, 1), f = inv * glm::vec4(ndc, 1, 1);
        const glm::vec3 dir = glm::normalize(glm::vec3(f) / f.w - glm::vec3(n) / n.w);
        const glm::vec3 want = skyColour(d.sky, dir) * 255.0f;
        if (glm::dot(dir, glm::normalize(c.sunDirection)) > std::cos(c.sunSize)) ++sunPixels;
        const std::uint8_t* p = img.at(x, y);
        for (int k = 0; k < 3; ++k) {
          const int diff = static_cast<int>(std::lround(std::abs(static_cast<float>(p[k]) - want[k])));
          if (diff > worst) worst = diff, worstX = x, worstY = y;
        }
      }
    EXPECT_LE(worst, 2) << "at pixel " << worstX << ", " << worstY;
    if (c.sunInView) {
      EXPECT_GT(sunPixels, 10) << "the sun is not in view";
    }
  }
}

TEST(SkyDome, RingsFollowTheGradientFromTheHorizonToThePole) {
  for (const float exponent : {kSkyUpperExponent, kSkyLowerExponent}) {
    const std::vector<float> rings = skyRingHeights(exponent, 0.0015f);
    ASSERT_GE(rings.size(), 3u);
    EXPECT_EQ(rings.front(), 0.0f);
    EXPECT_EQ(rings.back(), 1.0f);
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
      EXPECT_LT(rings[i], rings[i + 1]);
      EXPECT_LE(skyBandError(rings[i], rings[i + 1], exponent), 0.0015f) << "band " << i;
    }
    // Where the gradient is steepest the first band is far thinner than a pixel.
    EXPECT_LT(rings[1], 1e-3f) << "exponent " << exponent;
  }
  // The upper part of the dome, which alone draws stars, is the sky above the horizon.
  const SkyMesh dome = buildSkyDome(32, 0.0015f);
  ASSERT_GT(dome.upperFirst, 0u);
  for (std::size_t i = 0; i < dome.indices.size(); ++i) {
    ASSERT_LT(dome.indices[i], dome.directions.size());
    const float y = dome.directions[dome.indices[i]].y;
    if (i < dome.upperFirst)
      EXPECT_LE(y, 0.0f) << "index " << i;
    else
      EXPECT_GE(y, 0.0f) << "index " << i;
  }
}

}  // namespace
}  // namespace at::gfx
