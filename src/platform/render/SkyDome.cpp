/*
 * Builds the sky's two indexed meshes from rings of unit directions. For the dome, skyRingHeights
 * chooses the heights by asking skyBandError how far a straight blend strays from the power curve;
 * buildSkyDome then mirrors the lower set below the horizon and joins neighbouring rings with
 * stitch. The sun's cap spaces its rings evenly by angle and shares stitch. Both record in
 * upperFirst where the second draw range starts, so the order in which bands are appended matters.
 */
#include "platform/render/SkyDome.h"

#include <algorithm>
#include <cmath>

namespace at::gfx {

namespace {

constexpr float kPi = 3.14159265358979f;

// A direction at height y on the meridian through +X.
glm::vec2 onMeridian(float y) { return {std::sqrt(std::max(0.0f, 1.0f - y * y)), y}; }

// Triangles between ring `a` (vertices a0 .. a0+n-1, or one pole vertex when
// count is 1) and ring `b`.
void stitch(std::vector<std::uint16_t>& out, std::size_t a0, std::size_t an, std::size_t b0, std::size_t bn,
            int segments) {
  // Wraps i so that the last quad joins the ring's first vertex; a pole yields the same vertex for
  // every i. Indices are 16 bits wide, which limits a mesh to 65536 vertices.
  const auto at = [](std::size_t first, std::size_t count, int i, int segs) {
    return static_cast<std::uint16_t>(count == 1 ? first : first + static_cast<std::size_t>(i % segs));
  };
  for (int i = 0; i < segments; ++i) {
    const std::uint16_t p = at(a0, an, i, segments), q = at(a0, an, i + 1, segments);
    const std::uint16_t r = at(b0, bn, i, segments), s = at(b0, bn, i + 1, segments);
    // At a pole two corners of one triangle coincide, so that triangle is left out.
    if (an != 1) out.insert(out.end(), {p, q, s});
    if (bn != 1) out.insert(out.end(), {p, s, r});
  }
}

std::size_t addRing(std::vector<glm::vec3>& dirs, float y, int segments) {
  const std::size_t first = dirs.size();
  // A ring at height 1 or -1 has no radius and becomes a single vertex, which stitch knows by its
  // count of 1.
  if (std::abs(y) >= 1.0f) {
    dirs.emplace_back(0.0f, y > 0 ? 1.0f : -1.0f, 0.0f);
    return first;
  }
  const float r = onMeridian(y).x;
  for (int i = 0; i < segments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    dirs.emplace_back(r * std::cos(a), y, r * std::sin(a));
  }
  return first;
}

}  // namespace

float skyBandError(float a, float b, float exponent) {
  const glm::vec2 pa = onMeridian(a), pb = onMeridian(b);
  const float ga = std::pow(a, exponent), gb = std::pow(b, exponent);
  float worst = 0;
  constexpr int kSamples = 48;
  for (int i = 1; i < kSamples; ++i) {
    const float t = static_cast<float>(i) / kSamples;
    const glm::vec2 p = glm::mix(pa, pb, t);
    // The chord runs inside the unit sphere, so p is scaled back to length 1 to find the height a
    // pixel there really looks at.
    const float y = std::clamp(p.y / glm::length(p), 0.0f, 1.0f);
    worst = std::max(worst, std::abs(std::pow(y, exponent) - glm::mix(ga, gb, t)));
  }
  return worst;
}

std::vector<float> skyRingHeights(float exponent, float tolerance) {
  std::vector<float> rings{0.0f};
  while (rings.back() < 1.0f) {
    const float a = rings.back();
    if (skyBandError(a, 1.0f, exponent) <= tolerance) {
      rings.push_back(1.0f);
      break;
    }
    // The widest band that stays within the tolerance: the error grows with
    // the band, so halve the interval between a fitting and a failing top.
    float good = a, bad = 1.0f;
    for (int i = 0; i < 40; ++i) {
      const float mid = 0.5f * (good + bad);
      (skyBandError(a, mid, exponent) <= tolerance ? good : bad) = mid;
    }
    // If no band fitted, good is still a; taking bad keeps the heights rising, so the loop ends.
    rings.push_back(good > a ? good : bad);
  }
  return rings;
}

SkyMesh buildSkyDome(int segments, float tolerance) {
  SkyMesh m;
  std::vector<float> heights;
  for (float y : skyRingHeights(kSkyLowerExponent, tolerance)) heights.push_back(-y);
  std::reverse(heights.begin(), heights.end());  // nadir .. horizon
  const std::vector<float> upper = skyRingHeights(kSkyUpperExponent, tolerance);
  heights.insert(heights.end(), upper.begin() + 1, upper.end());  // horizon once

  std::vector<std::size_t> first, count;
  for (float y : heights) {
    first.push_back(addRing(m.directions, y, segments));
    count.push_back(m.directions.size() - first.back());
  }
  for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
    // The lower bands have already added indices by the time the horizon is reached, so 0 can
    // stand for not yet set. The horizon's height is -0.0 here, which still passes the test.
    if (heights[i] >= 0.0f && m.upperFirst == 0) m.upperFirst = m.indices.size();
    stitch(m.indices, first[i], count[i], first[i + 1], count[i + 1], segments);
  }
  return m;
}

SkyMesh buildSunCap(int segments, float discAngle, float glowAngle, float ringStep) {
  SkyMesh m;
  const auto ring = [&](float theta) {
    const std::size_t first = m.directions.size();
    for (int i = 0; i < segments; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      m.directions.emplace_back(std::sin(theta) * std::cos(a), std::sin(theta) * std::sin(a),
                                std::cos(theta));
    }
    return first;
  };
  const auto n = static_cast<std::size_t>(segments);
  m.directions.emplace_back(0.0f, 0.0f, 1.0f);
  // Out to the corners of a polygon around the disc's circle.
  const float fan = discAngle / std::cos(kPi / static_cast<float>(segments));
  std::size_t inner = ring(fan);
  stitch(m.indices, 0, 1, inner, n, segments);
  m.upperFirst = m.indices.size();
  // Rounded up to keep rings within ringStep: from a fan of 0.05 to 0.4363 in steps of 0.0218 is
  // 17.7, so 18 rings.
  const int steps = std::max(1, static_cast<int>(std::ceil((glowAngle - fan) / ringStep)));
  for (int k = 1; k <= steps; ++k) {
    const std::size_t next =
        ring(fan + (glowAngle - fan) * static_cast<float>(k) / static_cast<float>(steps));
    stitch(m.indices, inner, n, next, n, segments);
    inner = next;
  }
  return m;
}

}  // namespace at::gfx
