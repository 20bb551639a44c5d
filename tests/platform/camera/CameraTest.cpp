/*
 * Drives camera objects through whole engine frames and checks where the real camera ends up. The
 * fixture builds one tagged camera with a brain on it; tests then add virtual cameras, change
 * their priorities or poses, step the engine and read the camera back. Changes to virtual cameras
 * show only once a frame has run, so frames are stepped before poses are compared. Timing checks
 * count frames of 1/60 s, which makes the exact number of steps between a change and its check
 * part of the test.
 */
#include <gtest/gtest.h>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "support/EngineTest.h"

namespace at::test {
namespace {

class CameraTest : public EngineTest {
 protected:
  // Camera and brain sit on the same object, so the pose the brain writes is the one cameraPos()
  // reads. Both pointers are borrowed from the engine's object and hold only while that object
  // lives.
  CameraTest() {
    auto& cam = engine.createObject("Main Camera");
    cam.setTag("MainCamera");
    camera = &cam.addComponent<Camera>();
    brain = &cam.addComponent<CameraBrain>();
  }
  // The object is placed before the component is added, and priority and lens are filled in before
  // the next frame, so the brain's first look finds the finished setup. Call order matters to
  // tests with equal priorities, because ties go to the latest activated.
  VirtualCamera& vcam(const char* name, Vec3 pos, int priority, float fov = 60) {
    auto& go = engine.createObject(name);
    go.transform().setPosition(pos);
    auto& v = go.addComponent<VirtualCamera>();
    v.priority = priority;
    v.lens.fieldOfView = fov;
    return v;
  }
  Vec3 cameraPos() const { return camera->transform().position(); }
  Camera* camera;
  CameraBrain* brain;
};

TEST_F(CameraTest, BrainShowsTheHighestPriorityAndTiesGoToTheLatestActivated) {
  brain->defaultBlendStyle = CameraBlendStyle::Cut;
  auto& follow = vcam("Follow", {0, 2, -5}, 10);
  auto& crane = vcam("Crane", {20, 10, 0}, 0, 40);
  frames(1);
  expectVec(cameraPos(), {0, 2, -5});
  crane.priority = 100;  // the crane is operated
  frames(1);
  expectVec(cameraPos(), {20, 10, 0});
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
  EXPECT_TRUE(crane.isLive());
  EXPECT_FALSE(follow.isLive());
  crane.priority = 0;
  frames(1);
  expectVec(cameraPos(), {0, 2, -5});
  // Equal priority: the one activated last wins.
  auto& other = vcam("Other", {5, 5, 5}, 10);
  frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), &other);
  // Deactivating the object and, below, disabling just the component both take a virtual camera
  // out of the choice. Crane wins at the end with priority 0 because no other candidate is left.
  other.gameObject().setActive(false);
  frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), &follow);
  follow.setEnabled(false);
  frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), &crane);
}

TEST_F(CameraTest, BlendStyles) {
  struct Case {
    CameraBlendStyle style;
    float atHalf;  // blend weight halfway through
  } cases[] = {
      {CameraBlendStyle::Cut, 1},         {CameraBlendStyle::EaseIn, 0.25f},
      {CameraBlendStyle::EaseOut, 0.75f}, {CameraBlendStyle::EaseInOut, 0.5f},
      {CameraBlendStyle::Linear, 0.5f},
  };
  for (const auto& c : cases) {
    // A fresh engine for each style keeps the blend state of one case out of the next. The
    // fixture's own engine is not stepped here.
    Engine e;
    auto& camObj = e.createObject("Cam");
    auto& cam = camObj.addComponent<Camera>();
    auto& b = camObj.addComponent<CameraBrain>();
    b.defaultBlendStyle = c.style;
    b.defaultBlendTime = 1;
    auto& a = e.createObject("A");
    a.addComponent<VirtualCamera>().lens.fieldOfView = 60;
    auto& target = e.createObject("B");
    target.transform().setPosition({10, 0, 0});
    auto& vb = target.addComponent<VirtualCamera>();
    // Priority 0 keeps B below A's default priority. At equal priority B would win as the later
    // one, and the check for x = 0 would fail.
    vb.priority = 0;
    vb.lens.fieldOfView = 100;
    e.frame(kFrame);
    EXPECT_FLOAT_EQ(camObj.transform().position().x, 0);
    vb.priority = 20;
    e.frame(kFrame);  // the switch frame
    // The switch frame itself adds no blend time, so 30 more frames are 0.5 s of the 1 s blend.
    // EaseIn then has weight 0.25, which gives x = 2.5 and a field of view of 60 + 40 * 0.25 = 70.
    for (int i = 0; i < 30; ++i) e.frame(kFrame);
    EXPECT_NEAR(camObj.transform().position().x, 10 * c.atHalf, 1e-3) << static_cast<int>(c.style);
    EXPECT_NEAR(cam.fieldOfView, 60 + 40 * c.atHalf, 1e-2);
    EXPECT_EQ(b.isBlending(), c.style != CameraBlendStyle::Cut);
    for (int i = 0; i < 30; ++i) e.frame(kFrame);
    EXPECT_FLOAT_EQ(camObj.transform().position().x, 10);  // reaches the target at the blend time
    EXPECT_FALSE(b.isBlending());
  }
}

