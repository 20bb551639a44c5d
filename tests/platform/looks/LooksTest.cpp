// Materials (shared versus instance, defined in scene files), particle
// simulation and particle collision messages, speed lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/content/ContentLibrary.h"
#include "platform/log/Log.h"
#include "platform/looks/Light.h"
#include "platform/looks/MaterialSet.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/looks/ParticleWorld.h"
#include "platform/looks/RenderSettings.h"
#include "platform/looks/Renderer.h"
#include "support/Frames.h"

namespace looktest {

// Remembers who it was hit by.
class HitRecorder : public at::Component {
  AT_COMPONENT(HitRecorder, at::Component)
 public:
  // Left empty because the recorder has no fields to be set from scene files.
  static void describe(at::Type<HitRecorder>&) {}
  std::vector<std::string> hits;
  // Keeps the name and not the object, so the list can still be read after the other object is
  // gone.
  void onParticleCollision(at::GameObject& other) override { hits.push_back(other.name()); }
};
AT_REGISTER(HitRecorder)

}  // namespace looktest

namespace {

using looktest::HitRecorder;
using testsupport::kFrame;

void run(at::Engine& e, double seconds) { testsupport::seconds(e, seconds); }

// The shape's matrix follows every change of the object and of the shape's
// own centre, rotation and size, also after it was asked for unchanged.
TEST(MeshShapes, ShapeMatrixFollowsEveryChange) {
  at::Engine engine;
  at::GameObject& obj = engine.createObject("Shape");
  auto& r = obj.addComponent<at::MeshRenderer>();
  // Builds the expected matrix from scratch and asks for the real one twice, so both a stale
  // result and one that changes on a repeated call would show.
  auto expect = [&](const char* step) {
    // A point is scaled first, then turned, then moved to the centre, then placed by the object.
    // The comparison is exact, so the same operations must be done in the same order.
    at::Mat4 want = glm::translate(obj.transform().localToWorld(), r.center);
    want = want * glm::mat4_cast(at::quatFromEuler(r.rotation));
    want = glm::scale(want, r.size);
    EXPECT_EQ(r.shapeMatrix(), want) << step;
    EXPECT_EQ(r.shapeMatrix(), want) << step << ", asked again";
  };
  expect("as made");
  r.rotation = {0, 90, 0};
  expect("turned");
  r.rotation = {10, 90, -30};
  r.center = {0, 1, 0};
  expect("turned again and raised");
  // The change is made on the object's transform and not on the renderer, so the shape has to
  // notice it from outside.
  obj.transform().setEulerAngles({0, 45, 0});
  r.size = {2, 1, 3};
  expect("object turned, shape resized");
  r.rotation = {0, 0, 0};
  // Going back to zero must count as a change too, although it is the value the shape started
  // with.
  expect("turned back");
}

TEST(Materials, InstanceCopiesLeaveTheSharedMaterialAlone) {
  at::Engine engine;
  auto paint = at::MaterialLibrary::current().get("Paint");
  // Set before the copy is made, so that the copy can be seen to inherit it.
  paint->setFloat("_Ratio", 0.5f);
  auto& a = engine.createObject("A").addComponent<at::MeshRenderer>();
  auto& b = engine.createObject("B").addComponent<at::MeshRenderer>();
  a.setSharedMaterial(paint);
  b.setSharedMaterial(paint);

  // Asking for material() is what makes the private copy; sharedMaterial() and drawnMaterial() can
  // be read without making one.
  auto own = a.material();
  EXPECT_NE(own, paint);
  EXPECT_TRUE(own->isInstance());
  EXPECT_EQ(a.material(), own) << "the copy is made once";
  EXPECT_FLOAT_EQ(own->getFloat("_Ratio"), 0.5f) << "the copy starts with the shared values";
  own->setFloat("_Ratio", 1.5f);
  own->setColor(at::Color{1, 0, 0, 1});
  EXPECT_FLOAT_EQ(paint->getFloat("_Ratio"), 0.5f);
  EXPECT_EQ(paint->color(), (at::Color{1, 1, 1, 1}));
  EXPECT_EQ(b.sharedMaterial(), paint);

  // A change of the shared asset reaches every renderer that still uses it.
  paint->setFloat("_Intensity", 4);
  EXPECT_FLOAT_EQ(b.drawnMaterial(0)->getFloat("_Intensity"), 4);
  // A value set on the shared material later does not reach the copy, where it still reads as 0.
  EXPECT_FLOAT_EQ(a.drawnMaterial(0)->getFloat("_Intensity"), 0) << "the copy was taken before";
  EXPECT_EQ(at::MaterialLibrary::current().get("Paint"), paint) << "one asset per name";

  // Assigning a material again drops the copy.
  a.setSharedMaterial(paint);
  EXPECT_EQ(a.drawnMaterial(0), paint);
  EXPECT_NE(a.material(), own);

  // Texture offsets by property name; "_MainTex" is the main texture.
  own = a.material();
  own->setTextureOffset("_MainTex", at::Vec2(0.25f, 0));
  EXPECT_EQ(own->mainTextureOffset(), at::Vec2(0.25f, 0));
  EXPECT_EQ(paint->mainTextureOffset(), at::Vec2(0, 0));
}

struct ContentFixture : ::testing::Test {
  // The process id in the name keeps test programs that run at the same time out of each other's
  // files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("looks_" + std::to_string(::getpid()));
  ContentFixture() {
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a library reads it.
    std::ofstream(dir / "buildlist.json") << R"({"scenes": [{"name": "Wash", "file": "scenes/wash.json"}]})";
    // "Glass" is used by the car but not defined in the MaterialSet, and the spot angle of 500 is
    // out of range. Both are there to be checked below.
    std::ofstream(dir / "scenes/wash.json") << R"({"objects": [
      {"name": "Materials", "components": [{"type": "MaterialSet", "materials": [
        {"name": "CarPaint", "shader": "Paint", "color": [0, 0, 1, 1],
         "floats": [{"name": "_Ratio", "value": 1.5}, {"name": "_RimPower", "value": 8}]},
        {"name": "NightSky", "shader": "Sky", "colors": [{"name": "_TopColor", "value": [0, 0, 0.1, 1]}]}]},
        {"type": "SceneLighting", "skybox": "NightSky", "ambientLight": [0.1, 0.1, 0.2, 1]}]},
      {"name": "Car", "components": [{"type": "MeshRenderer", "shape": "Box", "size": [2, 1, 4],
        "materials": ["CarPaint", "Glass"]}]},
      {"name": "Lamp", "components": [{"type": "Light", "lightType": "Spot", "intensity": 2, "spotAngle": 500}]}]})";
  }
  ~ContentFixture() override { std::filesystem::remove_all(dir); }
};

