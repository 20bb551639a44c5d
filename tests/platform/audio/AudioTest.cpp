// Audio sources: effective volume under the master volume, one-shots ending
// on unscaled time, sources loaded from a scene file.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/content/ContentLibrary.h"
#include "support/Frames.h"

#include <unistd.h>

#include <fstream>

namespace {

using testsupport::kFrame;

using testsupport::seconds;

struct AudioFixture : ::testing::Test {
  // Must stay declared before source, whose initializer creates an object in this engine.
  at::Engine engine;
  at::AudioSource& source = engine.createObject("Speaker").addComponent<at::AudioSource>();
};

TEST_F(AudioFixture, EffectiveVolumeIsSourceTimesMasterUnlessIgnored) {
  // Each row gives volume times master, for example 0.5 * 0.4 = 0.2. Ignoring the listener drops
  // the master factor, and mute gives 0 whatever the rest.
  struct Case {
    float volume, master;
    bool ignore, mute;
    float expected;
  } cases[] = {
      {1.0f, 1.0f, false, false, 1.0f}, {0.5f, 0.4f, false, false, 0.2f}, {0.8f, 0.0f, false, false, 0.0f},
      {0.8f, 0.0f, true, false, 0.8f},  {0.6f, 0.3f, true, false, 0.6f},  {1.0f, 1.0f, false, true, 0.0f},
      {1.0f, 1.7f, false, false, 1.0f},  // master is clamped to 1
  };
  source.setClip("music_game");
  // Looping keeps the one voice alive through all the rows. No frame runs between the setters and
  // the reads, so every change has to show at once.
  source.setLoop(true);
  source.play();
  for (const auto& c : cases) {
    source.setVolume(c.volume);
    source.setIgnoreListenerVolume(c.ignore);
    source.setMute(c.mute);
    at::AudioListener::setVolume(c.master);
    auto voices = at::Audio::current().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(voices[0].volume, c.expected) << c.volume << " x " << c.master << " ignore " << c.ignore;
    EXPECT_FLOAT_EQ(source.effectiveVolume(), c.expected);
    EXPECT_EQ(voices[0].clip, "music_game");
    EXPECT_TRUE(voices[0].loop);
  }

  // A one-shot is scaled by its own factor on top of the source volume.
  source.setMute(false);
  source.setIgnoreListenerVolume(false);
  source.setVolume(0.5f);
  at::AudioListener::setVolume(0.5f);
  source.playOneShot("horn", 0.5f);
  auto horns = at::Audio::current().voicesOf("horn");
  ASSERT_EQ(horns.size(), 1u);
  // Source volume, one-shot factor and master multiply: 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(horns[0].volume, 0.125f);
  EXPECT_TRUE(horns[0].oneShot);
  EXPECT_FALSE(horns[0].loop);
  // The one-shot is a voice of its own beside the music and does not replace it.
  EXPECT_NE(horns[0].id, at::Audio::current().voicesOf("music_game")[0].id);

  // The listener's pause silences everything, the ignoring music included.
  source.setIgnoreListenerVolume(true);
  at::AudioListener::setPause(true);
  // Paused voices stay in the list; they only report zero volume and the paused flag.
  for (auto& v : at::Audio::current().voices()) {
    EXPECT_EQ(v.volume, 0.0f) << v.clip;
    EXPECT_TRUE(v.paused);
  }
}

TEST_F(AudioFixture, OneShotsAndClipsEndAfterTheirLengthOnUnscaledTime) {
  // Gives the clip a known length of 0.5 s, on which all the waits in this test are based.
  at::clips::setLength("test_beep", 0.5);
  engine.setTimeScale(0);  // a paused game still plays its sounds
  source.playOneShot("test_beep");
  // The two waits bracket the end: 0.45 s is just short of the clip's 0.5 s, and 0.1 s more takes
  // it to 0.55.
  seconds(engine, 0.45);
  EXPECT_TRUE(source.isSounding());
  EXPECT_FALSE(source.isPlaying()) << "one-shots are not the main clip";
  seconds(engine, 0.1);
  EXPECT_FALSE(source.isSounding());
  EXPECT_TRUE(at::Audio::current().voices().empty());

  // Pitch 2 plays it in half the time; a looping main clip goes on.
  source.setPitch(2);
  source.setClip("test_beep");
  source.play();
  // At pitch 2 the clip lasts 0.25 s, so it still plays after 0.2 s and is over after 0.3.
  seconds(engine, 0.2);
  EXPECT_TRUE(source.isPlaying());
  seconds(engine, 0.1);
  EXPECT_FALSE(source.isPlaying());
  source.setLoop(true);
  source.play();
  seconds(engine, 2.0);
  EXPECT_TRUE(source.isPlaying());
  // Two seconds at pitch 2 run through 4 s of clip, or eight passes. The time stays below one clip
  // length because it is the position within the current pass.
  EXPECT_LT(source.time(), 0.5);

  // The listener's pause holds playback where it is.
  source.setLoop(false);
  source.play();
  seconds(engine, 0.1);
  at::AudioListener::setPause(true);
  // Far longer than the 0.15 s still to play, so the clip would have ended if the pause did not
  // hold it. The later 0.2 s then finishes it.
  seconds(engine, 1.0);
  EXPECT_TRUE(source.isPlaying());
  at::AudioListener::setPause(false);
  seconds(engine, 0.2);
  EXPECT_FALSE(source.isPlaying());

  // Stop and deactivation end every voice.
  source.play();
  source.playOneShot("test_beep");
  // Both the main clip and the one-shot are running here, so one deactivation has to end two
  // voices.
  source.gameObject().setActive(false);
  EXPECT_FALSE(source.isSounding());
  EXPECT_TRUE(at::Audio::current().voices().empty());
}

TEST(Audio, SourcesFromASceneFileAndPlayOnAwake) {
  at::Engine engine;
  // The process id keeps test processes that run at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("looks_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "buildlist.json") << R"({"scenes": []})"; }
  auto library = std::make_shared<at::ContentLibrary>(dir);
  std::string error;
  auto built = library->buildFromText(R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_menu", "loop": true,
        "volume": 0.7, "ignoreListenerVolume": true}]},
      {"name": "Click", "components": [{"type": "AudioSource", "clip": "", "playOnAwake": true}]}]})",
                                      "audio.json", error);
  ASSERT_TRUE(built) << error;
  // Building only turns the text into objects; attaching them to the engine's scene is what starts
  // the sounds. No frame has to run first.
  engine.attach(std::move(*built), &engine.createScene("t"));
  at::AudioListener::setVolume(0);
  auto voices = at::Audio::current().voices();
  // The music starts although its text does not mention playOnAwake, while Click asks for it but
  // has no clip.
  ASSERT_EQ(voices.size(), 1u) << "a source without a clip plays nothing";
  EXPECT_EQ(voices[0].clip, "music_menu");
  // The master is 0, so the full 0.7 can only come from ignoreListenerVolume being read from the
  // text.
  EXPECT_FLOAT_EQ(voices[0].volume, 0.7f);

  // A number where the clip name belongs fails the whole build, and the error names the field.
  auto bad = library->buildFromText(
      R"({"objects": [{"name": "M", "components": [{"type": "AudioSource", "clip": 3}]}]})", "bad.json",
      error);
  EXPECT_FALSE(bad);
  EXPECT_NE(error.find("clip"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
