// The window client's glue, without a window: what the scene extraction
// hands the renderer, where the interface is drawn and hit, how the audio
// service's voices reach the mixer, and the frame-time report.
#include "app/window/AudioBridge.h"
#include "app/window/FrameStats.h"
#include "app/window/InputBridge.h"
#include "app/window/SceneExtractor.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/input/Input.h"
#include "platform/looks/Light.h"
#include "platform/looks/Material.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/looks/Renderer.h"
#include "platform/misc/Minimap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace at {
namespace {

TEST(FrameStats, ReportsMeanMedianAndNinetyNinthPercentile) {
  struct Case {
    const char* name;
    std::vector<double> seconds;
    double mean, median, p99;
  };
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i / 1000.0);
  const Case cases[] = {
      {"none", {}, 0, 0, 0},
      {"one", {0.016}, 16, 16, 16},
      {"odd count", {0.010, 0.030, 0.020}, 20, 20, 30},
      {"one slow frame", {0.01, 0.01, 0.01, 0.01, 0.1}, 28, 10, 100},
      {"1..100 ms", hundred, 50.5, 50, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameStats s;
    for (double v : c.seconds) s.add(v);
    const FrameStats::Summary r = s.summary();
    EXPECT_EQ(r.frames, c.seconds.size());
    EXPECT_NEAR(r.meanMs, c.mean, 1e-9);
    EXPECT_NEAR(r.medianMs, c.median, 1e-9);
    EXPECT_NEAR(r.p99Ms, c.p99, 1e-9);
  }
  FrameStats s;
  s.add(0.008);
  s.add(0.012);
  EXPECT_EQ(s.report(), "frames 2 over 0.0 s: mean 10.00 ms, median 8.00 ms, 99th percentile 12.00 ms");
}

class ClientFixture : public ::testing::Test {
 protected:
  ClientFixture() { installPlugins(engine); }
  Engine engine;
};

TEST_F(ClientFixture, ExtractionCarriesCamerasMeshesMaterialsAndLights) {
  GameObject& camObj = engine.createObject("Main Camera");
  camObj.setTag("MainCamera");
  auto& cam = camObj.addComponent<Camera>();
  cam.fieldOfView = 50;
  cam.rect = {0, 0.5f, 1, 0.5f};  // the top half of the screen
  cam.clearFlags = CameraClear::SolidColor;
  cam.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  camObj.transform().setPosition({1, 2, -10});

  GameObject& sun = engine.createObject("Sun");
  sun.addComponent<Light>().setIntensity(0.7f);
  sun.transform().setEulerAngles({50, 30, 0});
  GameObject& lamp = engine.createObject("Headlight");
  auto& spot = lamp.addComponent<Light>();
  spot.setType(LightType::Spot);
  spot.setRange(25);
  lamp.transform().setPosition({0, 1, 2});

  MaterialRef paint = MaterialLibrary::of(engine).get("TestPaint");
  paint->setShader("Paint");
  paint->setColor(Color{0.8f, 0.1f, 0.1f, 1});
  paint->setFloat("_Ratio", 0.75f);
  paint->setFloat("_RimPower", 8);
  paint->setFloat("_Intensity", 4);
  paint->setMainTexture("checker");

  GameObject& car = engine.createObject("Car");
  car.setLayer(9);
  car.transform().setPosition({3, 0, 5});
  auto& body = car.addComponent<MeshRenderer>();
  body.shape = MeshShape::Cylinder;
  body.size = {2, 1, 4};
  body.setSharedMaterial(paint);
  GameObject& hidden = engine.createObject("Hidden");
  hidden.addComponent<MeshRenderer>();
  hidden.setActive(false);
  GameObject& off = engine.createObject("Switched off");
  off.addComponent<MeshRenderer>().setEnabled(false);
  engine.frame(1.0 / 60);

  SceneExtractor ex;
  gfx::DrawList d;
  ex.extract(engine, {1280, 720}, d);

  ASSERT_EQ(d.views.size(), 1u);
  const gfx::View& v = d.views[0];
  EXPECT_EQ(v.camera.position, glm::vec3(1, 2, -10));
  EXPECT_FLOAT_EQ(v.camera.fieldOfView, 50);
  EXPECT_FLOAT_EQ(v.viewport.y, 0.0f);  // the top half, counted from the top
  EXPECT_FLOAT_EQ(v.viewport.h, 0.5f);
  EXPECT_EQ(v.clear, gfx::ClearMode::SolidColor);
  EXPECT_FLOAT_EQ(cam.aspect, 1280.0f / 360.0f);

  ASSERT_EQ(d.meshes.size(), 1u);
  const gfx::MeshInstance& m = d.meshes[0];
  EXPECT_EQ(m.mesh, gfx::primitiveMesh(gfx::Primitive::Cylinder));
  EXPECT_EQ(m.layer, 9);
  const Mat4 expected = body.shapeMatrix();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(m.world[c], expected[c]);
  EXPECT_FLOAT_EQ(m.material.mudRatio, 0.5f);
  EXPECT_FLOAT_EQ(m.material.rimPower, 8);
  EXPECT_FLOAT_EQ(m.material.emission, 4);
  EXPECT_EQ(m.material.texture, gfx::TextureKind::Checker);
  EXPECT_FLOAT_EQ(m.material.color.x, 0.8f);

  EXPECT_FLOAT_EQ(d.sun.intensity, 0.7f);
  EXPECT_NEAR(glm::dot(d.sun.direction, sun.getComponent<Light>()->direction()), 1.0f, 1e-5f);
  ASSERT_EQ(d.lights.size(), 1u);
  EXPECT_FLOAT_EQ(d.lights[0].range, 25);
  EXPECT_GT(d.lights[0].spotAngle, 0);

  // The game changes the shared material: the next frame shows it.
  paint->setFloat("_Ratio", 0);
  ex.extract(engine, {1280, 720}, d);
  EXPECT_FLOAT_EQ(d.meshes[0].material.mudRatio, 0.0f);
}

// A blob shadow lies on the ground under each vehicle (an object with a
// rigid body), covers its footprint and fades as the vehicle is lifted.
// The extractor keeps the scene order and the converted materials from one
// frame to the next: after each change the draw list must still match what a
// fresh look at the scene gives (the meshes of findObjectsOfType, in its
// order, each with its material as it is now).
TEST_F(ClientFixture, ExtractionFollowsEveryChangeBetweenFrames) {
  MaterialRef red = MaterialLibrary::of(engine).get("TestRed");
  red->setColor(Color{1, 0, 0, 1});
  std::vector<GameObject*> objs;
  auto add = [&](const char* name, Transform* parent = nullptr) {
    GameObject& o = engine.createObject(name);
    if (parent) o.transform().setParent(parent);
    auto& r = o.addComponent<MeshRenderer>();
    r.setSharedMaterial(red);
    objs.push_back(&o);
    return &o;
  };
  GameObject* a = add("A");
  GameObject* b = add("B");
  add("C", &a->transform());
  add("D");
  SceneExtractor ex;
  gfx::DrawList d;
  auto expectFresh = [&](const char* step) {
    SCOPED_TRACE(step);
    engine.frame(1.0 / 60);
    ex.extract(engine, {640, 360}, d);
    std::vector<MeshRenderer*> want;
    for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>())
      if (r->visible()) want.push_back(r);
    ASSERT_EQ(d.meshes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(d.meshes[i].world, want[i]->shapeMatrix()) << "mesh " << i;
      const MaterialRef m = want[i]->drawnMaterial(0);
      EXPECT_EQ(d.meshes[i].material.color,
                glm::vec4(m->color().r, m->color().g, m->color().b, m->color().a));
    }
  };
  for (size_t i = 0; i < objs.size(); ++i) objs[i]->transform().setPosition({float(i), 0, 0});
  expectFresh("first frame");
  expectFresh("nothing changed");
  b->transform().setSiblingIndex(0);
  expectFresh("B moved before A");
  a->setActive(false);
  expectFresh("A and its child switched off");
  a->setActive(true);
  engine.destroy(b);
  expectFresh("B destroyed");
  add("E", &objs[3]->transform())->transform().setPosition({7, 0, 0});
  expectFresh("E added below D");
  red->setColor(Color{0, 0, 1, 1});
  expectFresh("the shared material turned blue");
  objs[0]->getComponent<MeshRenderer>()->material()->setColor(Color{0, 1, 0, 1});
  expectFresh("A's own copy turned green");
  objs[2]->getComponent<MeshRenderer>()->setSharedMaterials({});
  expectFresh("C lost its material (drawn in the default one)");
}

