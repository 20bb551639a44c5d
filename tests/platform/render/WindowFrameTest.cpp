// Frames drawn straight into the window look as the renderer's own frame
// does, and nothing of an earlier frame shows where no view paints.
#include "GlFixture.h"

#include "platform/render/Image.h"
#include "platform/render/WindowFramebuffer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdlib>

namespace at::gfx {
namespace {

using testing::GlTest;

// The suite's window is 320x240.
constexpr glm::ivec2 kWindow{320, 240};

View cameraView(ClearMode clear, Rect viewport = {0, 0, 1, 1}) {
  View v;
  v.camera.position = {0, 2, -8};
  v.camera.rotation = glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
  v.camera.fieldOfView = 50;
  v.clear = clear;
  v.clearColor = {0.9f, 0.1f, 0.1f, 1};
  v.viewport = viewport;
  return v;
}

DrawList scene(ClearMode clear, Rect viewport = {0, 0, 1, 1}) {
  DrawList d;
  d.views.push_back(cameraView(clear, viewport));
  d.meshes.push_back(testing::grassField());
  MeshInstance box;
  box.mesh = primitiveMesh(Primitive::Box);
  box.world =
      glm::rotate(glm::translate(glm::mat4(1.0f), {0, 1, 0}), glm::radians(30.0f), glm::vec3(0, 0, 1));
  box.material.color = {0.2f, 0.3f, 0.9f, 1};
  d.meshes.push_back(box);
  UiElement label;
  UiQuad q;
  q.rect = {10, 10, 60, 14};
  q.color = {1, 1, 0.5f, 0.7f};
  label.item = q;
  d.ui.push_back(label);
  return d;
}

int largestDifference(const Image& a, const Image& b) {
  int most = 0;
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    most = std::max(most, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  return most;
}

bool isBlack(const Image& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

TEST_F(GlTest, AFrameDrawnIntoTheWindowLooksAsTheOffscreenFrame) {
  const bool windowTakesFrames = windowFramebufferTakesFrames();
  for (RenderQuality q : {RenderQuality::Standard, RenderQuality::Smooth, RenderQuality::Fast}) {
    SCOPED_TRACE(static_cast<int>(q));
    renderer().setQuality(q);
    const DrawList d = scene(ClearMode::Sky);
    renderer().render(d, kWindow);
    const Image offscreen = renderer().capture();
    EXPECT_FALSE(renderer().drewIntoWindow());
    renderer().renderToWindow(d, kWindow);
    const Image window = renderer().capture();
    // The world at Standard quality stays in the renderer's own frame (the
    // window's is rasterised upside down, which settles coplanar ties apart).
    EXPECT_EQ(renderer().drewIntoWindow(), windowTakesFrames && q != RenderQuality::Standard);
    ASSERT_EQ(window.width, kWindow.x);
    ASSERT_EQ(window.height, kWindow.y);
    // Edges of the interface may round one level apart.
    EXPECT_LE(largestDifference(offscreen, window), 1);
  }
  renderer().setQuality(RenderQuality::Standard);
}

// A red frame first, then one that leaves pixels to the clear: they are black.
TEST_F(GlTest, WhatNoViewPaintsIsClearedInEveryQuality) {
  struct Case {
    const char* what;
    DrawList frame;
    glm::ivec2 blackPixel;
  };
  DrawList interfaceOnly = scene(ClearMode::Sky);
  interfaceOnly.views.clear();
  const Case cases[] = {
      {"letterbox", scene(ClearMode::Sky, {0.25f, 0, 0.5f, 1}), {10, kWindow.y / 2}},
      {"depth only", scene(ClearMode::DepthOnly), {kWindow.x / 2, 5}},
      {"interface only", interfaceOnly, {kWindow.x / 2, kWindow.y / 2}},
  };
  for (RenderQuality q : {RenderQuality::Standard, RenderQuality::Smooth, RenderQuality::Fast}) {
    renderer().setQuality(q);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at quality " + std::to_string(static_cast<int>(q)));
      renderer().renderToWindow(scene(ClearMode::SolidColor), kWindow);
      ASSERT_FALSE(isBlack(renderer().capture(), c.blackPixel.x, c.blackPixel.y));
      renderer().renderToWindow(c.frame, kWindow);
      EXPECT_TRUE(isBlack(renderer().capture(), c.blackPixel.x, c.blackPixel.y));
    }
  }
  renderer().setQuality(RenderQuality::Standard);
}

// The sky, drawn after the meshes where nothing covers the screen, leaves
// nothing of the frame before: a full view of it needs no clear.
TEST_F(GlTest, TheSkyPaintsEveryPixelTheMeshesLeave) {
  renderer().renderToWindow(scene(ClearMode::SolidColor), kWindow);
  const Image before = renderer().capture();
  const std::uint8_t* clear = before.at(kWindow.x / 2, 2);  // above the ground: the clear colour
  ASSERT_GT(clear[0], 200);
  renderer().renderToWindow(scene(ClearMode::Sky), kWindow);
  const Image sky = renderer().capture();
  int stale = 0;
  for (std::size_t i = 0; i + 2 < sky.pixels.size(); i += 4)
    if (sky.pixels[i] == clear[0] && sky.pixels[i + 1] == clear[1] && sky.pixels[i + 2] == clear[2]) ++stale;
  EXPECT_EQ(stale, 0);
}

}  // namespace
}  // namespace at::gfx
