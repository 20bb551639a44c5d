// The frame-rate readout, the chase-view button, the canvas link and the
// music that survives scene loads.
#include <gtest/gtest.h>

#include "effects/ScreenUtilities.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Graphic.h"
#include "support/EngineTest.h"

namespace {

// Covers four small screen helpers, each on its own object in a fresh engine. The readout is
// driven by frames of chosen length, so the expected rate is one divided by that length. The
// others need a frame before their links are checked: the button then holds the tagged camera, and
// the canvas and music objects are reachable through static instances. The music test adds a
// second copy in another scene and expects the first to remain.
class ScreenUtilities : public at::test::EngineTest {};

TEST_F(ScreenUtilities, HudFpsRefreshesOncePerPeriodOfRealTimeAlsoWhenPaused) {
  auto& label = engine.createObject("Fps").addComponent<at::Text>();
  auto& fps = label.gameObject().addComponent<at::HUDFPS>();
  fps._fpsText.reset(&label);
  fps._hudRefreshRate = 0.5f;
  // Stops game time, so a readout that timed its refresh by it would never move on from its first
  // value.
  engine.setTimeScale(0);
  std::vector<std::string> shown;
  for (int i = 0; i < 20; ++i) {  // 20 frames of 1/20 s: one second of real time
    engine.frame(0.05);
    if (shown.empty() || shown.back() != label.text) shown.push_back(label.text);
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "FPS: 20");
  // Refreshed at 0, 0.5 and 1 s of real time; a faster frame rate in between shows only then.
  engine.frame(0.01);
  EXPECT_EQ(label.text, "FPS: 20");
  // Sixty frames of 0.01 s are 0.6 s, longer than one refresh period, so the loop ends on the new
  // text or lets the check below fail instead of running forever.
  for (int i = 0; i < 60 && label.text == "FPS: 20"; ++i) engine.frame(0.01);
  EXPECT_EQ(label.text, "FPS: 100");
  // _timer holds the real time of the next refresh, one 0.5 s period after the frame that just
  // changed the text; the tolerance is a little over one 0.01 s frame.
  EXPECT_NEAR(fps._timer - engine.time().realtime, 0.5, 0.011);
}

TEST_F(ScreenUtilities, CheckingButtonSetsTheTaggedFollowCamerasChaseView) {
  auto& follow = engine.createObject("DrivingCamera");
  follow.setTag(at::CheckingButtonScript::kFollowCameraTag);
  auto& camera = follow.addComponent<at::DrivingCamera>();
  // An untagged camera as a decoy: the button has to choose by tag, not take whichever
  // DrivingCamera it finds.
  engine.createObject("Other").addComponent<at::DrivingCamera>();
  auto& button = engine.createObject("CloseView").addComponent<at::CheckingButtonScript>();
  button.tpsDistance = 4;
  button.tpsHieght = 1.5f;
  button.tpsPitchAngle = 12;
  frames(1);
  EXPECT_EQ(button.drivingCamera.get(), &camera);
  button.ChangeCamera();
  EXPECT_FLOAT_EQ(camera.TPSDistance, 4);
  EXPECT_FLOAT_EQ(camera.TPSHeight, 1.5f);
  EXPECT_FLOAT_EQ(camera.TPSPitchAngle, 12);
}

TEST_F(ScreenUtilities, CanvasInputsIsTheInstanceOnceStarted) {
  auto& inputs = engine.createObject("Canvas").addComponent<at::CanvasInputs>();
  frames(1);
  EXPECT_EQ(at::CanvasInputs::_instance.get(), &inputs);
}

TEST_F(ScreenUtilities, TheFirstMusicSurvivesAndALaterCopyIsDestroyed) {
  auto& first = engine.createObject("Music");
  auto& music = first.addComponent<at::AudioSource>();
  first.addComponent<at::MusicSoundController>();
  // The first object must claim the instance before the second exists, because the order of
  // arrival decides which one survives.
  frames(1);
  EXPECT_EQ(at::MusicSoundController::_instanceMusiccontroller.get(), &first);
  EXPECT_TRUE(music.ignoreListenerVolume());

  // The next scene brings its own copy of the music object.
  engine.createScene("next");
  auto& second = engine.createObject("Music");
  auto& secondMusic = second.addComponent<at::AudioSource>();
  secondMusic.setClip(at::AudioClip("music_game"));
  // The copy is already playing when its controller is added, as music that starts with its scene
  // would be.
  secondMusic.play();
  second.addComponent<at::MusicSoundController>();
  frames(2);
  EXPECT_EQ(at::MusicSoundController::_instanceMusiccontroller.get(), &first);
  // Both objects share this path, so finding the first one here shows that the copy no longer
  // answers to it.
  EXPECT_EQ(engine.findObject("/Music"), &first);
  EXPECT_TRUE(first.scene() == &engine.persistentScene());
}

}  // namespace