TEST_F(ContentFixture, NamedMaterialsFromASceneFileKeepTheirChangesAcrossLoads) {
  at::Engine engine;
  engine.setSceneSource(std::make_shared<at::ContentLibrary>(dir));
  ASSERT_TRUE(engine.loadSceneNow(0));
  auto* car = engine.findObject("/Car")->getComponent<at::MeshRenderer>();
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(car->sharedMaterials().size(), 2u);
  // This keeps the shared material itself and not the renderer, which the second load destroys.
  auto paint = car->sharedMaterial();
  EXPECT_EQ(paint->shader(), "Paint");
  EXPECT_FLOAT_EQ(paint->getFloat("_Ratio"), 1.5f);
  EXPECT_EQ(paint->color(), (at::Color{0, 0, 1, 1}));
  EXPECT_EQ(car->sharedMaterials()[1]->name(), "Glass") << "an undefined name is a plain material";
  EXPECT_EQ(car->shape, at::MeshShape::Box);

  // The scene's SceneLighting component fills these settings during the load; the test itself sets
  // none of them.
  auto& rs = at::RenderSettings::current();
  ASSERT_TRUE(rs.skybox());
  EXPECT_EQ(rs.skybox()->name(), "NightSky");
  EXPECT_FLOAT_EQ(rs.skybox()->getColor("_TopColor").b, 0.1f);
  EXPECT_FLOAT_EQ(rs.ambientLight().b, 0.2f);
  auto* lamp = engine.findObject("/Lamp")->getComponent<at::Light>();
  EXPECT_EQ(lamp->type(), at::LightType::Spot);
  EXPECT_FLOAT_EQ(lamp->spotAngle(), 179) << "a cone wider than a half turn is clamped";
  EXPECT_TRUE(lamp->lit());

  // The wash leaves the shared paint clean; the next load of the level
  // finds it as it was left.
  paint->setFloat("_Ratio", 0);
  ASSERT_TRUE(engine.loadSceneNow(0));
  // The car of the first load is gone, so its renderer has to be looked up anew.
  auto* again = engine.findObject("/Car")->getComponent<at::MeshRenderer>();
  EXPECT_EQ(again->sharedMaterial(), paint);
  EXPECT_FLOAT_EQ(paint->getFloat("_Ratio"), 0);
}