TEST_F(ClientFixture, VehiclesCastBlobShadowsOnTheGroundBelow) {
  GameObject& ground = engine.createObject("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().size = {100, 1, 100};
  struct Case {
    const char* name;
    float lift;
    bool shadow;
    float strength;
  };
  const Case cases[] = {
      {"on the ground", 0.0f, true, 0.5f},
      {"lifted six metres", 6.0f, true, 0.25f},
      {"lifted out of reach", 30.0f, true, 0.5f},  // nothing below within reach: stays under the car
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& car = engine.createObject("Car");
    car.addComponent<Rigidbody>().isKinematic = true;
    car.transform().setPosition({5, c.lift, 0});
    car.transform().setEulerAngles({0, 90, 0});  // facing +X
    GameObject& body = engine.createObject("Body", &car);
    auto& mesh = body.addComponent<MeshRenderer>();
    mesh.size = {2, 1, 4};
    body.transform().setLocalPosition({0, 0.5f, 0});
    engine.frame(1.0 / 60);

    SceneExtractor ex;
    gfx::DrawList d;
    ex.extract(engine, {640, 480}, d);
    ASSERT_EQ(d.shadows.size(), c.shadow ? 1u : 0u);
    const gfx::BlobShadow& s = d.shadows[0];
    EXPECT_NEAR(s.position.x, 5, 1e-3f);
    EXPECT_NEAR(s.position.z, 0, 1e-3f);
    EXPECT_NEAR(s.position.y, c.lift > 20 ? c.lift : 0.0f, 1e-3f);
    EXPECT_NEAR(s.forward.x, 1, 1e-4f);
    EXPECT_NEAR(s.size.x, 2 + 0.6f, 1e-3f);  // width across, length along the car
    EXPECT_NEAR(s.size.y, 4 + 0.6f, 1e-3f);
    EXPECT_NEAR(s.strength, c.strength, 1e-3f);
    engine.destroyImmediate(&car);
  }
}

TEST_F(ClientFixture, ParticlesTakeTheLookOfTheirKind) {
  GameObject& rainObj = engine.createObject("Rain");
  auto& rain = rainObj.addComponent<ParticleEffect>();
  rain.kind = ParticleKind::Rain;
  rain.playOnAwake = false;
  rain.emit(5);
  GameObject& fwObj = engine.createObject("Fireworks");
  auto& fw = fwObj.addComponent<ParticleEffect>();
  fw.kind = ParticleKind::Fireworks;
  fw.playOnAwake = false;
  fw.emit(3);
  SceneExtractor ex;
  gfx::DrawList d;
  ex.extract(engine, {640, 480}, d);
  ASSERT_EQ(d.particles.size(), 8u);
  int streaks = 0, sparks = 0;
  for (const gfx::Particle& p : d.particles) {
    if (p.shape == gfx::ParticleShape::Streak && !p.additive && p.stretch > 0) ++streaks;
    if (p.shape == gfx::ParticleShape::Spark && p.additive) ++sparks;
  }
  EXPECT_EQ(streaks, 5);
  EXPECT_EQ(sparks, 3);
}

// An image with the picture "minimap" shows the world from above around the
// player's marker, with the markers where their objects are.
TEST_F(ClientFixture, MinimapImageShowsTheWorldFromAboveWithItsMarkers) {
  GameObject& canvasObj = engine.createObject("Canvas");
  canvasObj.addComponent<Canvas>();
  canvasObj.addComponent<RectTransform>().stretch();
  GameObject& mapObj = engine.createObject("Map", &canvasObj);
  auto& rt = mapObj.addComponent<RectTransform>();
  rt.sizeDelta = {400, 300};
  mapObj.addComponent<Image>().sprite = "minimap";
  GameObject& player = engine.createObject("Player");
  player.transform().setPosition({10, 0, 20});
  auto& pm = player.addComponent<MinimapMarker>();
  pm.isPlayer = true;
  GameObject& goal = engine.createObject("Goal");
  goal.transform().setPosition({10 + 75, 0, 20 + 30});  // half the radius east, a fifth north
  goal.addComponent<MinimapMarker>().icon = "dot";
  engine.frame(1.0 / 60);

  SceneExtractor ex;
  gfx::DrawList d;
  ex.extract(engine, {1920, 1080}, d);
  ASSERT_EQ(d.views.size(), 1u);
  const gfx::View& v = d.views[0];
  EXPECT_GE(v.target, 0);
  EXPECT_TRUE(v.camera.orthographic);
  EXPECT_FALSE(v.particles);
  EXPECT_NEAR(v.camera.position.x, 10, 1e-4f);
  EXPECT_NEAR(v.camera.position.z, 20, 1e-4f);
  // The radius (150) reaches the nearer edge: 150 px from the centre of a 300 px high map.
  EXPECT_NEAR(v.camera.orthographicSize, 150, 1e-3f);
  EXPECT_EQ(v.targetSize, glm::ivec2(400, 300));
  const glm::vec3 fwd = v.camera.rotation * glm::vec3(0, 0, 1), up = v.camera.rotation * glm::vec3(0, 1, 0);
  EXPECT_NEAR(fwd.y, -1, 1e-5f);  // looking down
  EXPECT_NEAR(up.z, 1, 1e-5f);    // north at the top

  const gfx::UiQuad* map = nullptr;
  std::vector<const gfx::UiQuad*> marks;
  for (const gfx::UiElement& e : d.ui)
    if (const auto* q = std::get_if<gfx::UiQuad>(&e.item))
      (q->renderTarget == v.target ? map : marks.emplace_back()) = q;
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(marks.size(), 2u);
  const glm::vec2 centre(map->rect.x + map->rect.w / 2, map->rect.y + map->rect.h / 2);
  const gfx::UiQuad& dot = *marks[1];
  EXPECT_EQ(dot.shape, gfx::UiShape::Ellipse);
  EXPECT_NEAR(dot.rect.x + dot.rect.w / 2, centre.x + 75, 0.5f);
  EXPECT_NEAR(dot.rect.y + dot.rect.h / 2, centre.y - 30, 0.5f);  // north is up the screen
  EXPECT_EQ(marks[0]->shape, gfx::UiShape::Triangle);
}

// The map's view from above is redrawn a few times a second, showing its
// last picture in between, and at once when a picture is to be taken.
TEST_F(ClientFixture, MinimapIsRedrawnAFewTimesASecondAndWhenAPictureIsTaken) {
  GameObject& canvasObj = engine.createObject("Canvas");
  canvasObj.addComponent<Canvas>();
  canvasObj.addComponent<RectTransform>().stretch();
  GameObject& mapObj = engine.createObject("Map", &canvasObj);
  mapObj.addComponent<RectTransform>().sizeDelta = {200, 200};
  mapObj.addComponent<Image>().sprite = "minimap";
  SceneExtractor ex;
  gfx::DrawList d;
  std::string drawn;  // one letter a frame of 1/60 s: R redrawn, k kept
  for (int i = 0; i < 7; ++i) {
    engine.frame(1.0 / 60);
    if (i == 4) ex.redrawTargets();
    ex.extract(engine, {640, 480}, d);
    ASSERT_EQ(d.views.size(), 1u);
    drawn += d.views[0].redraw ? 'R' : 'k';
  }
  EXPECT_EQ(drawn, "RkkRRkk");
}

// A button at the bottom right of a 1920x1080 reference canvas: where it is
// drawn is where a click hits it, whatever the window size.
TEST(InterfaceHitTest, ButtonsAreHitWhereTheyAreDrawnAtEverySize) {
  for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 600)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    Engine engine;
    installPlugins(engine);
    GameObject& canvasObj = engine.createObject("Canvas");
    auto& canvas = canvasObj.addComponent<Canvas>();
    canvasObj.addComponent<RectTransform>().stretch();
    GameObject& buttonObj = engine.createObject("Go", &canvasObj);
    auto& rt = buttonObj.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 0};
    rt.anchoredPosition = {-40, 40};
    rt.sizeDelta = {300, 120};
    buttonObj.addComponent<Image>().color = {1, 0, 0, 1};
    auto& button = buttonObj.addComponent<Button>();
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });

    InputBridge input(engine);
    input.setScreenSize(size);
    engine.frame(1.0 / 60);
    SceneExtractor ex;
    gfx::DrawList d;
    ex.extract(engine, size, d);
    const gfx::UiQuad* drawn = nullptr;
    for (const gfx::UiElement& e : d.ui)
      if (const auto* q = std::get_if<gfx::UiQuad>(&e.item)) drawn = q;
    ASSERT_NE(drawn, nullptr);
    const float scale = canvas.scaleFactor(Vec2(size));
    EXPECT_NEAR(drawn->rect.x + drawn->rect.w, static_cast<float>(size.x) - 40 * scale, 0.5f);
    EXPECT_NEAR(drawn->rect.y + drawn->rect.h, static_cast<float>(size.y) - 40 * scale, 0.5f);
    EXPECT_NEAR(drawn->rect.w, 300 * scale, 0.5f);

    auto clickAt = [&](glm::vec2 p) {
      gfx::InputEvent down;
      down.type = gfx::InputEvent::Type::MouseDown;
      down.position = p;
      input.feed(down, size);
      engine.frame(1.0 / 60);
      gfx::InputEvent up = down;
      up.type = gfx::InputEvent::Type::MouseUp;
      input.feed(up, size);
      engine.frame(1.0 / 60);
    };
    // Near the drawn top-left corner: inside, so it clicks.
    clickAt({drawn->rect.x + 3, drawn->rect.y + 3});
    EXPECT_EQ(clicks, 1);
    // Just above and just left of it: outside.
    clickAt({drawn->rect.x + 3, drawn->rect.y - 3});
    clickAt({drawn->rect.x - 3, drawn->rect.y + 3});
    EXPECT_EQ(clicks, 1);
  }
}

