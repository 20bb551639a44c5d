// Frame time of the window client on a busy road: an army truck with a
// two-deck trailer carrying four cars, twenty traffic cars, rain, evening fog
// and a heads-up display, at 1280x720. BM_RenderBusyRoad draws a hand-built
// draw list (the renderer alone); BM_GameFrameBusyRoad runs whole frames of
// the game with the vehicles of its templates (engine, physics, extraction
// and drawing); BM_GameFrameLevel whole frames of career levels in play
// (3 by day in the rain, 2 at dusk, 6 at night).
// Runs on a private Xvfb (Mesa's software renderer) when there
// is no display.
#include "LevelSetup.h"
#include "app/App.h"
#include "app/window/SceneExtractor.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayoutCache.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/GL.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace at::gfx;

struct SceneBuilder {
  DrawList& d;

  void part(Primitive p, const glm::mat4& base, glm::vec3 pos, glm::vec3 size, const Material& m,
            glm::vec3 eulerDeg = glm::vec3(0.0f)) {
    glm::mat4 w = glm::translate(base, pos);
    if (eulerDeg != glm::vec3(0.0f)) w = w * glm::mat4_cast(glm::quat(glm::radians(eulerDeg)));
    MeshInstance mi;
    mi.mesh = primitiveMesh(p);
    mi.world = glm::scale(w, size);
    mi.material = m;
    d.meshes.push_back(mi);
  }

  static Material paint(Color c, float rim = 3.0f) {
    Material m;
    m.color = c;
    m.rimPower = rim;
    return m;
  }

  void wheels(const glm::mat4& base, float halfTrack, std::initializer_list<float> axles, float radius) {
    Material tyre = paint({0.08f, 0.08f, 0.08f, 1}, 0);
    for (float z : axles)
      for (float side : {-1.0f, 1.0f})
        part(Primitive::Cylinder, base, {side * halfTrack, radius, z}, {radius * 2, 0.35f, radius * 2}, tyre,
             {0, 0, 90});
  }

  void car(glm::vec3 pos, float yawDeg, Color body, float mud, bool brakes) {
    const glm::mat4 base = glm::rotate(glm::translate(glm::mat4(1.0f), pos), glm::radians(yawDeg), {0, 1, 0});
    Material p = paint(body);
    p.mudRatio = mud;
    part(Primitive::Box, base, {0, 0.65f, 0}, {1.8f, 0.6f, 4.2f}, p);
    part(Primitive::Box, base, {0, 1.2f, -0.2f}, {1.6f, 0.55f, 2.2f}, p);
    Material glass = paint({0.15f, 0.2f, 0.25f, 0.7f}, 2);
    part(Primitive::Box, base, {0, 1.2f, 0.92f}, {1.5f, 0.45f, 0.05f}, glass, {-20, 0, 0});
    Material lamp;
    lamp.color = {0.4f, 0.05f, 0.05f, 1};
    lamp.emission = brakes ? 2.0f : 0.3f;
    for (float side : {-0.65f, 0.65f})
      part(Primitive::Box, base, {side, 0.75f, -2.11f}, {0.35f, 0.15f, 0.05f}, lamp);
    wheels(base, 0.8f, {1.3f, -1.3f}, 0.35f);
    d.shadows.push_back({{pos.x, pos.y + 0.01f, pos.z},
                         glm::vec3(std::sin(glm::radians(yawDeg)), 0, std::cos(glm::radians(yawDeg))),
                         {2.2f, 4.6f},
                         0.55f});
  }