TEST(Particles, EmitOverTheDurationAndStopWhenTheLastEnds) {
  at::Engine engine;
  auto& fx = engine.createObject("Burst").addComponent<at::ParticleEffect>();
  // Begins from an effect that is stopped and empty, so only the settings below decide the counts.
  fx.stopAndClear();
  fx.loop = false;
  fx.duration = 1;
  fx.emissionRate = 30;
  fx.burstCount = 5;
  fx.startLifetime = 0.5f;
  fx.gravity = 1;
  fx.play();
  // The burst comes out inside play(), before any frame has run.
  EXPECT_EQ(fx.particleCount(), 5);
  at::Vec3 first = fx.particles()[0].position;
  run(engine, 0.25);
  EXPECT_TRUE(fx.isEmitting());
  // The bound is the height reached by flying straight up at full speed with no gravity. The burst
  // lives 0.5 s, so after 0.25 s the first particle is still the same one.
  EXPECT_LT(fx.particles()[0].position.y, first.y + fx.startSpeed * 0.25f) << "gravity pulls down";
  run(engine, 1.0);
  EXPECT_FALSE(fx.isEmitting());
  EXPECT_TRUE(fx.isPlaying()) << "particles still fly";
  // 30 a second for 0.5 s makes 15, plus one for rounding. The burst has long ended by 1.25 s.
  EXPECT_LE(fx.particleCount(), 16) << "about half a second of emission is alive";
  run(engine, 0.5);
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_FALSE(fx.isPlaying());

  // stop() ends emission but lets particles finish.
  fx.loop = true;
  fx.play();
  run(engine, 0.2);
  fx.stop();
  int alive = fx.particleCount();
  EXPECT_GT(alive, 0);
  // After stop() the effect no longer counts as playing even with particles in flight, unlike
  // above, where the emission had run out by itself.
  EXPECT_FALSE(fx.isPlaying());
  run(engine, 0.1);
  EXPECT_LE(fx.particleCount(), alive);
  // Together with the 0.1 s before, this is longer than the lifetime of 0.5 s, so the last
  // particle must be gone.
  run(engine, 0.5);
  EXPECT_EQ(fx.particleCount(), 0);
}