// Without an accelerometer the tilt comes from the arrows, A / D and the
// pad's stick; a real sensor's readings replace it from the first one on.
TEST_F(ClientFixture, TiltIsMadeUpFromSteeringUntilASensorSpeaks) {
  InputBridge bridge(engine);
  const glm::ivec2 size(1280, 720);
  auto key = [&](gfx::Key k, bool down) {
    gfx::InputEvent e;
    e.type = down ? gfx::InputEvent::Type::KeyDown : gfx::InputEvent::Type::KeyUp;
    e.key = k;
    bridge.feed(e, size);
  };
  auto stick = [&](float x) {
    gfx::InputEvent e;
    e.type = gfx::InputEvent::Type::GamepadAxisMotion;
    e.gamepadAxis = gfx::GamepadAxis::LeftX;
    e.value = x;
    bridge.feed(e, size);
  };
  auto tiltX = [&] {
    bridge.beginFrame(size);
    engine.frame(1.0 / 60);
    return Input::of(engine).acceleration().x;
  };
  EXPECT_FLOAT_EQ(tiltX(), 0.0f);
  EXPECT_FLOAT_EQ(Input::of(engine).acceleration().z, -1.0f);  // flat, face up
  key(gfx::Key::Right, true);
  EXPECT_FLOAT_EQ(tiltX(), 0.5f);
  key(gfx::Key::Left, true);  // both ways at once: level
  EXPECT_FLOAT_EQ(tiltX(), 0.0f);
  key(gfx::Key::Right, false);
  EXPECT_FLOAT_EQ(tiltX(), -0.5f);
  key(gfx::Key::Left, false);
  stick(0.4f);
  EXPECT_FLOAT_EQ(tiltX(), 0.2f);
  bridge.releaseAll();  // focus lost
  EXPECT_FLOAT_EQ(tiltX(), 0.0f);

  gfx::InputEvent sensor;
  sensor.type = gfx::InputEvent::Type::Tilt;
  sensor.vector = {0.3f, 0.1f, -0.9f};
  bridge.feed(sensor, size);
  key(gfx::Key::Right, true);  // no longer steers the tilt
  EXPECT_FLOAT_EQ(tiltX(), 0.3f);
}

