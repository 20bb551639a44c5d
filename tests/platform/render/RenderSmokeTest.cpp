#include "GlFixture.h"

#include "platform/render/GL.h"
#include "platform/render/Image.h"
#include "platform/render/Textures.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <set>

namespace at::gfx {
namespace {

using testing::GlTest;

constexpr glm::ivec2 kSize{320, 240};

glm::vec3 pixel(const Image& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

bool isRed(glm::vec3 c) { return c.x > 0.45f && c.x > 2.0f * c.y && c.x > 2.0f * c.z; }

MeshInstance box(glm::vec3 pos, Color color, glm::vec3 scale = glm::vec3(1.0f)) {
  MeshInstance m;
  m.mesh = primitiveMesh(Primitive::Box);
  m.world = glm::scale(glm::translate(glm::mat4(1.0f), pos), scale);
  m.material.color = color;
  return m;
}

// Camera 8 m behind the origin looking along +Z, slightly down.
View frontView() {
  View v;
  v.camera.position = {0, 2, -8};
  v.camera.rotation = glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
  v.camera.fieldOfView = 50;
  return v;
}

DrawList testScene() {
  DrawList d;
  d.views.push_back(frontView());
  d.meshes.push_back(testing::grassField());
  d.meshes.push_back(box({0, 1, 0}, {0.9f, 0.05f, 0.05f, 1}, {2, 2, 2}));
  d.shadows.push_back({{0, 0, 0}, {0, 0, 1}, {3, 3}, 0.6f});
  return d;
}

TEST_F(GlTest, TestSceneShowsSkyGroundAndTheRedBoxInTheMiddle) {
  renderer().render(testScene(), kSize);
  const Image img = renderer().capture();
  ASSERT_EQ(img.width, kSize.x);
  ASSERT_EQ(img.height, kSize.y);

  std::set<std::uint32_t> colours;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) {
      const std::uint8_t* p = img.at(x, y);
      colours.insert(static_cast<std::uint32_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)));
    }
  EXPECT_GT(colours.size(), 20u) << "the picture is nearly one flat colour";

  // The box sits in the middle of the picture; its lit front face is red.
  const glm::vec3 centre = pixel(img, kSize.x / 2, kSize.y / 2 + 10);
  EXPECT_TRUE(isRed(centre)) << centre.x << " " << centre.y << " " << centre.z;
  // Sky above (blue dominates), grass near the bottom (green dominates).
  const glm::vec3 sky = pixel(img, kSize.x / 2, 5);
  EXPECT_GT(sky.z, sky.x);
  const glm::vec3 grass = pixel(img, 10, kSize.y - 5);
  EXPECT_GT(grass.y, grass.x);
  EXPECT_GT(grass.y, grass.z);
  // Nothing red far to the sides.
  EXPECT_FALSE(isRed(pixel(img, 10, kSize.y / 2)));
  EXPECT_FALSE(isRed(pixel(img, kSize.x - 10, kSize.y / 2)));

  if (const char* dir = std::getenv("AT_RENDER_TEST_OUTPUT")) {
    std::string err;
    EXPECT_TRUE(writePng(std::string(dir) + "/render_smoke.png", img, &err)) << err;
  }
}

TEST_F(GlTest, BlobShadowDarkensTheGroundUnderIt) {
  DrawList d;
  View v;
  v.camera.position = {0, 10, 0};
  v.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // straight down
  d.views.push_back(v);
  MeshInstance ground = testing::groundPlane(40);
  ground.material.unlit = true;
  d.meshes.push_back(ground);
  d.shadows.push_back({{0, 0, 0}, {0, 0, 1}, {2, 4}, 0.6f});
  renderer().render(d, kSize);
  const Image img = renderer().capture();
  const glm::vec3 under = pixel(img, kSize.x / 2, kSize.y / 2), beside = pixel(img, 20, kSize.y / 2);
  EXPECT_LT(under.x, 0.6f) << "no shadow under the car";
  EXPECT_GT(beside.x, 0.95f);
}

