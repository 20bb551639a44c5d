// The police pieces: the metal detector's outcomes and timings, the attack
// button's range round a criminal on foot and round an enemy car (driven
// into and out of their zones through the physics world), the siren and its
// saved state, and an explosive drum ending the level.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameControllerNEW.h"
#include "modes/police/CriminalAttacked.h"
#include "modes/police/EnemyCarAttacked.h"
#include "modes/police/MetalDetector.h"
#include "modes/police/ToggleSiren.h"
#include "modes/police/explosionCollision.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/SplineFollower.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/vehicle/DrivingCamera.h"
#include "support/Frames.h"
#include "support/TempContent.h"

namespace {

using testsupport::kFrame;

class Police : public ::testing::Test {
 protected:
  Police() {
    at::log::setEcho(false);
    content.write("buildlist.json", R"({"scenes": [{"name": "Level", "file": "scenes/level.json"}]})");
    content.write("scenes/level.json", R"({"objects": []})");
    content.write("templates/boom.json", R"({"name": "Boom"})");
    engine.setSceneSource(std::make_shared<at::ContentLibrary>(content.dir()));
    engine.loadSceneNow(0);
    at::installPlugins(engine);
    car = &engine.createObject("PoliceCar");
    car->setTag("Player");
    car->transform().setPosition(at::Vec3(0, 0.6f, -40));
    auto& rb = car->addComponent<at::Rigidbody>();
    rb.useGravity = false;
    car->addComponent<at::BoxCollider>().size = at::Vec3(1.8f, 1.2f, 4.2f);
  }
  ~Police() override { at::log::setEcho(true); }

  // A walker: a kinematic body with a capsule, an animator and a path.
  at::GameObject& walker(const std::string& name, const std::string& tag, at::Vec3 at) {
    auto& w = engine.createObject(name);
    w.setActive(false);  // woken once its animator knows its triggers
    w.setTag(tag);
    w.transform().setPosition(at);
    auto& rb = w.addComponent<at::Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    auto& capsule = w.addComponent<at::CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    deathTriggers(w.addComponent<at::Animator>());
    auto& path = w.addComponent<at::SplineFollower>();
    path.points = {at, at + at::Vec3(0, 0, 30)};
    path.speed = 1.3f;
    path.followOnStart = false;
    w.setActive(true);
    return w;
  }
  at::GameObject& lamp(const std::string& name) {
    auto& l = engine.createObject(name);
    l.setActive(false);
    return l;
  }
  // Moves the police car and lets the physics see it there.
  void driveTo(at::Vec3 at) {
    car->transform().setPosition(at);
    frames(2);
  }
  // The two death triggers the criminals' animators declare (before they wake).
  static at::Animator& deathTriggers(at::Animator& a) {
    for (const char* name : {"dietrigger", "DieTrigger"}) {
      at::AnimatorParameter p;
      p.name = name;
      p.type = at::AnimatorParameterType::Trigger;
      a.parameters.push_back(p);
    }
    return a;
  }
  static bool triggered(const at::Animator& a, const char* trigger) {
    const at::Value values = a.parameterValues();
    const at::Value* v = values.field(trigger);
    return v && v->asBool();
  }
  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }

  testsupport::TempContent content;
  at::Engine engine;
  at::GameObject* car = nullptr;
};

