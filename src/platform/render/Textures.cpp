/*
 * Computes each texture kind from a formula and builds its chain of mipmaps. texel() maps a kind
 * and a point in 0..1 to a colour, drawing its irregularities from hashed lattice noise that wraps
 * at the tile's edge; generateTexture() samples it per pixel and halfSize() shrinks the result
 * level by level. prepareTextures() runs that work on another thread and textureSet() collects it,
 * the two sharing one future behind a mutex.
 */
#include "platform/render/Textures.h"

#include "platform/render/Glm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <future>
#include <mutex>
#include <string>

namespace at::gfx {

namespace {

// The position is the enum value, and names are looked up both ways by it, so the order must
// follow TextureKind. Names are lower case because textureKindFromName() lowers its input before
// comparing.
constexpr std::array<std::string_view, kTextureKindCount> kNames = {"none",    "asphalt", "road",  "grass",
                                                                    "stripes", "checker", "water", "concrete",
                                                                    "sand",    "mud",     "metal", "wood"};

// Unsigned arithmetic wraps, so the result is the same on each run. The shifts fold high bits down
// into the low 16, the ones lattice() uses.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// The remainder is taken twice because % keeps the sign: with period 8, x = -1 gives 7, and x = 8
// gives 0. That wrap makes the last cell blend into the first, which is what lets the noise tile.
// The result is in 0..1, both ends included.
float lattice(int x, int y, int period, std::uint32_t seed) {
  const auto wx = static_cast<std::uint32_t>(((x % period) + period) % period);
  const auto wy = static_cast<std::uint32_t>(((y % period) + period) % period);
  return static_cast<float>(hash(wx, wy, seed) & 0xffffu) / 65535.0f;
}

// Value noise that repeats every `period` cells; u, v in 0..1 cover the tile.
float noise(float u, float v, int period, std::uint32_t seed) {
  const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  // The curve is flat at both ends, so cell borders show no crease: fx = 0.25 gives 0.156.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// Several octaves, each at twice the frequency; stays tileable.
float fbm(float u, float v, int period, int octaves, std::uint32_t seed) {
  // Dividing by the summed weights keeps the result in 0..1; three octaves add up to 0.875. A
  // period of 32 becomes 32, 64 and 128, all whole numbers of cells per tile, so each octave still
  // wraps.
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * noise(u, v, period << o, seed + static_cast<std::uint32_t>(o));
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

glm::vec4 asphalt(float u, float v) {
  const float grain = fbm(u, v, 32, 3, 11);
  // At 256 pixels each texel falls in a lattice cell of its own, so specks are single texels,
  // about 7 in 100.
  const float speck = lattice(static_cast<int>(u * 256), static_cast<int>(v * 256), 256, 12);
  float g = 0.22f + 0.10f * grain + (speck > 0.93f ? 0.08f : 0.0f);
  return {g, g, g * 1.03f, 1};
}

glm::vec4 texel(TextureKind kind, float u, float v) {
  switch (kind) {
    case TextureKind::None:
      return {1, 1, 1, 1};
    case TextureKind::Asphalt:
      return asphalt(u, v);
    case TextureKind::Road: {
      glm::vec4 c = asphalt(u, v);
      // Distance to the nearer side, so one test draws the line at both edges.
      const float edge = std::min(u, 1 - u);
      const bool edgeLine = edge > 0.04f && edge < 0.07f;
      // Four dashes per tile along V, each followed by a gap of the same length.
      const bool centreLine = std::abs(u - 0.5f) < 0.015f && std::fmod(v * 4.0f, 1.0f) < 0.5f;
      if (edgeLine || centreLine) c = {0.92f, 0.92f, 0.88f, 1};
      return c;
    }
    case TextureKind::Grass: {
      const float n = fbm(u, v, 16, 4, 21);
      // Half as many cells along V as along U, which makes a blade one texel wide and two high at
      // 256 pixels.
      const float blade = lattice(static_cast<int>(u * 256), static_cast<int>(v * 128), 256, 22);
      return {0.20f + 0.12f * n, 0.45f + 0.20f * n + 0.06f * blade, 0.12f + 0.05f * n, 1};
    }
    case TextureKind::Stripes: {
      // Two chevrons per tile: a band whose centre line is |u - 0.5| + v.
      const float d = std::abs(u - 0.5f) * 0.8f + v * 2.0f;
      // The band covers 40% of each repeat, with a clear margin of 5% of the tile at either side.
      // Clear texels stay white so that filtering across the edge does not darken it.
      const bool on = std::fmod(d, 1.0f) < 0.4f && std::abs(u - 0.5f) < 0.45f;
      return on ? glm::vec4(1, 1, 1, 1) : glm::vec4(1, 1, 1, 0);
    }
    case TextureKind::Checker: {
      const bool odd = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) & 1;
      return odd ? glm::vec4(0.1f, 0.1f, 0.1f, 1) : glm::vec4(0.95f, 0.95f, 0.95f, 1);
    }
    case TextureKind::Water: {
      const float n = fbm(u, v, 8, 4, 31);
      // Six whole waves across V meet again at the tile's edge; the noise only shifts their phase.
      // The power below narrows the crests: w = 0.5 adds almost nothing, w = 1 adds 0.35.
      const float w = 0.5f + 0.5f * std::sin((v * 6 + n * 3) * 6.2831853f);
      const float crest = std::pow(w, 8.0f) * 0.35f;
      return {0.10f + crest, 0.35f + 0.10f * n + crest, 0.55f + 0.15f * n + crest, 1};
    }
    case TextureKind::Concrete: {
      const float n = fbm(u, v, 16, 4, 41);
      // Two slabs each way. At 256 pixels the joint is one texel wide.
      const bool joint = std::min(std::fmod(u * 2, 1.0f), std::fmod(v * 2, 1.0f)) < 0.01f;
      const float g = joint ? 0.45f : 0.62f + 0.12f * n;
      return {g, g, g * 0.98f, 1};
    }
    case TextureKind::Sand: {
      const float n = fbm(u, v, 16, 4, 51);
      const float ripple = 0.5f + 0.5f * std::sin((u * 10 + n * 2) * 6.2831853f);
      return {0.80f + 0.08f * n, 0.70f + 0.08f * n - 0.03f * ripple, 0.48f + 0.06f * n, 1};
    }
    case TextureKind::Mud: {
      const float n = fbm(u, v, 8, 4, 61);
      const float blotch = glm::smoothstep(0.45f, 0.6f, n);
      return {0.30f + 0.10f * n, 0.21f + 0.06f * n, 0.12f + 0.03f * n, blotch};
    }
    case TextureKind::Metal: {
      // Diamond tread: raised slanted bumps in a staggered grid.
      const float gu = u * 8, gv = v * 8;
      const float row = std::floor(gv);
      // Odd rows move by half a cell. The row count is even, so the stagger also continues across
      // the tile's edge.
      const float fu = std::fmod(gu + (static_cast<int>(row) & 1 ? 0.5f : 0.0f), 1.0f) - 0.5f;
      const float fv = gv - row - 0.5f;
      const float bump = std::abs(fu + fv) < 0.12f && std::abs(fu - fv) < 0.5f ? 0.12f : 0.0f;
      const float g = 0.55f + bump + 0.05f * fbm(u, v, 16, 2, 71);
      return {g, g, g * 1.02f, 1};
    }
    case TextureKind::Wood: {
      const float plank = std::floor(v * 4);
      // Each of the four planks has its own seed, so the grain does not run on across a gap.
      const float n = fbm(u, v, 8, 3, 81 + static_cast<std::uint32_t>(plank));
      const float grain = 0.5f + 0.5f * std::sin((v * 40 + n * 6) * 3.14159f);
      const bool gap = std::fmod(v * 4, 1.0f) < 0.03f;
      const float k = gap ? 0.4f : 1.0f;
      return {k * (0.55f + 0.10f * grain), k * (0.36f + 0.07f * grain), k * (0.20f + 0.04f * grain), 1};
    }
  }
  return {1, 1, 1, 1};
}

}  // namespace

// The kind is used as an index unchecked, so it must be below kTextureKindCount.
std::string_view textureKindName(TextureKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

std::optional<TextureKind> textureKindFromName(std::string_view name) {
  std::string lower(name);
  // tolower() is undefined for negative values, hence the unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (lower.empty()) return TextureKind::None;
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == lower) return static_cast<TextureKind>(i);
  return std::nullopt;
}

Image generateTexture(TextureKind kind, int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres, so u and v never reach 0 or 1; u * 256 then truncates back to x
      // at the default size.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      const glm::vec4 c = glm::clamp(texel(kind, u, v), 0.0f, 1.0f);
      std::uint8_t* p = img.at(x, y);
      for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f));
    }
  }
  return img;
}