TEST_F(ClientFixture, AudioVoicesReachTheMixerAtTheirEffectiveVolume) {
  sound::Mixer mixer(8000);
  AudioBridge bridge(engine, mixer);
  GameObject& obj = engine.createObject("Horn");
  auto& src = obj.addComponent<AudioSource>();
  src.setPlayOnAwake(false);
  src.setClip(AudioClip("horn"));
  src.setVolume(0.5f);
  Audio::of(engine).setMasterVolume(0.5f);
  src.play();
  engine.frame(1.0 / 60);
  bridge.sync();
  std::vector<VoiceInfo> voices = Audio::of(engine).voices();
  ASSERT_EQ(voices.size(), 1u);
  const sound::VoiceId id = bridge.mixerVoice(voices[0].id);
  ASSERT_NE(id, 0u);
  EXPECT_FLOAT_EQ(mixer.effectiveVolume(id), 0.25f);

  Audio::of(engine).setMasterVolume(1.0f);
  engine.frame(1.0 / 60);
  bridge.sync();
  EXPECT_FLOAT_EQ(mixer.effectiveVolume(id), 0.5f);

  src.pause();
  engine.frame(1.0 / 60);
  bridge.sync();
  EXPECT_FLOAT_EQ(mixer.effectiveVolume(id), 0.0f);  // held, not stopped
  EXPECT_TRUE(mixer.isPlaying(id));

  src.stop();
  engine.frame(1.0 / 60);
  bridge.sync();
  EXPECT_FALSE(mixer.isPlaying(id));
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(ClientFixture, MusicJoinsTheMixerAtItsPlaceOnceMade) {
  sound::Mixer mixer(8000);
  AudioBridge bridge(engine, mixer);
  GameObject& obj = engine.createObject("Music");
  auto& src = obj.addComponent<AudioSource>();
  src.setPlayOnAwake(false);
  src.setLoop(true);
  src.setClip(AudioClip("music_game"));
  src.play();
  for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
  bridge.sync();  // asks for the loop; it may not be made yet

  // An alias sounds as its original and plays it for its listed pass.
  const sound::ClipPtr music = bridge.clipFor("music_game");
  const sound::ClipPtr original = bridge.clipFor("music_gameplay");
  ASSERT_TRUE(music && original);
  EXPECT_EQ(music->samples, original->samples);
  EXPECT_NEAR(music->seconds(), clips::length("music_game"), 1e-3);
  EXPECT_EQ(music->repeats, 2u);  // a 16 s song in the 32 s pass

  bridge.sync();
  const std::vector<VoiceInfo> voices = Audio::of(engine).voices();
  ASSERT_EQ(voices.size(), 1u);
  const sound::VoiceId id = bridge.mixerVoice(voices[0].id);
  ASSERT_NE(id, 0u);
  EXPECT_NEAR(mixer.position(id), voices[0].time, 1e-6);  // half a second in, as the game counts
  EXPECT_GT(voices[0].time, 0.4);
}

TEST(AudioBridgeFit, ClipsTakeTheLengthsTheServiceCountsWith) {
  auto clip = std::make_shared<sound::Clip>();
  clip->sampleRate = 1000;
  clip->samples.assign(500, 0.5f);  // half a second
  struct Case {
    const char* name;
    double seconds;
    bool loop;
    std::size_t samples;
  };
  const Case cases[] = {
      {"one-shot padded", 0.8, false, 800},
      {"one-shot cut", 0.2, false, 200},
      {"loop repeated whole", 2.0, true, 2000},
      {"loop rounds to whole copies", 1.2, true, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sound::ClipPtr f = AudioBridge::fit(clip, c.seconds, c.loop);
    ASSERT_EQ(f->frames(), c.samples);
    if (c.loop) {
      EXPECT_EQ(f->samples.size(), 500u);  // one copy, played again
      EXPECT_EQ(f->at(f->frames() - 1), 0.5f);
    } else if (c.samples > 500) {
      EXPECT_EQ(f->samples.back(), 0.0f);  // silence after the sound
    } else {
      EXPECT_LT(f->samples.back(), 0.05f);  // faded out, no click
    }
  }
}

}  // namespace
}  // namespace at