// Headlights at night: a spot light lights a pool on the ground and nothing
// outside its cone.
TEST_F(GlTest, SpotLightLightsAPoolOnTheGround) {
  DrawList d;
  View v;
  v.camera.position = {0, 10, 0};
  v.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  v.clear = ClearMode::SolidColor;
  d.views.push_back(v);
  d.sun.intensity = 0;
  d.ambient = {0.05f, 0.05f, 0.05f, 1};
  d.meshes.push_back(testing::groundPlane(40));
  d.lights.push_back({{0, 3, 0}, {0, -1, 0}, {1, 1, 1, 1}, 2.0f, 10.0f, 40.0f});
  renderer().render(d, kSize);
  const Image img = renderer().capture();
  const glm::vec3 pool = pixel(img, kSize.x / 2, kSize.y / 2), dark = pixel(img, 10, 10);
  EXPECT_GT(pool.x, 0.5f);
  EXPECT_LT(dark.x, 0.1f);
}

// The engine's axes: looking along +Z, +X is on the right of the screen and
// +Y at the top. A mirrored projection would swap the boxes.
TEST_F(GlTest, WorldAxesMatchTheEngine) {
  DrawList d;
  View v;
  v.camera.position = {0, 0, -10};
  v.camera.orthographic = true;
  v.camera.orthographicSize = 4;
  v.clear = ClearMode::SolidColor;
  d.views.push_back(v);
  d.meshes.push_back(box({3, 0, 0}, {1, 0, 0, 1}));  // right: red
  d.meshes.push_back(box({0, 3, 0}, {0, 0, 1, 1}));  // top: blue
  d.sun.direction = {0, 0, 1};                       // light the faces the camera sees
  d.ambient = {0.3f, 0.3f, 0.3f, 1};
  renderer().render(d, kSize);
  const Image img = renderer().capture();
  // Orthographic half height 4 over 120 px: 30 px per metre.
  const glm::vec3 right = pixel(img, kSize.x / 2 + 90, kSize.y / 2);
  const glm::vec3 left = pixel(img, kSize.x / 2 - 90, kSize.y / 2);
  const glm::vec3 top = pixel(img, kSize.x / 2, kSize.y / 2 - 90);
  EXPECT_TRUE(isRed(right)) << right.x << " " << right.y << " " << right.z;
  EXPECT_FALSE(isRed(left));
  EXPECT_GT(top.z, 0.5f);
  EXPECT_LT(top.x, 0.2f);
}