Image halfSize(const Image& image) {
  Image half(std::max(image.width / 2, 1), std::max(image.height / 2, 1));
  // A side of 1 gets a step of 1, so both samples of a pair are the same pixel and its value is
  // kept. With an odd side such as 5 the last column or row is not read.
  const int sx = image.width > 1 ? 2 : 1, sy = image.height > 1 ? 2 : 1;
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) {
      const std::uint8_t* a = image.at(x * sx, y * sy);
      const std::uint8_t* b = image.at(x * sx + sx - 1, y * sy);
      const std::uint8_t* c = image.at(x * sx, y * sy + sy - 1);
      const std::uint8_t* d = image.at(x * sx + sx - 1, y * sy + sy - 1);
      std::uint8_t* out = half.at(x, y);
      // Pairs averaged with rounding, across then down: the sums of OpenGL's
      // own mipmap filter on this driver, so the pictures stay the same.
      for (int i = 0; i < 4; ++i) {
        // Each step rounds halves up: 0, 1 over 0, 0 gives 1 and 0, then 1, though the plain mean
        // is 0.25.
        const int top = (a[i] + b[i] + 1) >> 1, bottom = (c[i] + d[i] + 1) >> 1;
        out[i] = static_cast<std::uint8_t>((top + bottom + 1) >> 1);
      }
    }
  return half;
}

