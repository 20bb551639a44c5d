/*
 * Plays tweens in combination: first sequences built in code, then TweenAnimation components read
 * from scene JSON and started by id, by autoPlay or by a completion event. The tests step the
 * engine by frames or seconds and compare transforms and fields with values worked out from the
 * durations. Linear easing is set where a value is checked partway, so that it can be computed by
 * hand. The last test goes through the field registry and reaches the component FakeImage by name
 * alone.
 */
#include <gtest/gtest.h>

#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineTest.h"

namespace at::test {
namespace {

class SequenceTest : public EngineTest {};

TEST_F(SequenceTest, AppendIntervalJoinInsertAndCallbacks) {
  auto& go = engine.createObject("Box");
  Transform& t = go.transform();
  std::vector<std::string> calls;
  auto s = tween::sequence();
  // Timeline: interval 0 to 0.5, first move and joined scale 0.5 to 1.0, "after move" at 1.0,
  // second move 1.0 to 1.5. "quarter" is placed at 0.25 and moves nothing else along. setEase
  // gives back a reference, so shared_from_this turns it into the pointer that append and join
  // take.
  s->appendInterval(0.5f)
      .append(tween::localMove(t, {10, 0, 0}, 0.5f)->setEase(Ease::Linear).shared_from_this())
      .join(tween::scale(t, 2.0f, 0.5f)->setEase(Ease::Linear).shared_from_this())
      .appendCallback([&] { calls.push_back("after move"); })
      .insertCallback(0.25f, [&] { calls.push_back("quarter"); })
      .append(tween::localMove(t, {10, 5, 0}, 0.5f)->setEase(Ease::Linear).shared_from_this());
  s->onComplete([&] { calls.push_back("done"); });
  EXPECT_FLOAT_EQ(s->duration(), 1.5f);

  seconds(0.5);  // the interval: nothing moved yet
  expectVec(t.localPosition(), {0, 0, 0});
  EXPECT_EQ(calls, std::vector<std::string>{"quarter"});
  // Now at 0.75, halfway through the first move and the scale: x is 5 of 10, and the scale is 1.5
  // on its way from 1 to 2.
  seconds(0.25);
  expectVec(t.localPosition(), {5, 0, 0}, 1e-3f);
  expectVec(t.localScale(), {1.5f, 1.5f, 1.5f}, 1e-3f);
  // Now at 1.25. The second move takes its start when its turn comes, at {10, 0, 0}; had it been
  // taken when the sequence was built, x would be 5 here and not 10.
  seconds(0.5);
  expectVec(t.localPosition(), {10, 2.5f, 0}, 1e-3f);
  expectVec(t.localScale(), {2, 2, 2}, 1e-3f);
  seconds(0.25);
  expectVec(t.localPosition(), {10, 5, 0}, 1e-3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"quarter", "after move", "done"}));
  // The nested tweens left the manager; only the sequence was ever standalone.
  EXPECT_EQ(TweenManager::current().activeCount(), 0u);
}

TEST_F(SequenceTest, RestartingALoopedSequenceReplaysFromTheFirstStartValue) {
  float v = 0;
  auto s = tween::sequence();
  s->append(tween::to<float>([&] { return v; }, [&](const float& x) { v = x; }, 4.0f, 0.5f)
                ->setEase(Ease::Linear)
                .shared_from_this());
  s->setLoops(2, LoopType::Restart);
  // This is 0.25 into the second loop, so v is halfway from 0 to 4. Had the second loop read its
  // start value afresh, it would run from 4 to 4 and v would be 4.
  seconds(0.75);
  EXPECT_NEAR(v, 2, 1e-3);
  seconds(0.25);
  EXPECT_FLOAT_EQ(v, 4);
}

TEST_F(SequenceTest, ShakeScaleWobblesAndDecaysToTheOriginalScale) {
  auto& go = engine.createObject("Warning");
  go.transform().setLocalScale({2, 2, 2});
  auto s = tween::sequence();
  s->appendInterval(2).append(tween::shakeScale(go.transform(), 2, 1.0f, 10, 45, true));
  seconds(2);
  expectVec(go.transform().localScale(), {2, 2, 2});
  float largest = 0, late = 0;
  // The 120 frames cover the 2 seconds of the shake. `late` looks at the last 20 of them, a third
  // of a second, where the swing must be under a quarter of the largest.
  for (int i = 0; i < 120; ++i) {
    frames(1);
    float d = glm::length(go.transform().localScale() - Vec3(2));
    largest = std::max(largest, d);
    if (i >= 100) late = std::max(late, d);
  }
  EXPECT_GT(largest, 0.3f);
  EXPECT_LT(late, largest * 0.25f);  // fades out
  expectVec(go.transform().localScale(), {2, 2, 2});
  EXPECT_FALSE(s->isActive());
}

TEST_F(SequenceTest, PunchReturnsToRest) {
  auto& go = engine.createObject("Button");
  // The returned tween is not kept, and it runs all the same. The 3 + 27 frames below make up its
  // 0.5 seconds.
  tween::punchScale(go.transform(), {0.3f, 0.3f, 0.3f}, 0.5f);
  frames(3);  // a fifth of the first swing
  EXPECT_GT(go.transform().localScale().x, 1.05f);
  frames(27);
  expectVec(go.transform().localScale(), {1, 1, 1});
}

// Tween animations configured in a scene file, played by id.
class TweenAnimationTest : public EngineTest {};