  void truckAndTrailer(glm::vec3 pos) {
    const glm::mat4 base = glm::translate(glm::mat4(1.0f), pos);
    Material olive = paint({0.3f, 0.36f, 0.2f, 1}, 2.5f);
    Material dark = paint({0.15f, 0.15f, 0.14f, 1}, 0);
    Material steel;
    steel.color = {0.6f, 0.6f, 0.62f, 1};
    steel.texture = TextureKind::Metal;
    steel.textureScale = {4, 8};
    // Cab and chassis.
    part(Primitive::Box, base, {0, 1.0f, 0}, {2.4f, 0.5f, 7.0f}, dark);
    part(Primitive::Box, base, {0, 2.2f, 2.4f}, {2.5f, 2.0f, 2.2f}, olive);
    part(Primitive::Wedge, base, {0, 2.9f, 3.65f}, {2.5f, 0.6f, 0.3f}, olive, {0, 180, 0});
    part(Primitive::Box, base, {0, 2.6f, 3.52f}, {2.2f, 0.8f, 0.05f}, paint({0.15f, 0.2f, 0.25f, 0.7f}, 2));
    part(Primitive::Cylinder, base, {1.35f, 2.8f, 1.2f}, {0.18f, 1.6f, 0.18f}, dark);
    wheels(base, 1.1f, {2.6f, -1.0f, -2.4f}, 0.55f);
    d.shadows.push_back({pos, {0, 0, 1}, {3.0f, 8.0f}, 0.6f});
    // Two-deck trailer behind it.
    const glm::mat4 tb = glm::translate(base, {0, 0, -11.0f});
    part(Primitive::Box, tb, {0, 1.2f, 0}, {2.6f, 0.3f, 13.0f}, steel);
    part(Primitive::Box, tb, {0, 3.4f, 0}, {2.6f, 0.2f, 13.0f}, steel);
    for (float z = -6.0f; z <= 6.0f; z += 3.0f)
      for (float side : {-1.25f, 1.25f})
        part(Primitive::Box, tb, {side, 2.3f, z}, {0.12f, 2.2f, 0.12f}, olive);
    part(Primitive::Wedge, tb, {0, 0.7f, -7.5f}, {2.4f, 0.9f, 2.0f}, steel);
    wheels(tb, 1.15f, {-3.5f, -4.8f, -6.1f}, 0.5f);
    d.shadows.push_back({{pos.x, pos.y, pos.z - 11.0f}, {0, 0, 1}, {3.0f, 13.5f}, 0.6f});
    // Four cars on the decks; the outline marks the one to load next.
    const Color colours[4] = {
        {0.8f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.1f, 0.1f, 0.1f, 1}};
    for (int i = 0; i < 4; ++i) {
      const float y = i < 2 ? 1.35f : 3.5f;
      const float z = (i % 2 == 0) ? 3.0f : -3.0f;
      car(glm::vec3(pos.x, pos.y + y, pos.z - 11.0f + z), 0, colours[i], i == 3 ? 0.6f : 0.0f, false);
    }
    d.meshes[d.meshes.size() - 13].material.outline = 0.05f;
  }
};