namespace {

TextureSet makeTextureSet() {
  TextureSet set(kTextureKindCount);
  for (int k = 0; k < kTextureKindCount; ++k) {
    std::vector<Image>& levels = set[static_cast<std::size_t>(k)];
    // From 256 down to 1 this makes nine levels.
    levels.push_back(generateTexture(static_cast<TextureKind>(k), kTextureSize));
    while (levels.back().width > 1 || levels.back().height > 1) levels.push_back(halfSize(levels.back()));
  }
  return set;
}

struct Prepared {
  std::mutex mutex;
  // Stays true after the set is taken, so a later prepareTextures() does not start the work again.
  bool started = false;
  std::future<TextureSet> set;
};

Prepared& prepared() {
  // If the set is never collected, the future's destructor waits for the thread at program exit.
  static Prepared p;
  return p;
}

}  // namespace

void prepareTextures() {
  Prepared& p = prepared();
  std::lock_guard lock(p.mutex);
  if (p.started) return;
  p.started = true;
  // The async policy forces a thread; a deferred task would only run inside get().
  p.set = std::async(std::launch::async, makeTextureSet);
}

TextureSet textureSet() {
  Prepared& p = prepared();
  {
    std::lock_guard lock(p.mutex);
    // get() waits with the mutex held, which cannot deadlock as makeTextureSet() takes no lock. It
    // also leaves the future invalid, so the next call makes a set of its own below.
    if (p.set.valid()) return p.set.get();
  }
  return makeTextureSet();
}

}  // namespace at::gfx