// Lives of different lengths end particles at the front and in the middle of
// the flight: from one frame to the next every particle whose time is not up
// is still there, one frame older, in birth order, and nothing else is.
TEST(Particles, EveryParticleLivesItsWholeLifeInBirthOrder) {
  at::Engine engine;
  auto& fx = engine.createObject("Spray").addComponent<at::ParticleEffect>();
  fx.stopAndClear();
  fx.emissionRate = 300;
  fx.startLifetime = 0.5f;
  // Spreads the lifetimes widely, so that a younger particle often ends before an older one.
  fx.randomness = 0.9f;
  fx.play();
  struct Seen {
    float age, lifetime;
  };
  // Particles are matched between frames by their seed, since their place in the list shifts when
  // others end.
  std::map<std::uint32_t, Seen> before;
  const float dt = static_cast<float>(kFrame);
  for (int frame = 0; frame < 240; ++frame) {
    engine.frame(kFrame);
    std::map<std::uint32_t, Seen> now;
    // Larger than any real age, so the first particle passes. From then on no particle may be
    // older than the one before it.
    float older = 1e9f;
    for (const at::Particle& p : fx.particles()) {
      EXPECT_LT(p.age, p.lifetime);
      EXPECT_LE(p.age, older) << "frame " << frame << ": out of birth order";
      older = p.age;
      // Copied out, because the effect changes its particles in the next frame.
      now[p.seed] = {p.age, p.lifetime};
    }
    for (const auto& [seed, was] : before) {
      auto it = now.find(seed);
      // What was seen in the last frame alone decides the outcome: at age 0.40 with lifetime 0.41
      // a step of 1/60 s ends the particle, with lifetime 0.45 it must still be there.
      if (was.age + dt < was.lifetime) {
        ASSERT_NE(it, now.end()) << "frame " << frame << ": a particle ended before its time";
        EXPECT_FLOAT_EQ(it->second.age, was.age + dt);
      } else {
        EXPECT_EQ(it, now.end()) << "frame " << frame << ": a particle outlived its time";
      }
    }
    // Equal sizes prove that no two living particles share a seed; otherwise one would overwrite
    // the other in the map and escape the checks.
    ASSERT_EQ(static_cast<int>(now.size()), fx.particleCount());
    before = std::move(now);
  }
  // 300 a second living about half a second could make 150. The lower bound leaves room for the
  // random lifetimes and shows that the loop did not pass on an empty list.
  EXPECT_GT(fx.particleCount(), 60);
}

TEST(Particles, PlayAndStopReachEffectsBelowUnlessWithChildrenIsOff) {
  at::Engine engine;
  auto& root = engine.createObject("Fireworks");
  // An object without an effect sits between root and rocket, so play() and stop() have to search
  // beyond it.
  auto& holder = engine.createObject("Holder", &root);  // no effect of its own
  auto& rocket = engine.createObject("Rocket", &holder);
  auto& sparks = engine.createObject("Sparks", &rocket);
  std::vector<at::ParticleEffect*> all;
  for (auto* o : {&root, &rocket, &sparks}) {
    auto& fx = o->addComponent<at::ParticleEffect>();
    fx.stopAndClear();
    all.push_back(&fx);
  }
  all[0]->play();
  for (auto* fx : all) EXPECT_TRUE(fx->isPlaying()) << fx->gameObject().name();
  all[0]->stop();
  for (auto* fx : all) EXPECT_FALSE(fx->isPlaying()) << fx->gameObject().name();
  // Switched off only after everything has been stopped, so the two effects below can play only if
  // the call still reached them.
  all[0]->withChildren = false;
  all[0]->play();
  EXPECT_TRUE(all[0]->isPlaying());
  EXPECT_FALSE(all[1]->isPlaying());
  EXPECT_FALSE(all[2]->isPlaying());
}

// A jet aimed along +Z at a car 5 m away.
struct JetFixture : ::testing::Test {
  // The engine has to stay first, as the references below are initialised from objects created in
  // it.
  at::Engine engine;
  at::GameObject& jetObject = engine.createObject("Jet");
  at::ParticleEffect& jet = jetObject.addComponent<at::ParticleEffect>();
  HitRecorder& jetRecorder = jetObject.addComponent<HitRecorder>();
  at::GameObject& car = engine.createObject("Car");
  HitRecorder& carRecorder = car.addComponent<HitRecorder>();
  JetFixture() {
    jet.stopAndClear();
    jet.kind = at::ParticleKind::WaterJet;
    jet.collision = true;
    // A narrow cone from a single point spreads about 0.14 m over 4 m, so the jet stays well
    // inside a box 2 m wide.
    jet.coneAngle = 2;
    jet.shapeRadius = 0;
    jet.startSpeed = 20;
    jet.startLifetime = 2;
    jet.emissionRate = 60;
    car.transform().setPosition(at::Vec3(0, 0, 5));
  }
};

