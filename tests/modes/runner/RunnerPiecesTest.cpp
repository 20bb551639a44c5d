// The runner's smaller pieces: pickups and obstacles, the scenery sets, the
// sound button, the music kept across runner scenes, the menu's scene
// changes and animations, and the decorations' random looks.
#include "RunnerFixture.h"
#include "modes/runner/RunnerBlock.h"
#include "modes/runner/RunnerLockRotation.h"
#include "modes/runner/RunnerPlaySound.h"
#include "modes/runner/RunnerRandomizeTransform.h"
#include "modes/runner/RunnerRemoveAfter.h"
#include "modes/runner/RunnerSwitchObjects.h"
#include "modes/runner/RunnerTextByPlatform.h"
#include "modes/runner/menu/RunnerAnimateUI.h"
#include "modes/runner/menu/RunnerGlobalMusic.h"
#include "modes/runner/menu/RunnerLoadLevel.h"
#include "modes/runner/menu/RunnerToggleSound.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/looks/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shared/SavedKeys.h"

namespace runnertest {
namespace {

using at::Vec3;

TEST_F(RunnerScene, APickupScoresForTheVehicleOnlyAndGoesAfterItsTouches) {
  build();
  finishLoading();
  auto& pickup = object("Pickup", {0, 0, 10});
  pickup.addComponent<at::SphereCollider>().isTrigger = true;
  auto& block = pickup.addComponent<at::RunnerBlock>();
  // Two touches by the car use the pickup up. The crate's pass must not count towards them, or the
  // pickup would already be gone after the car's first pass.
  block.removeAfterTouches = 2;
  // The empty first entry must be passed over without stopping the second. Each pass of the car is
  // expected to add 100 to the score, not the 5 given here.
  block.touchFunctions = {at::TouchFunction{},
                          at::TouchFunction{"ChangeScore", "", 5}};  // the second has no target
  // The test sets only the touch count, so isRemovable has to come from the component itself.
  frames(1);
  EXPECT_TRUE(block.isRemovable);

  // A body tagged "Player" driven through it twice, something else once.
  auto& car = object("Car", {0, 0, 0});
  car.setTag("Player");
  car.addComponent<at::Rigidbody>().isKinematic = true;
  car.addComponent<at::BoxCollider>();
  auto& crate = object("Crate", {0, 0, 0});
  crate.addComponent<at::Rigidbody>().isKinematic = true;
  crate.addComponent<at::BoxCollider>();
  // One call makes one touch: the body is put onto the pickup, stays three frames so that physics
  // sees the overlap, then leaves, so that the next call counts as a new touch.
  auto through = [this](at::GameObject& o) {
    o.transform().setPosition({0, 0, 10});
    frames(3);
    o.transform().setPosition({0, 0, 0});
    frames(3);
  };
  through(crate);
  EXPECT_EQ(gc->score, 0);
  through(car);
  EXPECT_EQ(gc->score, 100);
  EXPECT_FALSE(pickup.destroyed());
  through(car);
  EXPECT_EQ(gc->score, 200);
  EXPECT_EQ(named("Pickup").size(), 0u);
}

TEST_F(RunnerScene, SceneryTakesTurnsFromRunToRun) {
  std::vector<at::GameObject*> sets{&object("Day"), &object("Dusk"), &object("Night")};
  // Plays one scene start. The object is inactive while its list is filled, so the component first
  // wakes with all three sets. The result is the index of the one active set, -1 if none is active
  // and 99 if several are.
  auto run = [&] {
    auto& o = object("Switch");
    o.setActive(false);
    auto& s = o.addComponent<at::RunnerSwitchObjects>();
    for (auto* set : sets) s.switchObjects.emplace_back(set);
    o.setActive(true);
    frames(1);
    int shown = -1;
    for (size_t i = 0; i < sets.size(); ++i)
      if (sets[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : 99;
    // Each run gets a fresh component, so only the stored preference can carry the turn from one
    // run to the next.
    engine.destroy(&o);
    return shown;
  };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(run(), 0);
  // The stored number is the set for the next run, not the one just shown: after 0, 1, 2, 0 it is
  // 1.
  EXPECT_EQ(prefs().getInt(at::keys::TimesOfDay), 1);
  // An index past the end starts again at the first set. Wrapping it would give 7 % 3 = 1, which
  // the next check rules out.
  prefs().setInt("TimesOfDay", 7);  // stored by a scene with more sets
  EXPECT_EQ(run(), 0);
}

TEST_F(RunnerScene, TheSoundButtonStoresAndAppliesOnOrOff) {
  auto& sound = object("Sound");
  sound.setTag("Sound");
  auto& source = sound.addComponent<at::AudioSource>();
  // Stored before the button wakes, so its start has to read the 0: state 0, a silent source and a
  // half transparent image, all before any click.
  prefs().setFloat(at::keys::SoundVolume, 0);
  auto& button = object("SoundButton");
  button.setActive(false);
  auto& image = button.addComponent<at::Image>();
  auto& toggle = button.addComponent<at::RunnerToggleSound>();
  button.setActive(true);
  EXPECT_EQ(toggle.currentState, 0);
  EXPECT_EQ(source.volume(), 0);
  EXPECT_FLOAT_EQ(image.color.a, 0.5f);
  toggle.ToggleSound();
  EXPECT_EQ(prefs().getFloat(at::keys::SoundVolume), 1);
  EXPECT_EQ(source.volume(), 1);
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
}

TEST_F(RunnerScene, TheMusicPlaysOnThroughRunnerScenesAndEndsOutsideThem) {
  engine.loadSceneNow(2);
  frames(1);
  at::GameObject* kept = engine.findWithTag("Sound");
  ASSERT_NE(kept, nullptr);
  // The same scene is loaded again, which brings a second object tagged "Sound". Comparing
  // pointers below shows that the first one survives, so the music is not cut off and begun anew.
  engine.loadSceneNow(2);  // a restart: its own copy steps aside
  frames(2);
  EXPECT_EQ(engine.findAllWithTag("Sound").size(), 1u);
  EXPECT_EQ(engine.findWithTag("Sound"), kept);
  engine.loadScene("RunnerTest");  // a scene without the runner's music
  frames(3);
  EXPECT_EQ(engine.findWithTag("Sound"), nullptr);
}

TEST_F(RunnerScene, AMenuButtonRestoresTheSpeedAndLoadsAfterItsDelay) {
  auto& o = object("Start");
  auto& load = o.addComponent<at::RunnerLoadLevel>();
  load.levelName = "RunnerMenu";
  load.loadDelay = 0.5f;
  load.transition = templ("detail");
  frames(1);
  // The call itself must bring the scale back to 1, well before the scene changes. The transition
  // object also appears at once, while the load waits for its 0.5 s: not done at 0.4 s, done at
  // 0.6 s.
  at::Time::setTimeScale(0);  // a paused game
  load.LoadLevel();
  EXPECT_EQ(at::Time::timeScale(), 1);
  EXPECT_EQ(named("Detail").size(), 1u);
  seconds(0.4);
  EXPECT_EQ(engine.activeSceneName(), "RunnerTest");
  seconds(0.2);
  EXPECT_EQ(engine.activeSceneName(), "RunnerMenu");
}

TEST_F(RunnerScene, AMenuLinkOpensAfterItsDelay) {
  auto& o = object("More");
  auto& load = o.addComponent<at::RunnerLoadLevel>();
  load.urlName = "https://example.com/runner";
  load.loadDelay = 0.25f;
  frames(1);
  load.LoadURL();
  EXPECT_TRUE(at::Device::of(engine).openedUrls().empty());
  seconds(0.3);
  EXPECT_EQ(at::Device::of(engine).lastUrl(), "https://example.com/runner");
}

TEST_F(RunnerScene, MenuAnimationsRunOnRealTimeWhilePaused) {
  auto& panel = object("Panel");
  panel.setActive(false);
  auto& target = object("Card", {0, 0, 0}, &panel);
  auto& anim = panel.addComponent<at::Animation>();
  at::AnimationClip clip;
  clip.name = "In";
  at::AnimationCurve curve;
  curve.path = "Card";
  // The card rises from y -300 to 0 in one second, so it should be near -150 halfway. The
  // tolerance of 5 leaves room for the frame on which the clip starts.
  curve.keys = {{0, Vec3(0, -300, 0)}, {1, Vec3(0, 0, 0)}};
  clip.curves = {curve};
  anim.clips = {clip};
  // With automatic play off, only RunnerAnimateUI can start the clip when the panel is shown.
  anim.playAutomatically = false;
  auto& ui = panel.addComponent<at::RunnerAnimateUI>();
  ui.animationObject.reset(&anim);
  // Game time stands still from here on, so any movement of the card has to come from real time.
  at::Time::setTimeScale(0);
  panel.setActive(true);  // shown: the animation starts
  EXPECT_TRUE(ui.isAnimating);
  seconds(0.5);
  EXPECT_NEAR(target.transform().localPosition().y, -150, 5);
  seconds(0.6);
  EXPECT_FALSE(ui.isAnimating);
  EXPECT_NEAR(target.transform().localPosition().y, 0, 1e-3f);
}

TEST_F(RunnerScene, DecorationsTakeTurnsSizesAndColoursFromTheirRanges) {
  // The looks are random, so one object could pass by luck; twenty make a value outside its range
  // likely to show.
  for (int n = 0; n < 20; ++n) {
    auto& o = object("Tree");
    o.setActive(false);
    auto& r = o.addComponent<at::RunnerRandomizeTransform>();
    r.rotationRangeY = {10, 20};
    r.scaleRangeX = {2, 3};
    // The two ranges do not overlap, so a height wrongly taken from this one would be at least 50
    // and fail the limit of 3.
    r.scaleRangeY = {50, 60};  // replaced by the X range: uniformScale
    r.colorList = {at::Color{1, 0, 0, 1}, at::Color{0, 0, 1, 1}};
    // The renderer sits on a child, so the colour must reach below the object that holds the
    // component.
    auto& leaves = object("Leaves", {0, 0, 0}, &o).addComponent<at::MeshRenderer>();
    o.setActive(true);
    frames(1);
    const Vec3 e = o.transform().localEulerAngles();
    const Vec3 s = o.transform().localScale();
    EXPECT_GE(e.y, 10 - 1e-3f);
    EXPECT_LE(e.y, 20 + 1e-3f);
    for (float v : {s.x, s.y, s.z}) {
      EXPECT_GE(v, 2);
      EXPECT_LE(v, 3);
    }
    const at::Color c = leaves.drawnMaterial(0)->color();
    EXPECT_TRUE(c == (at::Color{1, 0, 0, 1}) || c == (at::Color{0, 0, 1, 1}));
    engine.destroy(&o);
  }
}

TEST_F(RunnerScene, TheHintNamesTheInputOfTheDevice) {
  // The last family has no wording of its own and must leave the text untouched.
  const std::pair<at::PlatformFamily, const char*> cases[] = {
      {at::PlatformFamily::Desktop, "CLICK TO START"},
      {at::PlatformFamily::Mobile, "TAP TO START"},
      {at::PlatformFamily::Console, "PRESS 'A' TO START"},
      {at::PlatformFamily::Other, "as it was"}};
  for (const auto& [family, expected] : cases) {
    at::Device::of(engine).setPlatformFamily(family);
    // A new hint for each family, since the text is expected after the component's first frame;
    // hints from earlier rounds stay in the scene but are not read again.
    auto& o = object("Hint");
    o.addComponent<at::Text>().text = "as it was";
    o.addComponent<at::RunnerTextByPlatform>();
    frames(1);
    EXPECT_EQ(o.getComponent<at::Text>()->text, expected);
  }
}

TEST_F(RunnerScene, ALockedRotationStaysWhileItsParentTurns) {
  auto& parent = object("Vehicle2");
  auto& label = object("Label", {0, 1, 0}, &parent);
  label.addComponent<at::RunnerLockRotation>();
  frames(1);
  // The child would turn 90 degrees along with its parent. The frame after this lets the component
  // bring its world rotation back to none.
  parent.transform().setEulerAngles({0, 90, 0});
  frames(1);
  EXPECT_NEAR(at::angleBetween(label.transform().rotation(), at::kIdentity), 0, 1e-3f);
}

TEST_F(RunnerScene, SoundsPlayOnTheTaggedSource) {
  at::LogCapture logs;
  auto& sound = object("Sound");
  sound.setTag("Sound");
  auto& source = sound.addComponent<at::AudioSource>();
  auto& o = object("Jingle");
  o.setActive(false);
  auto& play = o.addComponent<at::RunnerPlaySound>();
  // With a single clip, the random choice at start has one possible result, and index 1 is the
  // first one out of range: it must log an error.
  play.audioList = {at::AudioClip("coin")};
  o.setActive(true);
  frames(1);  // plays one at start
  EXPECT_TRUE(source.isSounding());
  play.PlaySoundIndex(1);
  EXPECT_TRUE(logs.containsError("no clip 1"));
}

TEST_F(RunnerScene, EffectsGoAfterTheirTime) {
  auto& o = object("Sparkle");
  o.addComponent<at::RunnerRemoveAfterTime>().removeAfter = 0.5f;
  // Checked just before and just after the limit of 0.5 s: at 0.45 s the object is still there, at
  // 0.55 s it is gone.
  seconds(0.45);
  EXPECT_EQ(named("Sparkle").size(), 1u);
  seconds(0.1);
  EXPECT_EQ(named("Sparkle").size(), 0u);
}

}  // namespace
}  // namespace runnertest