TEST_F(TweenAnimationTest, PlayAndRestartByIdOnChildren) {
  GameObject* root = build(R"({ "objects": [ { "name": "Banner", "children": [
      { "name": "Panel", "components": [
          { "type": "TweenAnimation", "id": "psf11", "animationType": "LocalMove", "endValue": [0, 100, 0],
            "duration": 0.5, "ease": "Linear", "autoPlay": false },
          { "type": "TweenAnimation", "id": "psf22", "animationType": "Scale", "endValue": [0, 0, 0],
            "duration": 0.5, "autoPlay": false } ] },
      { "name": "Icon", "active": false, "components": [
          { "type": "TweenAnimation", "id": "psf11", "animationType": "LocalRotate", "endValue": [0, 90, 0],
            "duration": 0.5, "autoPlay": false } ] } ] } ] })");
  ASSERT_TRUE(root);
  Transform& panel = *root->transform().find("Panel");
  Transform& icon = *root->transform().find("Icon");
  frames(2);
  expectVec(panel.localPosition(), {0, 0, 0});  // autoPlay off
  // The result counts the animations started: the move on Panel and the rotation on Icon share
  // this id.
  EXPECT_EQ(playById(*root, "psf11"), 2);
  seconds(0.25);
  expectVec(panel.localPosition(), {0, 50, 0}, 0.5f);
  seconds(0.25);
  expectVec(panel.localPosition(), {0, 100, 0});
  expectVec(icon.localEulerAngles(), {0, 90, 0}, 1e-2f);  // inactive children count too
  expectVec(panel.localScale(), {1, 1, 1});               // the other id did not play
  // Restart plays again from the start value first captured.
  EXPECT_EQ(restartById(*root, "psf11"), 2);
  // One frame is a thirtieth of the 0.5 seconds, so y is about 3.3. A restart that took the
  // present position as its start would stay at 100.
  frames(1);
  EXPECT_LT(panel.localPosition().y, 10);
  EXPECT_EQ(restartById(*root, "nothing"), 0);
}

TEST_F(TweenAnimationTest, PauseRewindAndCompleteEvent) {
  GameObject* root = build(R"({ "objects": [ { "name": "Wing", "components": [
      { "type": "TweenAnimation", "id": "unfold", "animationType": "LocalRotate", "endValue": [0, 0, 80],
        "duration": 1, "ease": "Linear",
        "onComplete": [ { "target": "/Wing", "component": "TweenAnimation", "op": "playById", "arg": "pulse" } ] },
      { "type": "TweenAnimation", "id": "pulse", "animationType": "PunchScale", "endValue": [0.2, 0.2, 0.2],
        "duration": 0.5, "autoPlay": false } ] } ] })");
  ASSERT_TRUE(root);
  auto anims = root->getComponents<TweenAnimation>();
  // The components come in scene order: anims[0] is "unfold" and anims[1] is "pulse".
  ASSERT_EQ(anims.size(), 2u);
  frames(1);  // created at start: counting begins with the next frame
  seconds(0.5);
  anims[0]->pause();
  // Half of the 1 second turn to 80 degrees, so about 40. The value is kept to show that the next
  // half second changes nothing.
  float z = root->transform().localEulerAngles().z;
  EXPECT_NEAR(z, 40, 1);
  seconds(0.5);
  EXPECT_NEAR(root->transform().localEulerAngles().z, z, 1e-3);
  anims[0]->rewind();
  // wrapAngle is needed because an angle just below zero may read as nearly 360.
  EXPECT_NEAR(wrapAngle(root->transform().localEulerAngles().z), 0, 1e-3);
  anims[0]->play();
  seconds(1);
  EXPECT_NEAR(root->transform().localEulerAngles().z, 80, 1e-2);
  // "pulse" lasts 0.5 seconds and began as "unfold" ended, so it is still under way.
  EXPECT_TRUE(anims[1]->isPlaying());  // started by the completion event
}

TEST_F(TweenAnimationTest, FillAmountFadeAndFloatThroughRegisteredFields) {
  GameObject* root = build(R"({ "objects": [ { "name": "Bar", "components": [
      { "type": "FakeImage" },
      { "type": "TweenAnimation", "animationType": "FillAmount", "endFloat": 1, "duration": 0.5 },
      { "type": "TweenAnimation", "animationType": "Fade", "endFloat": 0, "duration": 0.5 },
      { "type": "TweenAnimation", "animationType": "Float", "property": "FakeImage.intensity", "endFloat": 3,
        "duration": 0.5 },
      { "type": "TweenAnimation", "id": "broken", "animationType": "Float", "property": "FakeImage.nothing",
        "duration": 0.5 } ] } ] })");
  ASSERT_TRUE(root);
  // In place before the first frame, because the animations start there and the broken one reports
  // its error then. The others must still run.
  LogCapture log;
  frames(1);
  seconds(0.5);
  const Component* img = root->getComponent("FakeImage");
  ASSERT_TRUE(img);
  // Reads a field through the type registry, since this file does not see the class FakeImage. The
  // const_cast satisfies Target, which takes a non-const pointer; nothing is written through it.
  auto field = [&](const char* name) {
    return img->typeInfo()->findField(name)->get(Target{const_cast<Component*>(img)});
  };
  // Each end value differs from the one FakeImage starts with (fill 0, alpha 1, intensity 1), so
  // an animation that never ran would fail here. No autoPlay is given, which shows that it is on
  // by default.
  EXPECT_FLOAT_EQ(static_cast<float>(field("fillAmount").asFloat()), 1);
  EXPECT_FLOAT_EQ(field("color").asColor().a, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(field("intensity").asFloat()), 3);
  EXPECT_TRUE(log.containsError("FakeImage has no number field \"nothing\""));
}

}  // namespace
}  // namespace at::test