TEST_F(CameraTest, BlendFollowsAMovingOutgoingCameraAndStandsStillAtTimeScaleZero) {
  brain->defaultBlendStyle = CameraBlendStyle::Linear;
  brain->defaultBlendTime = 1;
  auto& chase = vcam("Chase", {0, 0, 0}, 10);
  auto& cut = vcam("Cutscene", {0, 10, 0}, 0);
  frames(1);
  cut.priority = 50;
  frames(1);
  seconds(0.5);
  chase.transform().setPosition({4, 0, 0});
  frames(1);
  // 30 frames plus one have passed since the switch, so the outgoing camera still weighs 29/60 and
  // x is about 1.93. A blend from a pose stored at the switch would give 0 here.
  EXPECT_NEAR(cameraPos().x, 4 * (1 - 31.0f / 60), 1e-2);  // weight towards the outgoing camera still counts
  engine.setTimeScale(0);
  Vec3 held = cameraPos();
  frames(30);
  expectVec(cameraPos(), held);
  engine.setTimeScale(1);
  seconds(1);
  expectVec(cameraPos(), {0, 10, 0});
}

TEST_F(CameraTest, FollowAndLookAtTargets) {
  auto& truck = engine.createObject("Truck");
  truck.transform().setPosition({10, 0, 0});
  auto& v = vcam("Follow", {0, 0, 0}, 10);
  v.follow = &truck;
  v.lookAt = &truck;
  v.followOffset = {0, 3, -6};
  frames(1);
  // The truck is not rotated, so the offset simply adds to its position: (10, 0, 0) + (0, 3, -6).
  expectVec(cameraPos(), {10, 3, -6});
  Vec3 toTruck = glm::normalize(Vec3(10, 0, 0) - cameraPos());
  expectVec(camera->transform().forward(), toTruck, 1e-4f);
}

TEST_F(CameraTest, ViewportProjectionRoundTrip) {
  camera->transform().setPosition({1, 2, 3});
  camera->transform().setEulerAngles({10, 30, 0});
  // The third viewport component is the distance along the camera's forward axis, which is why a
  // point 5 units straight ahead comes back as (0.5, 0.5, 5) below.
  Vec3 world = camera->viewportToWorldPoint({0.25f, 0.75f, 12});
  expectVec(camera->worldToViewportPoint(world), {0.25f, 0.75f, 12}, 1e-3f);
  Vec3 centre =
      camera->worldToViewportPoint(camera->transform().position() + camera->transform().forward() * 5.0f);
  expectVec(centre, {0.5f, 0.5f, 5}, 1e-4f);
  CameraRay ray = camera->viewportPointToRay({0.5f, 0.5f});
  expectVec(ray.direction, camera->transform().forward(), 1e-4f);
  EXPECT_EQ(Camera::main(), camera);
}

TEST_F(CameraTest, FeedbackShakeOffsetsTheCameraAndDecaysAndHapticIsCounted) {
  // A static camera without virtual cameras, shaken by the level's impulse.
  brain->setEnabled(false);
  camera->transform().setPosition({0, 5, 0});
  auto& fxObj = engine.createObject("Impulse");
  auto& fx = fxObj.addComponent<FeedbackPlayer>();
  Feedback shake;
  shake.type = FeedbackType::CameraShake;
  shake.duration = 0.5f;
  shake.strength = 0.4f;
  Feedback haptic;
  haptic.type = FeedbackType::Haptic;
  haptic.delay = 0.2f;
  haptic.strength = 0.8f;
  fx.feedbacks = {shake, haptic};
  frames(1);
  fx.play();
  float largest = 0;
  // 20 frames are about 0.33 s: past the 0.2 s delay of the haptic, but still inside the 0.5 s
  // shake.
  for (int i = 0; i < 20; ++i) {
    frames(1);
    largest = std::max(largest, glm::length(cameraPos() - Vec3(0, 5, 0)));
  }
  EXPECT_GT(largest, 0.05f);
  // The limit is the length of an offset with the full strength on all three axes, 0.4 * 1.732 =
  // 0.693, plus a little for rounding.
  EXPECT_LE(largest, 0.4f * std::sqrt(3.0f) + 1e-3f);
  EXPECT_EQ(Haptics::of(engine).pulseCount(), 1);
  EXPECT_FLOAT_EQ(Haptics::of(engine).lastIntensity(), 0.8f);
  seconds(0.5);
  expectVec(cameraPos(), {0, 5, 0});
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(CameraTest, ShakeRidesOnTopOfTheBrainAndOnAGivenTransform) {
  brain->defaultBlendStyle = CameraBlendStyle::Cut;
  vcam("Follow", {0, 2, -5}, 10);
  auto& pivot = engine.createObject("Pivot");
  pivot.transform().setLocalPosition({1, 1, 1});
  auto& sys = CameraSystem::current();
  sys.shake(nullptr, ShakeSpec{0.5f, 0.3f, 0, 25, false});
  sys.shake(&pivot, ShakeSpec{0.5f, 0.3f, 0, 25, false});
  bool moved = false, pivotMoved = false;
  for (int i = 0; i < 20; ++i) {
    frames(1);
    // The results are gathered over all the frames, because a shake may pass close to its rest
    // position in any single one.
    moved |= glm::length(cameraPos() - Vec3(0, 2, -5)) > 0.01f;
    pivotMoved |= glm::length(pivot.transform().localPosition() - Vec3(1)) > 0.01f;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(pivotMoved);
  seconds(0.5);
  expectVec(cameraPos(), {0, 2, -5});
  // No brain rewrites the pivot, so it returns to its start only if the shake takes its own offset
  // away again.
  expectVec(pivot.transform().localPosition(), {1, 1, 1});
}

}  // namespace
}  // namespace at::test