// One-sided faces are culled from behind, so the winding must be right: a
// plane facing up shows from above and vanishes from below.
TEST_F(GlTest, PlanesShowOnlyTheirFront) {
  struct Case {
    const char* name;
    float cameraY;
    float pitchDeg;
    bool doubleSided;
    bool expectVisible;
  };
  const Case cases[] = {
      {"from above", 5, 90, false, true},
      {"from below", -5, -90, false, false},
      {"from below, double sided", -5, -90, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList d;
    View v;
    v.camera.position = {0, c.cameraY, 0};
    v.camera.rotation = glm::angleAxis(glm::radians(c.pitchDeg), glm::vec3(1, 0, 0));
    v.clear = ClearMode::SolidColor;
    d.views.push_back(v);
    MeshInstance plane;
    plane.mesh = primitiveMesh(Primitive::Plane);
    plane.world = glm::scale(glm::mat4(1.0f), {4, 1, 4});
    plane.material.color = {0, 1, 0, 1};
    plane.material.unlit = true;
    plane.material.doubleSided = c.doubleSided;
    d.meshes.push_back(plane);
    renderer().render(d, kSize);
    const glm::vec3 mid = pixel(renderer().capture(), kSize.x / 2, kSize.y / 2);
    EXPECT_EQ(mid.y > 0.9f, c.expectVisible) << mid.x << " " << mid.y << " " << mid.z;
  }
}

TEST_F(GlTest, InterfaceQuadsFillsAndTextLandWhereTheySay) {
  DrawList d;
  View v;
  v.clear = ClearMode::SolidColor;
  v.clearColor = {0, 0, 0, 1};
  d.views.push_back(v);
  UiQuad panel;
  panel.rect = {20, 20, 100, 60};
  panel.color = {0, 0, 1, 1};
  d.add(panel);
  UiQuad bar;  // half-filled from the left
  bar.rect = {20, 120, 200, 20};
  bar.color = {1, 1, 0, 1};
  bar.fill = FillMethod::Horizontal;
  bar.fillAmount = 0.5f;
  d.add(bar);
  UiQuad dial;  // a quarter of a disc from the top, clockwise: the top-right quarter
  dial.rect = {240, 20, 60, 60};
  dial.color = {0, 1, 0, 1};
  dial.shape = UiShape::Ellipse;
  dial.fill = FillMethod::Radial360;
  dial.fillOrigin = 2;
  dial.fillAmount = 0.25f;
  d.add(dial);
  UiQuad mark;  // a triangle pointing up
  mark.rect = {150, 20, 60, 60};
  mark.color = {1, 0, 1, 1};
  mark.shape = UiShape::Triangle;
  d.add(mark);
  UiText label;
  label.text = "Level 12";
  label.box = {20, 170, 280, 50};
  label.style.fontSize = 32;
  label.style.hAlign = HAlign::Center;
  label.style.vAlign = VAlign::Middle;
  d.add(label);
  renderer().render(d, kSize);
  const Image img = renderer().capture();

  EXPECT_GT(pixel(img, 70, 50).z, 0.9f);
  EXPECT_LT(pixel(img, 130, 50).z, 0.1f);
  EXPECT_GT(pixel(img, 60, 130).x, 0.9f);   // filled half
  EXPECT_LT(pixel(img, 180, 130).x, 0.1f);  // empty half
  EXPECT_GT(pixel(img, 280, 35).y, 0.9f);   // top right quarter of the dial
  EXPECT_LT(pixel(img, 260, 35).y, 0.1f);   // top left stays empty
  EXPECT_LT(pixel(img, 280, 65).y, 0.1f);   // bottom right stays empty
  EXPECT_GT(pixel(img, 180, 28).x, 0.9f);   // the triangle's apex
  EXPECT_LT(pixel(img, 154, 26).x, 0.1f);   // beside the apex stays empty
  EXPECT_GT(pixel(img, 156, 76).x, 0.9f);   // its base runs the full width
  EXPECT_GT(pixel(img, 204, 76).x, 0.9f);

  int lit = 0, outside = 0;
  for (int y = 150; y < 240; ++y)
    for (int x = 0; x < kSize.x; ++x) {
      const bool white = pixel(img, x, y).x > 0.5f;
      if (white && label.box.contains({static_cast<float>(x), static_cast<float>(y)}))
        ++lit;
      else if (white)
        ++outside;
    }
  EXPECT_GT(lit, 150) << "the label drew no glyphs";
  EXPECT_EQ(outside, 0);
}

TEST_F(GlTest, RenderTargetViewShowsInAnInterfaceQuad) {
  DrawList d;
  View main;
  main.clear = ClearMode::SolidColor;
  main.cullingMask = 1u << 0;
  d.views.push_back(main);
  View minimap;
  minimap.camera.position = {0, 0, -5};
  minimap.clear = ClearMode::SolidColor;
  minimap.clearColor = {0, 0, 1, 1};
  minimap.cullingMask = 1u << 5;
  minimap.target = 3;
  minimap.targetSize = {64, 64};
  d.views.push_back(minimap);
  MeshInstance marker = box({0, 0, 0}, {1, 1, 0, 1}, {0.5f, 0.5f, 0.5f});
  marker.material.unlit = true;
  marker.layer = 5;  // only the minimap shows it
  d.meshes.push_back(marker);
  UiQuad map;
  map.rect = {200, 100, 100, 100};
  map.renderTarget = 3;
  d.add(map);
  renderer().render(d, kSize);
  const Image img = renderer().capture();
  const glm::vec3 centre = pixel(img, 250, 150), edge = pixel(img, 205, 105);
  EXPECT_GT(centre.x, 0.9f);  // the yellow marker
  EXPECT_GT(centre.y, 0.9f);
  EXPECT_GT(edge.z, 0.9f);                  // the minimap's blue background
  EXPECT_LT(pixel(img, 100, 150).z, 0.1f);  // the main view is black and shows no marker
  EXPECT_LT(pixel(img, 100, 150).x, 0.1f);
}

// Particles of different shapes drawn in one blended group: a short run of
// each shape and a group whose shapes interleave many times (one mixed draw)
// both keep every particle's own shape: rings (dark centre) in the top row,
// soft dots (bright centre) in the bottom row.
TEST_F(GlTest, ParticlesKeepTheirShapesHoweverTheyAreBatched) {
  for (int columns : {1, 6}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    DrawList d;
    View v;
    v.camera.position = {0, 0, -5};
    v.clear = ClearMode::SolidColor;
    d.views.push_back(v);
    int order = 0;  // far to near: ring, dot, ring, dot...
    for (int c = 0; c < columns; ++c)
      for (ParticleShape shape : {ParticleShape::Ring, ParticleShape::SoftDot}) {
        Particle p;
        const float x = columns == 1 ? 0.0f : -2.5f + static_cast<float>(c);
        p.position = {x, shape == ParticleShape::Ring ? 1.0f : -1.0f,
                      0.1f - 0.01f * static_cast<float>(order++)};
        p.size = 0.8f;
        p.shape = shape;
        d.particles.push_back(p);
      }
    renderer().render(d, kSize);
    const Image img = renderer().capture();
    const float pxPerUnit = static_cast<float>(kSize.y) / (2.0f * 5.0f * std::tan(glm::radians(30.0f)));
    for (const Particle& p : d.particles) {
      const float scale = pxPerUnit * 5.0f / (5.0f + p.position.z);
      // Columns stand symmetrically about the middle, whichever way x runs on the screen.
      const int sx = kSize.x / 2 + static_cast<int>(std::lround(p.position.x * scale));
      const int sy = kSize.y / 2 - static_cast<int>(std::lround(p.position.y * scale));
      const int rim = static_cast<int>(std::lround(0.75f * 0.4f * scale));
      if (p.shape == ParticleShape::Ring) {
        EXPECT_LT(pixel(img, sx, sy).x, 0.1f) << "ring centre at " << sx << "," << sy;
        EXPECT_GT(pixel(img, sx, sy + rim).x, 0.5f) << "ring at " << sx << "," << sy;
      } else {
        EXPECT_GT(pixel(img, sx, sy).x, 0.9f) << "dot centre at " << sx << "," << sy;
      }
    }
  }
}

// A view that need not be redrawn leaves its target's picture as it is,
// unless the target is new or changes size.
TEST_F(GlTest, RenderTargetKeepsItsPictureUntilRedrawnOrResized) {
  auto mapColour = [&](Color background, bool redraw, glm::ivec2 targetSize) {
    DrawList d;
    View main;
    main.clear = ClearMode::SolidColor;
    d.views.push_back(main);
    View map;
    map.clear = ClearMode::SolidColor;
    map.clearColor = background;
    map.target = 1;
    map.targetSize = targetSize;
    map.redraw = redraw;
    d.views.push_back(map);
    UiQuad q;
    q.rect = {200, 100, 100, 100};
    q.renderTarget = 1;
    d.add(q);
    renderer().render(d, kSize);
    return pixel(renderer().capture(), 250, 150);
  };
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  EXPECT_GT(mapColour(red, false, {32, 32}).x, 0.9f);    // new: drawn all the same
  EXPECT_GT(mapColour(green, false, {32, 32}).x, 0.9f);  // kept
  EXPECT_GT(mapColour(green, true, {32, 32}).y, 0.9f);   // redrawn
  EXPECT_GT(mapColour(blue, false, {48, 32}).z, 0.9f);   // resized: drawn
}

}  // namespace
}  // namespace at::gfx