DrawList buildScene(float time) {
  DrawList d;
  View v;
  v.camera.position = {6, 7, -30};
  v.camera.rotation = glm::quat(glm::radians(glm::vec3(15, -10, 0)));
  v.camera.fieldOfView = 60;
  v.camera.farClip = 600;
  d.views.push_back(v);
  d.time = time;
  // Evening with rain.
  d.sky.top = {0.2f, 0.25f, 0.4f, 1};
  d.sky.horizon = {0.75f, 0.5f, 0.35f, 1};
  d.sky.sunDirection = {0.6f, 0.15f, 0.7f};
  d.sun.direction = {-0.6f, -0.4f, -0.7f};
  d.sun.intensity = 0.8f;
  d.fog.mode = FogMode::Linear;
  d.fog.color = {0.55f, 0.5f, 0.5f, 1};
  d.fog.start = 40;
  d.fog.end = 250;

  SceneBuilder b{d};
  Material grass;
  grass.texture = TextureKind::Grass;
  grass.textureScale = {40, 40};
  b.part(Primitive::Plane, glm::mat4(1.0f), {0, 0, 0}, {600, 1, 600}, grass);
  Material road;
  road.texture = TextureKind::Road;
  road.textureScale = {1, 60};
  b.part(Primitive::Plane, glm::mat4(1.0f), {0, 0.02f, 100}, {14, 1, 500}, road);
  Material arrows;
  arrows.color = {1, 0.85f, 0.1f, 1};
  arrows.texture = TextureKind::Stripes;
  arrows.textureScale = {1, 6};
  arrows.textureOffset = {0, -time};
  arrows.unlit = true;
  b.part(Primitive::Plane, glm::mat4(1.0f), {0, 0.04f, 20}, {2, 1, 24}, arrows);

  b.truckAndTrailer({-3, 0, 0});
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 1);
  for (int i = 0; i < 20; ++i) {
    const bool oncoming = i % 2 == 1;
    const float z = -60.0f + static_cast<float>(i) * 14.0f + u(rng) * 4;
    const Color c{u(rng), u(rng), u(rng), 1};
    b.car({oncoming ? 3.5f : -3.5f, 0, z + 20}, oncoming ? 180.0f : 0.0f, c, 0, !oncoming);
  }
  // Headlights of the truck.
  for (float side : {-0.9f, 0.9f})
    d.lights.push_back({{-3 + side, 1.2f, 3.7f}, {0, -0.1f, 1}, {1, 0.95f, 0.8f, 1}, 2.0f, 30.0f, 50.0f});
  // Rain: streaks in a box around the camera.
  for (int i = 0; i < 3000; ++i) {
    Particle p;
    p.position = v.camera.position + glm::vec3(u(rng) * 60 - 30, u(rng) * 30 - 15, u(rng) * 60);
    p.position.y = std::fmod(p.position.y - time * 12.0f + 300.0f, 30.0f) - 8.0f;
    p.size = 0.03f;
    p.velocity = {0, -12, 0};
    p.stretch = 0.05f;
    p.shape = ParticleShape::Streak;
    p.color = {0.75f, 0.8f, 0.9f, 0.5f};
    d.particles.push_back(p);
  }
  // Exhaust.
  for (int i = 0; i < 30; ++i) {
    Particle p;
    p.position = {-1.65f, 3.8f + static_cast<float>(i) * 0.15f, 1.2f - static_cast<float>(i) * 0.1f};
    p.size = 0.3f + static_cast<float>(i) * 0.05f;
    p.shape = ParticleShape::Smoke;
    p.color = {0.3f, 0.3f, 0.3f, 0.4f * (1.0f - static_cast<float>(i) / 30.0f)};
    d.particles.push_back(p);
  }
  // Heads-up display: coins, timer, buttons and the steering wheel.
  UiQuad panel;
  panel.rect = {20, 20, 260, 60};
  panel.shape = UiShape::RoundedRect;
  panel.cornerRadius = 14;
  panel.color = {0, 0, 0, 0.5f};
  d.add(panel);
  UiText coins;
  coins.text = "Coins 12500";
  coins.box = {40, 20, 240, 60};
  coins.style.fontSize = 30;
  coins.style.vAlign = VAlign::Middle;
  d.add(coins);
  UiText timer;
  timer.text = "02:45";
  timer.box = {540, 20, 200, 60};
  timer.style.fontSize = 40;
  timer.style.bold = true;
  timer.style.hAlign = HAlign::Center;
  timer.shadowOffset = {2, 2};
  d.add(timer);
  UiQuad wheel;
  wheel.rect = {60, 460, 220, 220};
  wheel.shape = UiShape::Ring;
  wheel.ringWidth = 26;
  wheel.color = {0.9f, 0.9f, 0.9f, 0.8f};
  wheel.rotation = std::sin(time) * 0.8f;
  d.add(wheel);
  for (int i = 0; i < 3; ++i) {
    UiQuad button;
    button.rect = {1000.0f + static_cast<float>(i) * 90.0f, 560, 80, 80};
    button.shape = UiShape::Ellipse;
    button.color = {0.2f, 0.6f, 0.2f, 0.8f};
    button.borderWidth = 4;
    button.borderColor = {1, 1, 1, 1};
    d.add(button);
  }
  UiQuad fuel;
  fuel.rect = {1100, 20, 160, 24};
  fuel.color = {0.9f, 0.6f, 0.1f, 1};
  fuel.fill = FillMethod::Horizontal;
  fuel.fillAmount = 0.6f;
  d.add(fuel);
  return d;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Context {
  std::unique_ptr<VirtualDisplay> display;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string error;
};

Context& context() {
  static Context c = [] {
    Context ctx;
    ctx.display = VirtualDisplay::ensure(&ctx.error);
    if (!ctx.display) return ctx;
    try {
      WindowOptions o;
      o.width = 1280;
      o.height = 720;
      o.resizable = false;
      o.vsync = false;
      ctx.window = std::make_unique<Window>(o);
      ctx.renderer = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
      ctx.error = e.what();
      ctx.renderer.reset();
      ctx.window.reset();
    }
    return ctx;
  }();
  return c;
}

