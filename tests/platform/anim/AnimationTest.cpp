/*
 * Exercises state-driven animators, clip players, timelines and spline followers on small scenes
 * written as JSON. Most tests build a scene, let frames or seconds pass on the engine, then read
 * back transforms, states or captured log errors. Effects that reach other objects through scene
 * events are seen through a TimelineProbe, which appends each mark it gets to a string, so both
 * the order and the number of events can be checked. The last test needs no engine and checks the
 * path's geometry directly.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/spline/SplineFollower.h"
#include "support/EngineTest.h"

namespace at::test {
namespace {

class AnimationTest : public EngineTest {};

// A two-deck trailer: each ramp has an open and a closed state driven by bools.
constexpr const char* kTrailer = R"({ "objects": [ { "name": "Trailer", "children": [
    { "name": "TopRamp" }, { "name": "BottomRamp" } ],
  "components": [ { "type": "Animator",
    "parameters": [ { "name": "OpenTop", "type": "Bool" }, { "name": "CloseTop", "type": "Bool" },
                    { "name": "die", "type": "Trigger" }, { "name": "Value", "type": "Int" } ],
    "states": [
      { "name": "Idle", "transitions": [
          { "to": "OpenTop", "conditions": [ { "parameter": "OpenTop", "mode": "If" } ] } ] },
      { "name": "OpenTop",
        "clip": { "curves": [ { "path": "TopRamp", "property": "LocalRotation",
                                "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [-20, 0, 0] } ] } ],
                  "events": [ { "time": 1, "event": [ { "target": "/Trailer", "component": "Animator",
                                                        "op": "SetBoolTrue", "arg": "CloseTop" } ] } ] },
        "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 1,
                           "conditions": [ { "parameter": "OpenTop", "mode": "IfNot" } ] } ] },
      { "name": "Dead" } ],
    "anyStateTransitions": [ { "to": "Dead", "conditions": [ { "parameter": "die", "mode": "If" } ] } ] } ] } ] })";

TEST_F(AnimationTest, AnimatorParametersDriveStatesAndClipsMoveChildren) {
  GameObject* trailer = build(kTrailer);
  ASSERT_TRUE(trailer);
  auto* anim = trailer->getComponent<Animator>();
  Transform& ramp = *trailer->transform().find("TopRamp");
  // Transitions are looked at as frames run, so each change of a parameter below is followed by a
  // frame before the state is read.
  frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->setBool("OpenTop", true);
  frames(1);
  EXPECT_EQ(anim->currentStateName(), "OpenTop");
  seconds(0.5);
  // Halfway through a one-second turn from 0 to -20 degrees. At 20 degrees a second the tolerance
  // of 0.5 allows for 0.025 s of frame rounding.
  EXPECT_NEAR(wrapAngle(ramp.localEulerAngles().x), -10, 0.5);
  seconds(0.5);
  // The tolerance is tight here because the clip has reached its last key and holds it, so an
  // extra frame changes nothing.
  EXPECT_NEAR(wrapAngle(ramp.localEulerAngles().x), -20, 1e-2);
  EXPECT_TRUE(anim->getBool("CloseTop"));          // the clip's event at its end
  EXPECT_EQ(anim->currentStateName(), "OpenTop");  // still open: its bool holds
  // The way back needs both the exit time and a false OpenTop. The clip has already run its full
  // second, so clearing the bool is enough and one frame does it.
  anim->setBool("OpenTop", false);
  frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  // No transition uses this parameter; the check is only that an integer is stored and read back.
  anim->setInteger("Value", 1);
  EXPECT_EQ(anim->getInteger("Value"), 1);
}

TEST_F(AnimationTest, TriggerIsConsumedOnceAndUnknownNamesAreReported) {
  GameObject* trailer = build(kTrailer);
  ASSERT_TRUE(trailer);
  auto* anim = trailer->getComponent<Animator>();
  frames(1);
  anim->setTrigger("die");
  // A pending trigger reads as true through getBool until a transition uses it up.
  EXPECT_TRUE(anim->getBool("die"));
  frames(1);
  EXPECT_EQ(anim->currentStateName(), "Dead");
  EXPECT_FALSE(anim->getBool("die"));  // consumed
  // Dead has no transitions of its own, so play is what leaves it. The any-state transition could
  // fire again at once if the trigger were still set, and the three frames give it the chance.
  anim->play("Idle");
  frames(3);
  EXPECT_EQ(anim->currentStateName(), "Idle");  // not re-entered without a new trigger
  // The capture has to exist before the bad calls. They cover an undeclared name, a declared name
  // of another type and a missing state; each is logged as an error and the test carries on.
  LogCapture log;
  anim->setBool("opendoor", true);
  anim->setFloat("OpenTop", 1);
  anim->play("Flying");
  EXPECT_TRUE(log.containsError("no parameter \"opendoor\""));
  EXPECT_TRUE(log.containsError("\"OpenTop\" is a bool, not a float"));
  EXPECT_TRUE(log.containsError("no state \"Flying\""));
  // The refused setBool did not add the parameter as a side effect.
  EXPECT_FALSE(anim->hasParameter("opendoor"));
}

TEST_F(AnimationTest, AnimatorWithoutDeclarationsAcceptsAnyNameAndStopsWhenDisabled) {
  auto& dog = engine.createObject("Dog");
  auto& anim = dog.addComponent<Animator>();
  // With no parameters or states declared, there is nothing to check names against: the value is
  // stored and the played name becomes the current state, without a frame in between.
  anim.setFloat("speed", 0.5f);
  anim.play("StartTheRain");
  EXPECT_FLOAT_EQ(anim.getFloat("speed"), 0.5f);
  EXPECT_EQ(anim.currentStateName(), "StartTheRain");
  anim.setEnabled(false);
  anim.setTrigger("jump");
  frames(2);
  EXPECT_TRUE(anim.getBool("jump"));  // nothing consumes it while disabled
}

TEST_F(AnimationTest, LegacyAnimationPlaysSamplesAndJumps) {
  GameObject* root = build(R"({ "objects": [ { "name": "Park", "children": [ { "name": "Lift" } ],
    "components": [ { "type": "Animation", "playAutomatically": false, "clips": [
      { "name": "UpDownAnim", "loop": true, "curves": [ { "path": "Lift", "property": "LocalPosition",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 2, 0] }, { "time": 2, "value": [0, 0, 0] } ] } ] },
      { "name": "Once", "curves": [ { "path": "Lift", "property": "LocalScale",
          "keys": [ { "time": 0, "value": [1, 1, 1] }, { "time": 0.5, "value": [2, 2, 2] } ] } ] } ] } ] } ] })");
  ASSERT_TRUE(root);
  auto* anim = root->getComponent<Animation>();
  Transform& lift = *root->transform().find("Lift");
  // The lift rises for one second and falls for the next. The last sample lies past the two-second
  // loop: 2.5 wraps to 0.5, which gives height 1 again.
  struct Case {
    float t;
    float y;
  } samples[] = {{0, 0}, {0.5f, 1}, {1, 2}, {1.5f, 1}, {2.5f, 1}};
  for (const auto& s : samples) {
    anim->sample("UpDownAnim", s.t);
    EXPECT_NEAR(lift.localPosition().y, s.y, 1e-4) << s.t;
  }
  anim->setClipSpeed("UpDownAnim", 0.25f);
  ASSERT_TRUE(anim->play("UpDownAnim"));
  seconds(2);
  EXPECT_NEAR(lift.localPosition().y, 1, 1e-3);  // a quarter speed: half a second of clip
  EXPECT_TRUE(anim->isPlaying("UpDownAnim"));
  // This clip lasts half a second and does not loop, so it is over within the second. isPlaying
  // without a name would also count the looping clip, so play must have replaced it.
  ASSERT_TRUE(anim->play("Once"));
  seconds(1);
  EXPECT_FALSE(anim->isPlaying());
  // The last key's pose stays on the object after the clip has ended. rewind and jumpToEnd then
  // write the first and last poses at once, with no frame needed.
  expectVec(lift.localScale(), {2, 2, 2});
  anim->rewind();
  expectVec(lift.localScale(), {1, 1, 1});
  anim->jumpToEnd();
  expectVec(lift.localScale(), {2, 2, 2});
  LogCapture log;
  EXPECT_FALSE(anim->play("Victory"));
  EXPECT_TRUE(log.containsError("no clip \"Victory\""));
}

TEST_F(AnimationTest, TimelineRunsSignalsActivatesAndEnds) {
  GameObject* root = build(R"({ "objects": [
    { "name": "Relay", "active": false },
    { "name": "Cutscene", "components": [ { "type": "TimelinePlayer", "duration": 2,
        "signals": [ { "time": 0.5, "event": [ { "target": "/Log", "component": "TimelineProbe", "op": "mark", "arg": "line" } ] } ],
        "activations": [ { "target": "/Relay", "start": 1.9, "end": 2, "postPlayback": "Active" } ],
        "onEnd": [ { "target": "/Log", "component": "TimelineProbe", "op": "mark", "arg": "end" } ],
        "onStopped": [ { "target": "/Log", "component": "TimelineProbe", "op": "mark", "arg": "stopped" } ] } ] },
    { "name": "Log", "components": [ { "type": "TimelineProbe" } ] } ] })");
  ASSERT_TRUE(root);
  // The probe's class is not declared in any header included here, so it is looked up by type name
  // and read through its reflected op.
  auto* probe = engine.findObject("/Log")->getComponent("TimelineProbe");
  auto marks = [&] { return engine.call(*probe, "marks")->asString(); };
  auto* timeline = engine.findObject("/Cutscene")->getComponent<TimelinePlayer>();
  // The relay is the first object in the scene text, and this relies on build handing back that
  // one.
  GameObject* relay = root;
  frames(1);
  EXPECT_TRUE(timeline->isPlaying());  // plays on awake
  seconds(0.5);
  // The comma belongs to the probe, which adds one after every mark.
  EXPECT_EQ(marks(), "line,");
  EXPECT_FALSE(relay->activeSelf());
  seconds(1.5);
  // The whole two seconds have passed. The exact string also fixes the order: onEnd comes before
  // onStopped, and each fires once.
  EXPECT_EQ(marks(), "line,end,stopped,");
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_TRUE(relay->activeSelf());  // activated at the end and left active
}

TEST_F(AnimationTest, SplineFollowerReachesTheEndOfAPathOfChildren) {
  GameObject* root = build(R"({ "objects": [
    { "name": "Path", "children": [ { "name": "P0", "position": [0, 0, 0] }, { "name": "P1", "position": [0, 0, 5] },
                                    { "name": "P2", "position": [5, 0, 10] } ] },
    { "name": "Walker", "components": [ { "type": "SplineFollower", "path": "/Path", "speed": 4,
        "onEnd": [ { "target": "/Log", "component": "TimelineProbe", "op": "mark", "arg": "end" } ] } ] },
    { "name": "Log", "components": [ { "type": "TimelineProbe" } ] } ] })");
  ASSERT_TRUE(root);
  auto* f = engine.findObject("/Walker")->getComponent<SplineFollower>();
  Transform& walker = f->transform();
  frames(1);
  // The straight legs measure 5 and 5 * sqrt(2), about 12.07 together, so the bound is about
  // 11.57.
  EXPECT_GT(f->length(), 5 + 5 * std::sqrt(2.0f) - 0.5f);  // about the polyline, a little longer
  expectVec(walker.position(), {0, 0, 0}, 0.1f);
  seconds(1);
  // One second at speed 4 is still inside the first leg, which runs 5 units along +z; that is why
  // the walker should face mostly that way.
  EXPECT_NEAR(f->distance(), 4, 0.1);
  EXPECT_GT(walker.forward().z, 0.9f);  // faces along the path
  f->stop();
  float held = f->distance();
  seconds(1);
  // Exact equality is meant: a stopped follower must not creep at all.
  EXPECT_EQ(f->distance(), held);
  f->resume();
  // Five seconds would cover 20 units and only about 8 are left, so the follower must halt at the
  // last point instead of overshooting.
  seconds(5);
  EXPECT_FALSE(f->isFollowing());
  expectVec(walker.position(), {5, 0, 10}, 1e-3f);
  auto* probe = engine.findObject("/Log")->getComponent("TimelineProbe");
  // A single mark shows that onEnd did not repeat in the seconds after arrival.
  EXPECT_EQ(engine.call(*probe, "marks")->asString(), "end,");
}

TEST(CatmullRomPathTest, PassesThroughItsPointsAndWrapsWhenClosed) {
  CatmullRomPath open({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  // Whole parameter values land on the points: four points make three segments, and i = 3 is the
  // very end.
  for (std::size_t i = 0; i <= 3; ++i) expectVec(open.evaluate(static_cast<float>(i)), open.points()[i]);
  // An open path clamps distances beyond its length to the last point.
  expectVec(open.pointAtDistance(open.length() + 10), {0, 0, 4});
  CatmullRomPath closed(open.points(), true);
  // Closing adds the segment from the last point back to the first, three plus one.
  EXPECT_EQ(closed.segmentCount(), 4);
  expectVec(closed.pointAtDistance(closed.length()), {0, 0, 0}, 1e-3f);
  // A closed path wraps instead of clamping, so one unit past the full length is the same place as
  // one unit in.
  expectVec(closed.pointAtDistance(closed.length() + 1), closed.pointAtDistance(1), 1e-3f);
  // The corners form a square of side 4, perimeter 16; the tolerance leaves room for the curve's
  // bulge.
  EXPECT_NEAR(closed.length(), 16, 2.5);  // a rounded square
}

}  // namespace
}  // namespace at::test