namespace at::gfx {
namespace {

// The world drawn smooth (antialiased) blends the edge of a tilted box into
// what lies behind it; drawn fast (at a lower resolution, scaled up) the
// frame is still the window's size and the interface stays sharp.
TEST_F(GlTest, RenderQualitySmoothsEdgesAndKeepsTheInterfaceSharp) {
  DrawList d = testScene();
  d.meshes.back().world = glm::rotate(d.meshes.back().world, glm::radians(30.0f), glm::vec3(0, 0, 1));
  UiElement label;
  UiQuad q;
  q.rect = {10, 10, 40, 3};  // a thin bar, three pixels tall
  q.color = {1, 1, 1, 1};
  label.item = q;
  d.ui.push_back(label);
  // Pixels along a row through the box whose colour is between red and the
  // ground's: the edge's blend.
  auto blended = [](const Image& img) {
    int n = 0;
    for (int y = kSize.y / 2 - 20; y < kSize.y / 2 + 20; ++y)
      for (int x = 1; x < kSize.x - 1; ++x) {
        const glm::vec3 c = pixel(img, x, y);
        if (!isRed(c) && c.x > 0.3f && c.x > c.y + 0.08f) ++n;
      }
    return n;
  };
  renderer().setQuality(RenderQuality::Standard);
  renderer().render(d, kSize);
  const Image standard = renderer().capture();
  renderer().setQuality(RenderQuality::Smooth);
  renderer().render(d, kSize);
  const Image smooth = renderer().capture();
  renderer().setQuality(RenderQuality::Fast);
  renderer().render(d, kSize);
  const Image fast = renderer().capture();
  renderer().setQuality(RenderQuality::Standard);

  EXPECT_GT(blended(smooth), blended(standard) + 20);
  ASSERT_EQ(fast.width, kSize.x);
  ASSERT_EQ(fast.height, kSize.y);
  EXPECT_TRUE(isRed(pixel(fast, kSize.x / 2, kSize.y / 2 + 10)));
  // The bar is drawn at full resolution in every quality: its middle row is white.
  for (const Image* img : {&standard, &smooth, &fast}) EXPECT_GT(pixel(*img, 30, 11).x, 0.95f);
}

// The renderer uploads mipmaps made beside the textures instead of asking the
// driver for them; they must be the driver's own texels, or distant ground
// would change.
TEST_F(GlTest, PreparedMipmapsMatchTheDriversOwn) {
  const TextureSet set = textureSet();
  ASSERT_EQ(set.size(), static_cast<std::size_t>(kTextureKindCount));
  for (const TextureKind kind : {TextureKind::Grass, TextureKind::Road, TextureKind::Stripes}) {
    SCOPED_TRACE(std::string(textureKindName(kind)));
    const std::vector<Image>& levels = set[static_cast<std::size_t>(kind)];
    ASSERT_EQ(levels.size(), 9u);  // 256 down to 1
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, levels[0].width, levels[0].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 levels[0].pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    for (std::size_t level = 1; level < levels.size(); ++level) {
      std::vector<std::uint8_t> driver(levels[level].pixels.size());
      glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
      EXPECT_EQ(driver, levels[level].pixels) << "level " << level;
    }
    glDeleteTextures(1, &tex);
  }
}

}  // namespace
}  // namespace at::gfx