TEST_F(Police, TheDetectorRingsRedForACriminalAndGreenForEveryoneElse) {
  auto& gate = engine.createObject("Detector");
  auto& volume = gate.addComponent<at::BoxCollider>();
  volume.isTrigger = true;
  volume.size = at::Vec3(1, 2, 0.4f);
  auto& source = gate.addComponent<at::AudioSource>();
  source.setClip(at::AudioClip("alarm"));
  auto& detector = gate.addComponent<at::MetalDetector>();
  detector.GreenLights = {&lamp("Green1"), &lamp("Green2")};
  detector.RedLights = {&lamp("Red1"), &lamp("Red2")};
  detector.FriendlySound = at::AudioClip("friendly");
  at::GameObject& criminal = walker("Criminal", "Criminal", at::Vec3(0, 0, -3));
  at::GameObject& runner = walker("Runner", "Criminal", at::Vec3(0, 0, 40));
  runner.setActive(false);
  runner.getComponent<at::Animator>()->setEnabled(false);
  detector.Criminal = &criminal;
  detector.CriminalToRun = &runner;
  int runs = 0;
  detector.onCriminalRun.addListener([&] { ++runs; });
  auto lit = [](const std::vector<at::Ref<at::GameObject>>& lamps) {
    for (auto& l : lamps)
      if (!l->activeSelf()) return false;
    return true;
  };
  frames(1);

  // Anyone but a criminal, the police car too: green for 4 s and the friendly sound.
  for (const char* tag : {"Player", "Untagged"}) {
    SCOPED_TRACE(tag);
    at::GameObject& someone = walker(std::string("Walker") + tag, tag, at::Vec3(3, 0, -3));
    frames(1);
    someone.transform().setPosition(at::Vec3(0, 0, 0));
    frames(2);
    EXPECT_TRUE(lit(detector.GreenLights));
    EXPECT_FALSE(detector.RedLights[0]->activeSelf());
    EXPECT_FALSE(source.isPlaying());  // a one-shot, not the alarm
    EXPECT_TRUE(source.isSounding());
    seconds(3.9);
    EXPECT_TRUE(lit(detector.GreenLights));
    seconds(0.2);
    EXPECT_FALSE(detector.GreenLights[0]->activeSelf());
    EXPECT_FALSE(detector.GreenLights[1]->activeSelf());
    someone.transform().setPosition(at::Vec3(3, 0, 3));
    frames(2);
  }

  // The criminal walks in: red and the looping alarm at once.
  criminal.getComponent<at::SplineFollower>()->follow();
  ASSERT_TRUE(testsupport::runUntil(
      engine, [&] { return detector.RedLights[0]->activeSelf(); }, 5));
  const double alarmAt = engine.time().time;
  EXPECT_TRUE(lit(detector.RedLights));
  EXPECT_FALSE(detector.GreenLights[0]->activeSelf());
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.loop());
  // 2 s later he stands frozen where he is.
  testsupport::runUntil(engine, alarmAt + 1.95);
  EXPECT_TRUE(criminal.getComponent<at::SplineFollower>()->isFollowing());
  testsupport::runUntil(engine, alarmAt + 2.05);
  EXPECT_FALSE(criminal.getComponent<at::SplineFollower>()->isFollowing());
  EXPECT_FALSE(criminal.getComponent<at::Animator>()->enabled());
  const at::Vec3 frozen = criminal.transform().position();
  // At 6 s the lamps go out, the alarm stops, and his running copy takes over.
  testsupport::runUntil(engine, alarmAt + 5.95);
  EXPECT_EQ(criminal.transform().position(), frozen);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(runs, 0);
  testsupport::runUntil(engine, alarmAt + 6.05);
  EXPECT_FALSE(detector.RedLights[0]->activeSelf());
  EXPECT_FALSE(detector.RedLights[1]->activeSelf());
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(criminal.activeSelf());
  EXPECT_TRUE(runner.activeSelf());
  EXPECT_TRUE(runner.getComponent<at::Animator>()->enabled());
  EXPECT_EQ(runs, 1);
}

