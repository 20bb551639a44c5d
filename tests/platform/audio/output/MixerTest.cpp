/*
 * Feeds short hand-made clips to the mixer and checks the samples that come out, then checks the
 * synthesized clips themselves. Most mixer tests play constant clips, so an output sample directly
 * shows the gain applied to it, and use the same 1000 Hz for clip and mixer, so one frame uses up
 * one clip sample at pitch 1. Time advances only through mixing: a voice moves on, ends or wraps
 * as blocks are pulled, which lets a test place an event on an exact frame.
 */
#include "platform/audio/output/Mixer.h"
#include "platform/audio/output/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace at::sound {
namespace {

// At the default rate one sample lasts a millisecond, so 100 samples are 0.1 s.
ClipPtr constantClip(float value, int samples, int rate = 1000) {
  auto c = std::make_shared<Clip>();
  c->name = "dc";
  c->sampleRate = rate;
  c->samples.assign(static_cast<std::size_t>(samples), value);
  return c;
}

std::vector<float> mixFrames(Mixer& m, int frames) {
  // Output is interleaved stereo: frame i has its left sample at 2 * i and its right one at 2 * i
  // + 1.
  std::vector<float> out(static_cast<std::size_t>(2 * frames));
  m.mix(out.data(), frames);
  return out;
}

TEST(Mixer, EffectiveVolumeFollowsVoiceMasterIgnoreAndPause) {
  struct Case {
    const char* name;
    float volume, master;
    bool ignoreMaster, paused;
    float expected;
  };
  // Voice and master volume are each clamped to the range 0 to 1 before they are multiplied: 3.0
  // with a master of 0.5 gives 0.5, not 1.5.
  const Case cases[] = {
      {"full", 1.0f, 1.0f, false, false, 1.0f},
      {"voice times master", 0.5f, 0.4f, false, false, 0.2f},
      {"muted master", 0.8f, 0.0f, false, false, 0.0f},
      {"interface sound ignores master", 0.7f, 0.1f, true, false, 0.7f},
      {"paused", 1.0f, 1.0f, false, true, 0.0f},
      {"volume above one is clamped", 3.0f, 0.5f, false, false, 0.5f},
      {"negative volume is silent", -1.0f, 1.0f, false, false, 0.0f},
      {"master above one is clamped", 0.5f, 2.0f, false, false, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mixer m(1000);
    m.setMasterVolume(c.master);
    m.setPaused(c.paused);
    VoiceSettings s;
    s.volume = c.volume;
    s.ignoreMaster = c.ignoreMaster;
    const VoiceId id = m.play(constantClip(0.5f, 100), s);
    ASSERT_NE(id, 0u);
    EXPECT_FLOAT_EQ(m.effectiveVolume(id), c.expected);
    // What comes out of the speakers agrees with it.
    const std::vector<float> out = mixFrames(m, 10);
    // Indices 10 and 11 are the left and right samples of frame 5. The clip's value is 0.5, hence
    // half the expected volume.
    EXPECT_NEAR(out[10], 0.5f * c.expected, 1e-5f);
    EXPECT_NEAR(out[11], 0.5f * c.expected, 1e-5f);
  }
}

TEST(Mixer, VolumeChangesGlideAcrossOneBlock) {
  Mixer m(1000);
  const VoiceId id = m.play(constantClip(1.0f, 1000), {});
  // The first block settles the gain at 1, so the next one has something to glide down from.
  mixFrames(m, 8);
  m.setVolume(id, 0.0f);
  const std::vector<float> out = mixFrames(m, 8);
  // Every frame must be quieter than the one before; a sudden jump to the new volume would be
  // heard as a click.
  for (std::size_t i = 1; i < 8; ++i) EXPECT_LT(out[2 * i], out[2 * (i - 1)]) << "frame " << i;
  // Index 14 is frame 7, the last of the block: the glide has reached its target there, and the
  // next block starts from it.
  EXPECT_NEAR(out[14], 0.0f, 1e-6f);
  EXPECT_NEAR(mixFrames(m, 4)[0], 0.0f, 1e-6f);
}

TEST(Mixer, OneShotEndsLoopGoesOnAndPitchSetsTheRate) {
  Mixer m(1000);
  const VoiceId once = m.play(constantClip(0.25f, 50), {});
  VoiceSettings loop;
  loop.loop = true;
  const VoiceId looped = m.play(constantClip(0.25f, 50), loop);
  VoiceSettings fast;
  fast.pitch = 2.0f;
  const VoiceId quick = m.play(constantClip(0.25f, 50), fast);

  // At pitch 2, 25 frames use up all 50 samples. All three voices still sound in the first frame:
  // 3 * 0.25 = 0.75.
  std::vector<float> out = mixFrames(m, 25);  // the double-speed clip is used up
  EXPECT_NEAR(out[0], 0.75f, 1e-5f);
  EXPECT_FALSE(m.isPlaying(quick));
  EXPECT_TRUE(m.isPlaying(once));
  out = mixFrames(m, 40);
  // This block begins at frame 25, so index 40, its frame 20, is frame 45 overall.
  EXPECT_NEAR(out[40], 0.5f, 1e-5f);   // frame 45: the one-shot and the loop
  EXPECT_NEAR(out[60], 0.25f, 1e-5f);  // frame 55: only the loop
  EXPECT_FALSE(m.isPlaying(once));
  EXPECT_TRUE(m.isPlaying(looped));
  m.stop(looped);
  // stop takes effect at once, without another block being mixed.
  EXPECT_FALSE(m.isPlaying(looped));
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, ClipsAtAnotherRateAreResampled) {
  Mixer m(2000);
  // At the mixer's 2000 Hz, 0.1 s is 200 frames. The two blocks end at 190 and 210, just before
  // and just after the clip's end.
  const VoiceId id = m.play(constantClip(0.5f, 100, 1000), {});  // 0.1 s of sound
  mixFrames(m, 190);
  EXPECT_TRUE(m.isPlaying(id));
  mixFrames(m, 20);
  EXPECT_FALSE(m.isPlaying(id));
}

TEST(Mixer, HeldVoicesKeepTheirPlaceAndStartOffsetsSkipAhead) {
  Mixer m(1000);
  const VoiceId held = m.play(constantClip(0.5f, 100), {});
  VoiceSettings late;
  late.startAt = 0.08;  // 80 of 100 samples already played
  const VoiceId skipped = m.play(constantClip(0.5f, 100), late);
  // Ten frames bring the held voice to sample 10 and the skipped one to 90, which leaves the
  // latter ten frames to live.
  mixFrames(m, 10);
  m.setHeld(held, true);
  EXPECT_FLOAT_EQ(m.effectiveVolume(held), 0.0f);
  const std::vector<float> quiet = mixFrames(m, 30);
  EXPECT_NEAR(quiet[40], 0.0f, 1e-6f);  // the skipped voice is over, the held one silent
  EXPECT_FALSE(m.isPlaying(skipped));
  // Thirty frames passed while the voice was held, yet it is still at sample 10, or 0.01 s.
  EXPECT_NEAR(m.position(held), 0.01, 1e-9);
  m.setHeld(held, false);
  // 10 + 89 = 99, so one sample is left and the voice still counts as playing.
  mixFrames(m, 89);
  EXPECT_TRUE(m.isPlaying(held));  // 99 of its 100 samples played
  mixFrames(m, 2);
  EXPECT_FALSE(m.isPlaying(held));
}

TEST(Mixer, PanTurnsTheFarSideDown) {
  Mixer m(1000);
  VoiceSettings s;
  s.pan = 1.0f;
  m.play(constantClip(0.5f, 100), s);
  const std::vector<float> out = mixFrames(m, 4);
  // Frame 1: the left side is silent, and the right keeps the clip's 0.5 without any boost.
  EXPECT_NEAR(out[2], 0.0f, 1e-6f);
  EXPECT_NEAR(out[3], 0.5f, 1e-6f);
}

TEST(Mixer, FullMixerDropsTheQuietestOneShotForANewVoice) {
  // The second argument caps the mixer at three voices, so the fourth play has to push one out.
  Mixer m(1000, 3);
  VoiceSettings loud, quiet, looped;
  quiet.volume = 0.1f;
  looped.loop = true;
  looped.volume = 0.01f;
  const VoiceId a = m.play(constantClip(0.1f, 100), loud);
  const VoiceId b = m.play(constantClip(0.1f, 100), quiet);
  const VoiceId c = m.play(constantClip(0.1f, 100), looped);
  const VoiceId d = m.play(constantClip(0.1f, 100), loud);
  EXPECT_TRUE(m.isPlaying(a));
  // The quiet one-shot at 0.1 gives way, although the loop at 0.01 is quieter still.
  EXPECT_FALSE(m.isPlaying(b));
  EXPECT_TRUE(m.isPlaying(c));  // loops are kept over one-shots, however quiet
  EXPECT_TRUE(m.isPlaying(d));
  EXPECT_EQ(m.activeVoices(), 3);
}

TEST(Mixer, EmptyClipsAndLoudSumsAreHandled) {
  Mixer m(1000);
  // A null clip and one without samples both yield id 0, which stands for no voice.
  EXPECT_EQ(m.play(nullptr, {}), 0u);
  EXPECT_EQ(m.play(std::make_shared<Clip>(), {}), 0u);
  // Five voices of 0.9 add up to 4.5, so the mixer has to bring the sum back within -1 to 1.
  for (int i = 0; i < 5; ++i) m.play(constantClip(0.9f, 10), {});
  for (float s : mixFrames(m, 5)) EXPECT_LE(std::abs(s), 1.0f);
}

TEST(Mixer, ARepeatedClipSoundsLikeItsCopiesInARow) {
  // A ramp, so that every sample and the seam between passes are told apart.
  auto once = std::make_shared<Clip>();
  once->sampleRate = 1000;
  // Values run from 0 to 0.975 and drop back to 0 at each seam, so a sample read from the wrong
  // pass or the wrong place shows up.
  for (int i = 0; i < 40; ++i) once->samples.push_back(static_cast<float>(i) / 40.0f);
  auto repeated = std::make_shared<Clip>(*once);
  repeated->repeats = 3;
  auto copied = std::make_shared<Clip>(*once);
  for (int k = 1; k < 3; ++k)
    copied->samples.insert(copied->samples.end(), once->samples.begin(), once->samples.end());
  // frames() counts the repeats: 3 * 40 = 120, though only 40 samples are stored.
  ASSERT_EQ(repeated->frames(), copied->samples.size());
  EXPECT_DOUBLE_EQ(repeated->seconds(), copied->seconds());

  struct Case {
    const char* name;
    bool loop;
    float pitch;
    double startAt;
  };
  // At 1000 Hz a start of 0.095 s is sample 95, which is sample 15 of the third pass. A start of
  // 0.13 s is sample 130, which wraps past the 120 to sample 10.
  const Case cases[] = {
      {"one-shot ends after the last pass", false, 1.0f, 0.0},
      {"loop wraps after the last pass", true, 1.0f, 0.0},
      {"odd rate reads across the seams", true, 0.7f, 0.0},
      {"a late start lands in a later pass", false, 1.3f, 0.095},
      {"a loop's start beyond the pass wraps", true, 1.0f, 0.13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceSettings s;
    s.loop = c.loop;
    s.pitch = c.pitch;
    s.startAt = c.startAt;
    Mixer a(1000), b(1000);
    const VoiceId va = a.play(repeated, s), vb = b.play(copied, s);
    // Six blocks of 37 make 222 frames, enough for the loops to wrap after sample 120 even at
    // pitch 0.7. 37 does not divide the 40 of a pass, so block edges and seams fall in different
    // places.
    for (int block = 0; block < 6; ++block) {
      // Compared exactly, with no tolerance: repeating a clip must give the very same floats as
      // storing the copies.
      EXPECT_EQ(mixFrames(a, 37), mixFrames(b, 37)) << "block " << block;
      EXPECT_EQ(a.isPlaying(va), b.isPlaying(vb)) << "block " << block;
    }
  }
}

TEST(Synth, EveryClipIsAudibleBoundedAndRepeatable) {
  ClipLibrary lib(22050);
  for (std::string_view name : clipNames()) {
    SCOPED_TRACE(std::string(name));
    const ClipPtr c = lib.get(name);
    ASSERT_TRUE(c);
    ASSERT_GT(c->samples.size(), 100u);
    EXPECT_EQ(c->sampleRate, 22050);
    float peak = 0;
    for (float s : c->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
    // This compares pointers, so the library must hand out the same clip again. The next line
    // synthesizes it afresh and compares the samples, which fails if a clip depends on anything
    // that changes between calls.
    EXPECT_EQ(lib.get(name), c);  // made once
    EXPECT_EQ(synthesizeClip(name, 22050)->samples, c->samples);
  }
  EXPECT_EQ(lib.get("kazoo"), nullptr);
  EXPECT_EQ(synthesizeClip("", 22050), nullptr);
}

// A loop must not click where it wraps: the step from its last sample to its
// first is no bigger than the steps inside it.
TEST(Synth, LoopsWrapWithoutASeam) {
  for (std::string_view name : clipNames()) {
    if (!isLoopClip(name)) continue;
    SCOPED_TRACE(std::string(name));
    const ClipPtr c = synthesizeClip(name, 22050);
    const auto& s = c->samples;
    float biggest = 0;
    // The largest step between neighbours is the yardstick, so a naturally rough clip may also
    // have a larger step at its wrap.
    for (std::size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), biggest * 1.01f);
  }
}

TEST(Synth, EnginePitchRisesWithSpeed) {
  // Pitch runs from 0.8 at rest to 2.0 at full speed. It goes by the size of the speed, not its
  // sign, and stays at 2.0 for anything beyond 1, as with 7.
  EXPECT_FLOAT_EQ(enginePitch(0.0f), 0.8f);
  EXPECT_FLOAT_EQ(enginePitch(1.0f), 2.0f);
  EXPECT_FLOAT_EQ(enginePitch(-0.5f), enginePitch(0.5f));  // reversing sounds the same
  EXPECT_FLOAT_EQ(enginePitch(7.0f), 2.0f);
  EXPECT_LT(enginePitch(0.3f), enginePitch(0.6f));
}

}  // namespace
}  // namespace at::sound
