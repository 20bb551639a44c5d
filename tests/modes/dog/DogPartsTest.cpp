// The parts of a dog level around its controller: the animation speed sent
// to the dog's animator, the goal that clears the level, the hazards that
// fail it, and the dog's response to its controls.
#include <gtest/gtest.h>

#include <cmath>

#include "modes/dog/DogAnimationScript.h"
#include "modes/dog/DogController.h"
#include "modes/dog/DogDestination.h"
#include "modes/dog/DogFixture.h"
#include "modes/dog/DogHazard.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace dogtest {
namespace {

TEST(DogAnimationScript, SmoothsTheSpeedOverAFifthOfASecond) {
  struct Case {
    float current, metresPerSecond, dt, expected;
  };
  const Case cases[] = {
      {0.0f, 5.0f, 1.0f / 60.0f, 1.0f / 12.0f},  // a twelfth of the way to 1 in one frame
      {0.0f, 5.0f, 0.2f, 1.0f},                  // a fifth of a second or more: all the way
      {0.0f, 10.0f, 0.5f, 2.0f},                 // the factor never passes 1: no overshoot
      {1.0f, 0.0f, 0.1f, 0.5f},                  // stopping
      {0.4f, 2.0f, 0.0f, 0.4f},                  // no time, no change
      {0.2f, 2.5f, 0.1f, 0.35f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(at::DogAnimationScript::smoothed(c.current, c.metresPerSecond, c.dt), c.expected, 1e-5f)
        << c.current << " " << c.metresPerSecond << " " << c.dt;
}

class DogPartsTest : public DogLevelTest {
 protected:
  DogPartsTest() { at::installPlugin(engine, "physics"); }

  // A body tagged "Player" (or not), floating without gravity.
  at::GameObject& mover(const std::string& tag, at::Vec3 at) {
    auto& o = object("Mover", nullptr, true);
    o.setTag(tag);
    o.transform().setPosition(at);
    auto& rb = o.addComponent<at::Rigidbody>();
    rb.useGravity = false;
    o.addComponent<at::SphereCollider>().radius = 0.3f;
    return o;
  }
  at::GameObject& trigger(const std::string& name, at::Vec3 at) {
    auto& o = object(name, nullptr, true);
    o.transform().setPosition(at);
    auto& box = o.addComponent<at::BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    return o;
  }
  void moveTo(at::GameObject& o, at::Vec3 at) {
    o.getComponent<at::Rigidbody>()->setPosition(at);
    frames(3);
  }
};

TEST_F(DogPartsTest, TheAnimatorFollowsTheBodysSpeedAndIsLeftAloneWithoutABody) {
  auto& dog = mover("Player", {0, 5, 0});
  dog.setActive(false);  // the animator reads its parameters when created
  auto& anim = dog.addComponent<at::Animator>();
  anim.parameters.push_back({"speed", at::AnimatorParameterType::Float, 0.0f});
  auto& script = dog.addComponent<at::DogAnimationScript>();
  dog.setActive(true);
  frames(1);
  EXPECT_EQ(script.dogAnim.get(), &anim);  // taken from its own object at start
  anim.setFloat("speed", 0.7f);
  frames(10);
  EXPECT_FLOAT_EQ(anim.getFloat("speed"), 0.7f);  // no body set: nothing sent
  EXPECT_FLOAT_EQ(script.anim_speed, 0.0f);

  script.rgd.reset(dog.getComponent<at::Rigidbody>());
  dog.getComponent<at::Rigidbody>()->setVelocity({3, 0, 4});  // 5 m/s
  frames(1);
  EXPECT_NEAR(anim.getFloat("speed"), 1.0f / 12.0f, 0.01f);
  frames(59);  // a second at 5 m/s: "speed" is 1
  EXPECT_NEAR(anim.getFloat("speed"), 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(script.anim_speed, anim.getFloat("speed"));
}

TEST_F(DogPartsTest, TheGoalClearsTheLevelForThePlayersDogAlone) {
  G& g = started();
  auto& goal = trigger("Goal", {10, 0, 0});
  auto& dest = goal.addComponent<at::DogDestination>();
  dest._gameManager.reset(&g);
  int arrivals = 0;
  dest.onReachedDest.addListener([&] { ++arrivals; });

  auto& stray = mover("Untagged", {0, 0, 0});
  moveTo(stray, {10, 0, 0});
  EXPECT_EQ(arrivals, 0);
  EXPECT_FALSE(engine.isInvoking(g, "ClearLevel"));

  auto& dog = mover("Player", {0, 0, 5});
  moveTo(dog, {10, 0, 0});
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(engine.isInvoking(g, "ClearLevel"));
  seconds(5.1);
  EXPECT_TRUE(shown(g.levelClearDialogue));
  EXPECT_EQ(prefs().getInt(at::keys::levelsClearedDog), 1);
}

TEST_F(DogPartsTest, AHazardFailsTheLevelOnceAndSaysWhy) {
  G& g = started();
  auto& reason = object("Reason", g.gameOverDialogue.get(), true).addComponent<at::Text>();
  auto& pond = trigger("Pond", {10, 0, 0});
  auto& hazard = pond.addComponent<at::DogHazard>();
  hazard.failMessage = "Splash!";
  hazard.reasonLabel = "Reason";
  int splashes = 0;
  hazard.onHit.addListener([&] { ++splashes; });
  auto& stream = trigger("Stream", {10, 0, 1});
  auto& other = stream.addComponent<at::DogHazard>();
  other.failMessage = "Splash again!";
  other.onHit.addListener([&] { ++splashes; });

  moveTo(mover("Untagged", {0, 0, 0}), {10, 0, 0});
  EXPECT_FALSE(shown(g.gameOverDialogue));

  // Both hazards at once: one fail (the controller is found by the hazard).
  auto& dog = mover("Player", {0, 0, 5});
  dog.getComponent<at::Rigidbody>()->setPosition({10, 0, 0.5f});
  frames(1);
  EXPECT_TRUE(shown(g.gameOverDialogue));
  EXPECT_EQ(hazard.gameManager.get(), &g);
  EXPECT_EQ(splashes, 1);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(reason.text == "Splash!" || reason.text == "Splash again!") << reason.text;
}

TEST(DogController, RunsBacksUpAndStopsAtItsRates) {
  at::DogController d;  // 6 m/s run, 1.5 m/s back, 9 up, 14 down (per second)
  struct Case {
    float current, throttle, brake, handbrake, dt, expected;
  };
  const Case cases[] = {
      {0.0f, 1, 0, 0, 0.1f, 0.9f},                                  // speeding up
      {5.5f, 1, 0, 0, 0.1f, 6.0f},                                  // never past the run speed
      {6.0f, 0, 0, 0, 0.1f, 4.6f},                                  // coasting down at the deceleration
      {0.5f, 0, 1, 0, 0.1f, -0.9f},                                 // braking goes on into backing up
      {-1.5f, 0, 1, 0, 0.1f, -1.5f},  {6.0f, 1, 0, 1, 0.1f, 4.6f},  // sit: stop, whatever the throttle
      {2.0f, 0.5f, 0, 0, 1.0f, 3.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(d.nextSpeed(c.current, c.throttle, c.brake, c.handbrake, c.dt), c.expected, 1e-4f)
        << c.current << " " << c.throttle << " " << c.brake << " " << c.handbrake;
}

TEST_F(DogPartsTest, TheDogAnswersOnlyWhileItsControlsAreShown) {
  auto& dog = mover("Player", {0, 0, 0});
  auto& d = dog.addComponent<at::DogController>();
  EXPECT_TRUE(d.controlled());  // no rig: always
  auto& rig = object("Controls", nullptr, false);
  d.controlsRig.reset(&rig);
  EXPECT_FALSE(d.controlled());
  rig.setActive(true);
  EXPECT_TRUE(d.controlled());
  d.setCanControl(false);
  EXPECT_FALSE(d.controlled());
}

}  // namespace
}  // namespace dogtest