TEST_F(JetFixture, ParticlesThatHitAVolumeSendCollisionMessages) {
  // A box of size 2 around the car at z = 5 has its near face at z = 4.
  at::ParticleWorld::current().addBox(car, at::Vec3(0), at::Vec3(2, 2, 2));
  jet.play();
  run(engine, 1.0);
  // At 20 m/s a particle needs 0.2 s to the face, so about 0.8 s of the 60 a second arrive: 48.
  // The check asks for 40.
  ASSERT_GE(carRecorder.hits.size(), 40u);
  EXPECT_EQ(carRecorder.hits[0], "Jet");
  // Each hit is reported to both sides, the object that was hit and the object that carries the
  // effect.
  EXPECT_EQ(jetRecorder.hits.size(), carRecorder.hits.size());
  EXPECT_EQ(jetRecorder.hits[0], "Car");
  EXPECT_EQ(jet.collisionCount(), static_cast<long>(carRecorder.hits.size()));
  // A particle may pass the face within its last step, which is 0.33 m in a sixtieth of a second;
  // 0.4 allows for that.
  for (auto& p : jet.particles()) EXPECT_LT(p.position.z, 4.0f + 0.4f) << "a particle ends at its hit";

  // Without collision, or with the car gone, nothing is reported.
  size_t before = carRecorder.hits.size();
  // The box stays registered, but an inactive object is not hit.
  car.setActive(false);
  run(engine, 0.5);
  EXPECT_EQ(carRecorder.hits.size(), before);
  // The car is active again, so only the collision switch can keep the count still this time.
  car.setActive(true);
  jet.collision = false;
  run(engine, 0.5);
  EXPECT_EQ(carRecorder.hits.size(), before);
}

TEST_F(JetFixture, TheCollisionQueryCanBeReplaced) {
  // What physics installs: here, everything beyond z = 3 is the car.
  at::GameObject* target = &car;
  at::ParticleWorld::current().setCollisionQuery(
      [target](const at::Vec3& from, const at::Vec3& to, int) -> std::optional<at::ParticleHit> {
        // Only the step that crosses the plane is a hit: from z = 2.9 to 3.2 counts, from 3.2 to
        // 3.5 does not.
        if (to.z < 3 || from.z >= 3) return std::nullopt;
        return at::ParticleHit{target, at::Vec3(from.x, from.y, 3), at::Vec3(0, 0, -1)};
      });
  jet.play();
  run(engine, 0.5);
  EXPECT_FALSE(carRecorder.hits.empty());
  // A receiver that throws is logged; the effect goes on.
  at::LogCapture log;
  struct Thrower : at::Component {
    void onParticleCollision(at::GameObject&) override { throw std::runtime_error("wet"); }
  };
  car.addComponent<Thrower>();
  size_t before = carRecorder.hits.size();
  run(engine, 0.5);
  // The recorder on the same object still gets its messages, so one receiver that throws does not
  // cut off the others.
  EXPECT_GT(carRecorder.hits.size(), before);
  EXPECT_TRUE(log.containsError("wet"));
}

TEST(Particles, SpeedLinesEngageAndDisengage) {
  at::Engine engine;
  auto& lines = engine.createObject("Warp").addComponent<at::SpeedLines>();
  EXPECT_FALSE(lines.isPlaying()) << "speed lines wait for the nitro";
  // Called by operation name, the way a scene event would do it, and not as a C++ method.
  engine.call(lines, "engage");
  run(engine, 0.3);
  EXPECT_TRUE(lines.engaged());
  EXPECT_GT(lines.particleCount(), 0);
  engine.call(lines, "disengage");
  // Disengaging ends the emission only; the second gives the lines in flight time to run out.
  run(engine, 1.0);
  EXPECT_FALSE(lines.isPlaying());
  EXPECT_EQ(lines.particleCount(), 0);
}

}  // namespace