TEST_F(Police, TheAttackButtonShowsOnlyWhileThePoliceCarIsNearACriminal) {
  auto& button = lamp("AttackButton");
  // On foot: his animator's object carries the zone (a box volume 6 m across).
  at::GameObject& criminal = walker("Runner", "Criminal", at::Vec3(0, 0, 0));
  auto& zone = criminal.addComponent<at::BoxCollider>();
  zone.isTrigger = true;
  zone.size = at::Vec3(6, 3, 6);
  auto& onFoot = criminal.addComponent<at::CriminalAttacked>();
  onFoot.criminalAnim = criminal.getComponent<at::Animator>();
  onFoot.AttackButton = &button;
  int done = 0;
  onFoot.AttackCompleteEvent.addListener([&] { ++done; });
  // In a car: the enemy car's zone is a child volume on its kinematic body.
  auto& jeep = engine.createObject("Jeep");
  jeep.transform().setPosition(at::Vec3(60, 0, 0));
  jeep.addComponent<at::Rigidbody>().isKinematic = true;
  auto& jeepZone = engine.createObject("Zone", &jeep).addComponent<at::BoxCollider>();
  jeepZone.isTrigger = true;
  jeepZone.size = at::Vec3(9, 4, 13);
  auto& inCar = jeep.addComponent<at::EnemyCarAttacked>();
  jeep.setActive(false);
  auto& driver = deathTriggers(engine.createObject("Driver", &jeep).addComponent<at::Animator>());
  auto& gunner = deathTriggers(engine.createObject("Gunner", &jeep).addComponent<at::Animator>());
  jeep.setActive(true);
  inCar.criminalAnim = &driver;
  inCar.criminalAnim1 = &gunner;
  inCar.AttackButton = &button;
  frames(1);

  struct Stop {
    at::Vec3 at;
    bool shown;
  };
  // Round the criminal on foot, then round the car: just outside, inside, away.
  for (Stop s : {Stop{{0, 0.6f, -6.5f}, false}, Stop{{0, 0.6f, -4.5f}, true}, Stop{{3.5f, 0.6f, 0}, true},
                 Stop{{5.5f, 0.6f, 0}, false}, Stop{{0, 0.6f, -30}, false}, Stop{{60, 0.6f, -9.0f}, false},
                 Stop{{60, 0.6f, -8.0f}, true}, Stop{{64.5f, 0.6f, 3}, true}, Stop{{66, 0.6f, 3}, false}}) {
    SCOPED_TRACE(testing::Message() << "car at " << s.at.x << ", " << s.at.z);
    driveTo(s.at);
    EXPECT_EQ(button.activeSelf(), s.shown);
  }
  // Anything else in the zone shows nothing.
  walker("Passer-by", "Untagged", at::Vec3(0.5f, 0, 0.5f));
  frames(2);
  EXPECT_FALSE(button.activeSelf());

  // The attack on foot: his death trigger, his zone off, so the button goes.
  driveTo({0, 0.6f, -4});
  ASSERT_TRUE(button.activeSelf());
  onFoot.AttackCriminal();
  EXPECT_TRUE(triggered(*onFoot.criminalAnim, "dietrigger"));
  EXPECT_FALSE(zone.enabled());
  frames(2);
  EXPECT_FALSE(button.activeSelf());
  EXPECT_EQ(done, 0);
  onFoot.AttackCompleteEventCalled();
  EXPECT_EQ(done, 1);

  // The attack on the car: both criminals' death trigger.
  driveTo({60, 0.6f, -5});
  ASSERT_TRUE(button.activeSelf());
  inCar.AttackCar();
  EXPECT_TRUE(triggered(driver, "DieTrigger"));
  EXPECT_TRUE(triggered(gunner, "DieTrigger"));
}

TEST_F(Police, TheSirenKeepsThePlayersChoiceForTheNextLevel) {
  auto& bar = engine.createObject("LightBar");
  auto& sound = bar.addComponent<at::AudioSource>();
  sound.setClip(at::AudioClip("police_siren"));
  sound.setLoop(true);
  auto& siren = bar.addComponent<at::ToggleSiren>();
  auto& lights = lamp("Flash");
  siren.sirenLights = &lights;
  auto& iconObject = engine.createObject("Icon");
  auto& icon = iconObject.addComponent<at::TweenAnimation>();
  icon.animationType = at::TweenAnimationType::PunchScale;
  icon.endValue = at::Vec3(0.2f);
  icon.loops = -1;
  icon.autoPlay = false;
  siren.SirenImage = &icon;
  frames(1);
  at::SettingsStore& prefs = engine.prefs();

  siren.SirenToggle();
  EXPECT_TRUE(siren.sounding());
  EXPECT_TRUE(icon.isPlaying());
  EXPECT_TRUE(lights.activeSelf());
  EXPECT_EQ(prefs.getInt("PoliceSiren"), 1);
  siren.SirenToggle();
  EXPECT_FALSE(siren.sounding());
  EXPECT_FALSE(icon.isPlaying());
  EXPECT_FALSE(lights.activeSelf());
  EXPECT_EQ(prefs.getInt("PoliceSiren"), 0);

  // When the next level's opening ends: 1 brings it back, 0 keeps it off,
  // anything else leaves it as it is.
  struct Case {
    int saved;
    bool before, after;
  };
  for (Case c : {Case{1, false, true}, Case{0, true, false}, Case{7, true, true}, Case{-1, false, false}}) {
    SCOPED_TRACE(c.saved);
    prefs.setInt("PoliceSiren", c.before ? 0 : 1);
    if (siren.sounding() != c.before) siren.SirenToggle();
    prefs.setInt("PoliceSiren", c.saved);
    siren.OnSkip();
    EXPECT_EQ(siren.sounding(), c.after);
    EXPECT_EQ(lights.activeSelf(), c.after);
    EXPECT_EQ(icon.isPlaying(), c.after);
    EXPECT_EQ(prefs.getInt("PoliceSiren"), c.saved);
  }
}

