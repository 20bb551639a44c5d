/*
 * Paints the icon by testing sample points against an ordered list of shapes. scene() lists the
 * layers in unit coordinates, back to front, and drawAppIcon gives each sample the colour of the
 * last layer that contains it, then averages the samples of a pixel. No bitmap is scaled: the same
 * shapes are sampled afresh for each size.
 */
#include "install/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace at::install {
namespace {

struct Rgba {
  float r, g, b, a;
};

// A shape is a test on a point of the unit square (x right, y down).
using Shape = std::function<bool(float, float)>;

// Finds the nearest point of the box shrunk by the radius and accepts what lies within the radius
// of it. For the box from 0.02 to 0.98 with radius 0.18, the corner (0.02, 0.02) is measured from
// (0.20, 0.20): 0.0648 is more than 0.0324, so it is cut off. Each side must be at least twice the
// radius, or the bounds given to clamp cross.
Shape roundedBox(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    const float cx = std::clamp(x, x0 + radius, x1 - radius);
    const float cy = std::clamp(y, y0 + radius, y1 - radius);
    const float dx = x - cx, dy = y - cy;
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= radius * radius;
  };
}

// With radius 0 the nearest point is the tested point itself, so the distance is 0 and only the
// edges decide.
Shape box(float x0, float y0, float x1, float y1) { return roundedBox(x0, y0, x1, y1, 0); }

Shape disc(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// A five-pointed star: its ten-cornered outline, filled by the even-odd rule.
Shape star(float cx, float cy, float outer) {
  const float inner = outer * 0.382f;
  std::array<float, 20> p{};  // ten corners, outer and inner in turn
  for (std::size_t i = 0; i < 10; ++i) {
    // As y runs down, starting a quarter turn below zero puts the first corner straight above the
    // centre. Each step is a tenth of a turn.
    const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
    const float r = i % 2 == 0 ? outer : inner;
    p[2 * i] = cx + r * std::cos(angle);
    p[2 * i + 1] = cy + r * std::sin(angle);
  }
  // The corners are captured by value, as the array ends with the call while the shape lives on.
  return [p](float x, float y) {
    // Even-odd crossing test over the ten-sided outline.
    bool inside = false;
    // j starts at the last corner, so the edge that closes the outline is tested too.
    for (std::size_t i = 0, j = 9; i < 10; j = i++) {
      const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
      // The first test passes only when the edge's ends lie on different sides of y, so yj - yi is
      // not zero in the division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

struct Layer {
  Shape shape;
  Rgba colour;
};

// Back to front.
std::vector<Layer> scene() {
  const Rgba olive{0.30f, 0.38f, 0.20f, 1}, khaki{0.76f, 0.69f, 0.47f, 1}, dark{0.13f, 0.14f, 0.12f, 1},
      steel{0.55f, 0.57f, 0.55f, 1}, glass{0.62f, 0.78f, 0.86f, 1}, road{0.20f, 0.25f, 0.13f, 1},
      white{0.96f, 0.95f, 0.90f, 1}, carA{0.62f, 0.68f, 0.46f, 1}, carB{0.60f, 0.50f, 0.32f, 1};
  std::vector<Layer> l;
  l.push_back({roundedBox(0.02f, 0.02f, 0.98f, 0.98f, 0.18f), road});
  l.push_back({roundedBox(0.04f, 0.04f, 0.96f, 0.96f, 0.16f), olive});
  l.push_back({star(0.22f, 0.23f, 0.13f), white});
  // Trailer: two decks on posts.
  l.push_back({box(0.08f, 0.62f, 0.64f, 0.67f), dark});
  l.push_back({box(0.08f, 0.44f, 0.60f, 0.475f), dark});
  l.push_back({box(0.10f, 0.44f, 0.13f, 0.67f), dark});
  l.push_back({box(0.55f, 0.44f, 0.58f, 0.67f), dark});
  // A car on each deck.
  l.push_back({roundedBox(0.15f, 0.52f, 0.52f, 0.62f, 0.03f), carA});
  l.push_back({roundedBox(0.22f, 0.48f, 0.42f, 0.54f, 0.03f), carA});
  l.push_back({roundedBox(0.15f, 0.34f, 0.50f, 0.44f, 0.03f), carB});
  l.push_back({roundedBox(0.22f, 0.30f, 0.40f, 0.36f, 0.03f), carB});
  // The truck's cab and its window.
  l.push_back({roundedBox(0.64f, 0.40f, 0.92f, 0.70f, 0.05f), khaki});
  l.push_back({roundedBox(0.73f, 0.45f, 0.88f, 0.55f, 0.02f), glass});
  // Starts at x 0.60, left of the cab's 0.64, to overlap the end of the lower deck and leave no
  // gap.
  l.push_back({box(0.60f, 0.64f, 0.92f, 0.70f), khaki});
  // Wheels.
  for (float x : {0.22f, 0.40f, 0.70f, 0.84f}) {
    l.push_back({disc(x, 0.73f, 0.075f), dark});
    // Must follow the dark disc, which would otherwise cover it.
    l.push_back({disc(x, 0.73f, 0.03f), steel});
  }
  return l;
}

}  // namespace

gfx::Image drawAppIcon(int size) {
  if (size < 8 || size > 1024) throw std::invalid_argument("icon size out of range (8 to 1024)");
  const std::vector<Layer> layers = scene();
  gfx::Image image(size, size);
  constexpr int kSamples = 4;  // per axis, for smooth edges at the small sizes
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 x 4 grid within the pixel. At size 16 the first one
          // of pixel 0 is 0.125 / 16, about 0.0078.
          const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) * pixel;
          const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) * pixel;
          Rgba c{0, 0, 0, 0};
          for (const Layer& layer : layers)
            if (layer.shape(u, v)) c = layer.colour;
          // Colour is weighted by alpha, so samples outside the shapes do not darken an edge
          // pixel.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      std::uint8_t* out = image.at(x, y);
      const float n = kSamples * kSamples;
      // Stored straight (not premultiplied), as PNG keeps it.
      auto channel = [&](float premultiplied) {
        // If 8 of 16 samples hit a layer with red 0.20, the sum 1.6 over 8 gives back 0.20, stored
        // as 51, while alpha becomes 128. A pixel with no hits gets 0 and avoids the division by
        // zero.
        return static_cast<std::uint8_t>(std::lround(a > 0 ? 255.0f * premultiplied / a : 0.0f));
      };
      out[0] = channel(r);
      out[1] = channel(g);
      out[2] = channel(b);
      out[3] = static_cast<std::uint8_t>(std::lround(255.0f * a / n));
    }
  }
  return image;
}

}  // namespace at::install