void BM_RenderBusyRoad(benchmark::State& state) {
  Context& ctx = context();
  if (!ctx.renderer) {
    state.SkipWithError(("no OpenGL display: " + ctx.error).c_str());
    return;
  }
  std::vector<double> ms;
  float t = 0;
  const glm::ivec2 size{1280, 720};
  // Warm up: shader compilation and first uploads are not frame time.
  for (int i = 0; i < 3; ++i) ctx.renderer->renderToWindow(buildScene(t), size);
  glFinish();
  DrawList scene;
  for (auto _ : state) {
    scene = buildScene(t);
    const auto start = std::chrono::steady_clock::now();
    ctx.renderer->renderToWindow(scene, size);
    ctx.window->swap();
    glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    t += 1.0f / 60.0f;
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  const RenderStats& s = ctx.renderer->stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["particles"] = s.particles;
  state.SetLabel(ctx.renderer->describeContext());
  // The swap left the window's back buffer undefined: the last frame is drawn again to be read.
  if (const char* out = std::getenv("AT_RENDER_BENCH_PNG")) {
    ctx.renderer->renderToWindow(scene, size);
    writePng(out, ctx.renderer->capture());
  }
}
BENCHMARK(BM_RenderBusyRoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same road built from the game's own templates.
std::string busyRoadScene() {
  std::string cars;
  // Four cars on the decks (kinematic: they ride, they do not settle).
  const float deck[4][3] = {{0, 1.75f, -5.6f}, {0, 1.75f, -10.6f}, {0, 3.8f, -6.2f}, {0, 3.8f, -10.8f}};
  for (const auto& p : deck)
    cars += fmt::format(R"(, {{ "template": "vehicles/car", "position": [{}, {}, {}],
                           "set": {{ ":Rigidbody.isKinematic": true }} }})",
                        p[0] - 3, p[1], p[2]);
  for (int i = 0; i < 20; ++i) {
    const bool oncoming = i % 2 == 1;
    cars +=
        fmt::format(R"(, {{ "template": "vehicles/car", "position": [{}, 0.05, {}], "rotation": [0, {}, 0],
                           "set": {{ ":Rigidbody.isKinematic": true }} }})",
                    oncoming ? 3.5 : -3.5, -40 + i * 14, oncoming ? 180 : 0);
  }
  return R"({ "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [6, 7, -30], "rotation": [15, -10, 0],
      "components": [ { "type": "Camera", "fieldOfView": 60, "farClipPlane": 600 } ] },
    { "name": "Sun", "rotation": [25, 200, 0],
      "components": [ { "type": "Light", "lightType": "Directional", "intensity": 0.8 },
        { "type": "MaterialSet", "materials": [
          { "name": "BenchGrass", "texture": "grass", "textureScale": [40, 40] },
          { "name": "BenchRoad", "texture": "road", "textureScale": [1, 60] },
          { "name": "BenchEvening", "shader": "Sky", "colors": [
            { "name": "_TopColor", "value": [0.2, 0.25, 0.4, 1] }, { "name": "_HorizonColor", "value": [0.75, 0.5, 0.35, 1] } ] } ] },
        { "type": "SceneLighting", "skybox": "BenchEvening", "fog": true, "fogMode": "Linear",
          "fogStart": 40, "fogEnd": 250, "fogColor": [0.55, 0.5, 0.5, 1] } ] },
    { "name": "Ground", "scale": [600, 1, 600],
      "components": [ { "type": "MeshRenderer", "shape": "Plane", "materials": ["BenchGrass"] },
                      { "type": "BoxCollider", "size": [1, 0.1, 1], "center": [0, -0.05, 0] } ] },
    { "name": "Road", "position": [0, 0.02, 100], "scale": [14, 1, 500],
      "components": [ { "type": "MeshRenderer", "shape": "Plane", "materials": ["BenchRoad"] } ] },
    { "name": "Rain", "position": [6, 20, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "ParticleEffect", "kind": "Rain", "emissionRate": 1500, "maxParticles": 4000,
                        "startLifetime": 2, "startSpeed": 12, "startSize": 0.03, "shape": "Box",
                        "shapeBox": [60, 60, 1], "startColor": [0.75, 0.8, 0.9, 0.5], "endColor": [0.75, 0.8, 0.9, 0.5] } ] },
    { "template": "vehicles/army_truck", "position": [-3, 0.05, 0] })" +
         cars + R"(
  ] })";
}