TEST_F(Police, AnExplosiveDrumThrowsThePlayerAndEndsTheLevel) {
  auto& gcObject = engine.createObject("GameController");
  auto& panel = lamp("GameOverPanel");
  auto& gc = gcObject.addComponent<at::GameControllerNEW>();
  gc.gameOverDialogue = &panel;
  gc._skipTimer = 1000;
  auto& camObject = engine.createObject("DrivingCamera");
  auto& cam = camObject.addComponent<at::DrivingCamera>();
  gc.drivingCamera = &cam;
  at::GameControllerNEW::playerRef = car;
  auto& drumObject = engine.createObject("Drum");
  drumObject.transform().setPosition(at::Vec3(4, 0.5f, 4));
  auto& drumBody = drumObject.addComponent<at::Rigidbody>();
  drumBody.useGravity = false;
  drumObject.addComponent<at::BoxCollider>().size = at::Vec3(0.7f, 1, 0.7f);
  auto& drum = drumObject.addComponent<at::explosionCollision>();
  drum.particleEffect = engine.findTemplate("boom");
  frames(2);
  cam.SetTarget(car);
  ASSERT_EQ(drum.drivingCamera.get(), &cam);

  // Something else running into it: nothing.
  auto& crate = engine.createObject("Crate");
  at::Collision byCrate;
  byCrate.gameObject = &crate;
  drum.onCollisionEnter(byCrate);
  EXPECT_EQ(engine.findObject("/Boom"), nullptr);
  EXPECT_EQ(drumBody.velocity(), at::Vec3(0.0f));

  // The police car: the blast at the drum, the car and the drum thrown, the
  // camera lets go, and 3 s later the game-over panel.
  at::Collision byCar;
  byCar.gameObject = car;
  drum.onCollisionEnter(byCar);
  frames(1);
  at::GameObject* boom = engine.findObject("/Boom");
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(boom->transform().position(), at::Vec3(4, 0.5f, 4));
  EXPECT_NEAR(car->getComponent<at::Rigidbody>()->velocity().y, 2, 0.1f);
  EXPECT_NEAR(car->getComponent<at::Rigidbody>()->velocity().x, 2, 0.1f);
  EXPECT_NEAR(drumBody.velocity().y, 5, 0.1f);
  EXPECT_NEAR(drumBody.velocity().z, 2, 0.1f);
  EXPECT_EQ(cam.playerCar.get(), nullptr);
  seconds(2.9);
  EXPECT_FALSE(panel.activeSelf());
  seconds(0.2);
  EXPECT_TRUE(panel.activeSelf());
  at::GameControllerNEW::playerRef = nullptr;
}

TEST_F(Police, TheBlastIsClearedAfterFiveSeconds) {
  auto& drumObject = engine.createObject("Drum");
  auto& drum = drumObject.addComponent<at::explosionCollision>();
  drum.particleEffect = engine.findTemplate("boom");
  drum.gameOverDelay = 100;
  frames(1);
  at::Collision byCar;
  byCar.gameObject = car;
  drum.onCollisionEnter(byCar);
  seconds(4.9);
  EXPECT_NE(engine.findObject("/Boom"), nullptr);
  seconds(0.2);
  EXPECT_EQ(engine.findObject("/Boom"), nullptr);
}

}  // namespace