void BM_GameFrameBusyRoad(benchmark::State& state) {
  Context& ctx = context();
  if (!ctx.renderer) {
    state.SkipWithError(("no OpenGL display: " + ctx.error).c_str());
    return;
  }
  at::AppOptions o;
  o.headless = true;  // memory store; the frames are driven here
  at::App app(o, "/proc/self/exe");
  at::Engine& engine = app.engine();
  std::string error;
  auto built = app.content().buildFromText(busyRoadScene(), "busy road", error);
  if (!built) {
    state.SkipWithError(("the busy road does not build: " + error).c_str());
    return;
  }
  engine.attach(std::move(*built), &engine.createScene("BusyRoad"));
  at::SceneExtractor extractor;
  DrawList list;
  const glm::ivec2 size{1280, 720};
  for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);  // the rain falls, the vehicles settle
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.frame(1.0 / 60);
    extractor.extract(engine, size, list);
    ctx.renderer->renderToWindow(list, size);
    ctx.window->swap();
    glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  state.counters["instances"] = ctx.renderer->stats().instances;
  state.counters["particles"] = ctx.renderer->stats().particles;
  // The swap left the window's back buffer undefined: the last frame is drawn again to be read.
  if (const char* out = std::getenv("AT_GAME_BENCH_PNG")) {
    ctx.renderer->renderToWindow(list, size);
    writePng(out, ctx.renderer->capture());
  }
}
BENCHMARK(BM_GameFrameBusyRoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Career levels in play (3: the loaded truck in the port town's yard by day
// in the rain; 2 at dusk; 6, the ship at night), whole frames at 1280x720: engine, extraction and drawing,
// each frame exactly 1/60 s of game time so that the pictures are the same every run. AT_LEVEL_BENCH_PNG=FILE
// writes the first measured frame (a %d in FILE becomes the level's number);
// AT_RENDER_PASSES=1 adds each pass's processor time (counters ms_<pass>).
void BM_GameFrameLevel(benchmark::State& state) {
  Context& ctx = context();
  if (!ctx.renderer) {
    state.SkipWithError(("no OpenGL display: " + ctx.error).c_str());
    return;
  }
  const int number = static_cast<int>(state.range(0));
  bench::HeadlessLevel level(state, number);
  if (!level.ok()) return;
  at::Engine& engine = level.engine();
  at::SceneExtractor extractor;
  DrawList list;
  const glm::ivec2 size{1280, 720};
  // A picture is read before the swap, which leaves the window's back buffer undefined.
  auto frame = [&](const std::string& picture = {}) {
    level.keepInPlay();
    engine.frame(at::App::kFrameStep);
    extractor.extract(engine, size, list);
    ctx.renderer->renderToWindow(list, size);
    if (!picture.empty()) writePng(picture, ctx.renderer->capture());
    ctx.window->swap();
    glFinish();
  };
  // The benchmark library may run this function more than once, a number of
  // times that depends on how fast the first run was; only the first run of a
  // level writes its picture, so that the picture does not depend on speed.
  static std::set<int> pictured;
  std::string picture;
  if (const char* out = std::getenv("AT_LEVEL_BENCH_PNG"); out && pictured.insert(number).second) {
    picture = out;
    if (auto at = picture.find("%d"); at != std::string::npos) picture.replace(at, 2, std::to_string(number));
  }
  // AT_RENDER_QUALITY=smooth or fast draws the world as those settings do.
  const std::string quality = std::getenv("AT_RENDER_QUALITY") ? std::getenv("AT_RENDER_QUALITY") : "";
  ctx.renderer->setQuality(quality == "smooth" ? at::gfx::RenderQuality::Smooth
                           : quality == "fast" ? at::gfx::RenderQuality::Fast
                                               : at::gfx::RenderQuality::Standard);
  for (int i = 0; i < 3; ++i) {             // first uploads
    if (i == 2) extractor.redrawTargets();  // the picture written in it shows the map as it is
    frame(i == 2 ? picture : std::string());
  }
  // AT_RENDER_PASSES=1 adds the processor time of each pass (run with
  // LP_NUM_THREADS=0 so that Mesa rasterises in this thread).
  const bool passes = std::getenv("AT_RENDER_PASSES") != nullptr;
  ctx.renderer->setTimingPasses(passes);
  double passMs[at::gfx::kRenderPassCount] = {};
  std::vector<double> ms;
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    for (int p = 0; p < at::gfx::kRenderPassCount; ++p) passMs[p] += ctx.renderer->stats().passMs[p];
  }
  ctx.renderer->setTimingPasses(false);
  if (passes && !ms.empty())
    for (int p = 0; p < at::gfx::kRenderPassCount; ++p)
      state.counters[std::string("ms_") + at::gfx::renderPassName(static_cast<at::gfx::RenderPass>(p))] =
          passMs[p] / static_cast<double>(ms.size());
  // Processor time of every thread (the rasteriser's too): steadier than
  // wall time on a machine that others share.
  if (!ms.empty())
    state.counters["cpu_ms"] = 1000.0 * (processCpuSeconds() - cpuBefore) / static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  const RenderStats& s = ctx.renderer->stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["culled"] = s.culled;
  state.counters["into_window"] = ctx.renderer->drewIntoWindow() ? 1 : 0;
  ctx.renderer->setQuality(at::gfx::RenderQuality::Standard);
}
BENCHMARK(BM_GameFrameLevel)
    ->Arg(3)
    ->Arg(2)
    ->Arg(6)
    ->ArgName("level")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

// The scene extraction alone of a career level in play (the window's
// per-frame walk from the engine's scene to the draw list), without drawing:
// needs no display. Each measured extraction follows a whole engine frame.
void BM_ExtractLevel(benchmark::State& state) {
  bench::HeadlessLevel level(state, static_cast<int>(state.range(0)));
  if (!level.ok()) return;
  at::Engine& engine = level.engine();
  at::SceneExtractor extractor;
  DrawList list;
  const glm::ivec2 size{1280, 720};
  for (auto _ : state) {
    level.keepInPlay();
    engine.frame(at::App::kFrameStep);
    const auto start = std::chrono::steady_clock::now();
    extractor.extract(engine, size, list);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["meshes"] = static_cast<double>(list.meshes.size());
  state.counters["ui"] = static_cast<double>(list.ui.size());
}
BENCHMARK(BM_ExtractLevel)
    ->Arg(3)
    ->Arg(2)
    ->Arg(6)
    ->ArgName("level")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

// Laying out the interface's texts of career level 3 in play, as the
// interface pass does every frame: each one afresh (cached:0) or through the
// kept layouts (cached:1). Needs no display.
void BM_LayoutLevelTexts(benchmark::State& state) {
  bench::HeadlessLevel level(state, 3);
  if (!level.ok()) return;
  at::SceneExtractor extractor;
  DrawList list;
  extractor.extract(level.engine(), {1280, 720}, list);
  std::vector<UiText> texts;
  for (const UiElement& e : list.ui)
    if (const auto* t = std::get_if<UiText>(&e.item)) texts.push_back(*t);
  const std::unique_ptr<Font> font = Font::loadDefault();
  GlyphAtlas atlas(1024);
  TextLayoutCache cache;
  const bool cached = state.range(0) != 0;
  std::size_t quads = 0;
  for (auto _ : state) {
    atlas.beginFrame();
    cache.beginFrame(atlas);
    for (const UiText& t : texts)
      quads += cached ? cache.layout(*font, atlas, t.text, t.box, t.style).quads.size()
                      : layoutText(*font, &atlas, t.text, t.box, t.style).quads.size();
  }
  benchmark::DoNotOptimize(quads);
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_LayoutLevelTexts)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMicrosecond);

void BM_BuildBusyRoadDrawList(benchmark::State& state) {
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(buildScene(t));
    t += 1.0f / 60.0f;
  }
}
BENCHMARK(BM_BuildBusyRoadDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
