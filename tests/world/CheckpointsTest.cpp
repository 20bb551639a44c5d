// Checkpoints and route arrows: the ordered sequence, the child chain, the
// per-level arrow groups, the last-checkpoint hook and the scrolling arrows.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/looks/Renderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenAnimation.h"
#include "shared/SavedKeys.h"
#include "support/SwitchingScene.h"
#include "world/ArrowOffsetChanger.h"
#include "world/CheckPointSystem.h"
#include "world/CheckpointChain.h"
#include "world/CheckpointEffect.h"
#include "world/Checkpoints.h"

namespace at::test {
namespace {

// Builders shared by the checkpoint tests: gates to drive through, bodies that drive, and the pass
// itself. Passers wait at z -50, well clear of the gates, which stand at z 0 and beyond, so
// nothing touches a gate until through() moves a body into it.
class Route : public SwitchingTest {
 protected:
  // An effect that plays only when asked.
  static ParticleEffect& effect(GameObject& on) {
    auto& e = on.addComponent<ParticleEffect>();
    e.playOnAwake = false;
    e.stopAndClear();
    return e;
  }
  // A trigger volume on the road.
  // (Built inactive, so that the volume enters the world as a trigger.)
  GameObject& gate(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    GameObject& g = object(name, at, parent);
    g.setActive(false);
    auto& box = g.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(6, 4, 2);
    // The box is lifted by half its height, so it stands on the gate's origin and covers y 0 to 4.
    // A passer placed 1 m up, with a box 1 m high, spans 0.5 to 1.5 and lies well inside.
    box.center = Vec3(0, 2, 0);
    g.setActive(true);
    return g;
  }
  // Something that drives through gates: a floating body with one solid box.
  GameObject& passer(const std::string& tag) {
    GameObject& p = object("Passer", {0, 1, -50});
    p.setTag(tag);
    p.addComponent<Rigidbody>().useGravity = false;
    p.addComponent<BoxCollider>().size = Vec3(2, 1, 4);
    return p;
  }
  // The same body with its solid box on a child: a rail under a trailer.
  GameObject& passerWithPart(const std::string& bodyTag, const std::string& partTag) {
    GameObject& p = object("Body", {0, 1, -50});
    p.setTag(bodyTag);
    p.addComponent<Rigidbody>().useGravity = false;
    GameObject& part = object("Rail", {0, 1, -50}, &p);
    part.setTag(partTag);
    // The collider sits on the child alone, so the tag a gate sees on the collider can differ from
    // the body's tag. Moving the body carries the rail along.
    part.addComponent<BoxCollider>().size = Vec3(2, 1, 4);
    return p;
  }
  // Moves it into a gate and out again (a pass takes two physics steps).
  void through(GameObject& p, const GameObject& g) {
    p.transform().setPosition(g.transform().position() + Vec3(0, 1, 0));
    // The whole pass takes six frames, the 0.1 s that the timed tests below allow for. The body
    // ends at its waiting place, so the next call enters afresh.
    frames(3);
    p.transform().setPosition({0, 1, -50});
    frames(3);
  }
};

// Three gates 20 m apart, at z 0, 20 and 40, listed in driving order in the Checkpoints component.
// The constructor runs one frame, so a test starts with the sequence set up and only the first
// gate shown.
class Sequence : public Route {
 protected:
  Sequence() {
    holder = &object("Checkpoints");
    sound = &holder->addComponent<AudioSource>();
    sound->setClip(AudioClip("checkpoint"));
    seq = &holder->addComponent<Checkpoints>();
    extraCars = &object("ExtraCars");
    seq->ExtraCars = extraCars;
    for (int i = 0; i < 3; ++i) {
      GameObject& g = gate("Gate" + std::to_string(i), {0, 0, 20.0f * static_cast<float>(i)});
      g.addComponent<CheckpointObject>();
      gates.push_back(&g);
      seq->Checkpoint.emplace_back(&g);
    }
    frames(1);
  }
  std::vector<bool> shown() const {
    std::vector<bool> out;
    for (auto* g : gates) out.push_back(g->activeSelf());
    return out;
  }

  GameObject* holder = nullptr;
  AudioSource* sound = nullptr;
  Checkpoints* seq = nullptr;
  GameObject* extraCars = nullptr;
  std::vector<GameObject*> gates;
};

TEST_F(Sequence, ShowsOneCheckpointAtATimeAndPlaysThePassSoundOnEachPass) {
  GameObject& car = passer("Player");
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(seq->isOnce);
  // Row n holds what is shown after pass n + 1: the passed gate goes and the next appears. After
  // the third pass no gate is left, hence the row of three false values.
  const std::vector<std::vector<bool>> after = {
      {false, true, false}, {false, false, true}, {false, false, false}};
  for (size_t pass = 0; pass < 3; ++pass) {
    sound->stop();
    through(car, *gates[pass]);
    EXPECT_EQ(shown(), after[pass]) << "after pass " << pass + 1;
    EXPECT_TRUE(sound->isPlaying()) << "after pass " << pass + 1;
    EXPECT_EQ(seq->counter, static_cast<int>(pass) + 1);
    if (pass == 0) {
      EXPECT_FALSE(extraCars->activeSelf());
      EXPECT_FALSE(seq->isOnce);
      // Switched back on by hand, so passes two and three can prove that they leave the extra cars
      // alone.
      extraCars->setActive(true);
    } else {
      EXPECT_TRUE(extraCars->activeSelf()) << "the extra cars are hidden on the first pass only";
    }
  }
  // Past the end the sequence only hides and sounds.
  sound->stop();
  // With the gates hidden there is nothing left to drive through, so the method is called
  // directly. The counter stays at 3, the number of gates, and does not run past the list.
  seq->Triggered();
  EXPECT_EQ(seq->counter, 3);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(sound->isPlaying());
}

// A truck's trailer passes a checkpoint just as the truck does.
struct PasserCase {
  const char* tag;
  bool passes;
};

class SequencePasser : public Sequence, public ::testing::WithParamInterface<PasserCase> {};

TEST_P(SequencePasser, PlayerAndTrailerPassOthersDoNot) {
  GameObject& p = passer(GetParam().tag);
  through(p, *gates[0]);
  EXPECT_EQ(seq->counter, GetParam().passes ? 1 : 0);
  EXPECT_EQ(gates[1]->activeSelf(), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(Switching, SequencePasser,
                         ::testing::Values(PasserCase{"Player", true}, PasserCase{"Trailer", true},
                                           PasserCase{"Truck", false}, PasserCase{"Untagged", false}),
                         [](const auto& test) { return std::string(test.param.tag); });

TEST_F(Sequence, APassedCheckpointPlaysItsAnimationWhenAsked) {
  auto& anim = gates[0]->addComponent<TweenAnimation>();
  anim.animationType = TweenAnimationType::Scale;
  anim.endValue = Vec3(2);
  anim.autoPlay = false;
  auto* cp = gates[0]->getComponent<CheckpointObject>();
  cp->anim = &anim;
  cp->isAnimationRequired = true;
  frames(1);
  EXPECT_FALSE(anim.isPlaying());
  GameObject& car = passer("Player");
  through(car, *gates[0]);
  // The pass lasts several frames, in which a short tween may already have ended, so a finished
  // one counts as played too.
  EXPECT_TRUE(anim.isPlaying() || anim.isComplete());
}

TEST_F(Sequence, UnFreezCarReleasesEveryAxisOfThePlayer) {
  GameObject& car = passer("Player");
  car.getComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeAll;
  seq->Player = &car;
  seq->UnFreezCar();
  EXPECT_EQ(car.getComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
}

// The chain: children of one parent, passed strictly in child order.
class Chain : public Route {
 protected:
  // No frame is run here: a test adds its children first and then runs one, because the loader
  // looks at its children when it starts. From then on it polls once a second, so the times in the
  // tests below count from that frame.
  Chain() {
    auto* cash = &object("Cash");
    cashBurst = &effect(*cash);
    cashSound = &cash->addComponent<AudioSource>();
    cashSound->setClip(AudioClip("coins"));
    game->CashParticles = cash;
    parent = &object("Chain");
    parent->addComponent<CheckpointsLoader>();
  }
  // The index i does three jobs: it names the child, places it 20 m further on than the last and
  // is what the listener adds to passes. Calls must go in rising order, as the chain follows child
  // order and children[i] is looked up by the same number.
  enterCheckpoint& plain(int i) {
    GameObject& g = gate("Child" + std::to_string(i), {0, 0, 20.0f * static_cast<float>(i)}, parent);
    auto& c = g.addComponent<enterCheckpoint>();
    c.onCheckpointEnter.addListener([this, i] { passes.push_back(i); });
    children.push_back(&g);
    return c;
  }
  enterCheckpointNEW& collectible(int i, bool bone) {
    GameObject& g = gate("Child" + std::to_string(i), {0, 0, 20.0f * static_cast<float>(i)}, parent);
    auto& c = g.addComponent<enterCheckpointNEW>();
    c.isBone = bone;
    c.CoinsEffect = &effect(object("Coins", {}, &g));
    c.BonesEffect = &effect(object("Bones", {}, &g));
    c.onCheckpointEnter.addListener([this, i] { passes.push_back(i); });
    children.push_back(&g);
    return c;
  }
  // Looked up by name under the parent and not through children, whose pointers are no longer
  // valid once a passed child has been destroyed.
  bool alive(int i) const { return parent->transform().find("Child" + std::to_string(i)) != nullptr; }
  bool shown(int i) const {
    Transform* t = parent->transform().find("Child" + std::to_string(i));
    return t && t->gameObject().activeSelf();
  }

  ParticleEffect* cashBurst = nullptr;
  AudioSource* cashSound = nullptr;
  GameObject* parent = nullptr;
  std::vector<GameObject*> children;
  std::vector<int> passes;
};

TEST_F(Chain, FourChildrenArePassedInChildOrder) {
  plain(0);
  collectible(1, false);
  plain(2);
  plain(3).gameObject().setActive(false);  // authored hidden: it stays so
  frames(1);
  EXPECT_FALSE(shown(0));
  EXPECT_FALSE(shown(1));
  EXPECT_FALSE(shown(2));
  EXPECT_FALSE(shown(3));
  seconds(0.9);
  EXPECT_FALSE(shown(0));
  seconds(0.2);  // 1 s: the first poll
  EXPECT_TRUE(shown(0));
  EXPECT_FALSE(shown(1));

  // The clock stands near 1.1 s here. The pass brings it to 1.2, the 0.1 s to 1.3 and the 0.8 s to
  // 2.1, just past the second poll; the last part ends near 3.2, past the third.
  GameObject& car = passer("Player");
  through(car, *children[0]);  // 0.1 s
  EXPECT_EQ(passes, std::vector<int>{0});
  EXPECT_TRUE(cashBurst->isPlaying());
  EXPECT_TRUE(cashSound->isPlaying());
  seconds(0.1);
  EXPECT_FALSE(alive(0)) << "destroyed 0.1 s after the pass";
  EXPECT_FALSE(shown(1)) << "the next child waits for the next poll";
  seconds(0.8);  // past 2 s
  EXPECT_TRUE(shown(1));

  through(car, *children[1]);
  EXPECT_EQ(passes, (std::vector<int>{0, 1}));
  seconds(1);
  EXPECT_TRUE(shown(2));
  EXPECT_FALSE(shown(3));
}

TEST_F(Chain, APassedChildLivesATenthOfASecond) {
  plain(0);
  plain(1);
  frames(1);
  seconds(1.1);
  // Called directly instead of driving, to fix the moment of the pass exactly: the checks then
  // fall 0.05 s and 0.15 s after it, on either side of the 0.1 s life.
  children[0]->getComponent<enterCheckpoint>()->CheckpointCompleted();
  seconds(0.05);
  EXPECT_TRUE(alive(0));
  seconds(0.1);
  EXPECT_FALSE(alive(0));
}

TEST_F(Chain, TwoEntriesBeforeTheChildIsGoneRunItsEffectsTwice) {
  auto& c = plain(0);
  plain(1);
  frames(1);
  seconds(1.1);
  c.CheckpointCompleted();
  // No frame runs between the two calls, so the child still exists. Stopping the sound in between
  // shows that the second call starts it anew.
  cashSound->stop();
  c.CheckpointCompleted();
  EXPECT_EQ(passes, (std::vector<int>{0, 0}));
  EXPECT_TRUE(cashSound->isPlaying());
}

TEST_F(Chain, ACompletedChainKeepsPollingQuietly) {
  plain(0);
  frames(1);
  seconds(1.1);
  children[0]->getComponent<enterCheckpoint>()->CheckpointCompleted();
  // Capturing starts after the pass, so only the polling that follows is judged. The 2.5 s run
  // from about 1.1 to 3.6 and take in the polls at 2 and 3 s, both with the parent already empty.
  LogCapture log;
  seconds(2.5);
  EXPECT_EQ(parent->transform().childCount(), 0);
  EXPECT_TRUE(parent->getComponent<CheckpointsLoader>()->isInvoking("activeCheckPoint"));
  for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// A checkpoint reads the tag of the collider that came through, not of the
// body it moves with: a tagged rail under an untagged body passes, an
// untagged rail under a tagged body does not.
struct PartCase {
  const char* name;
  bool partTagged;
};
const auto kPartCases =
    ::testing::Values(PartCase{"TaggedPartUntaggedBody", true}, PartCase{"UntaggedPartTaggedBody", false});
std::string partCaseName(const ::testing::TestParamInfo<PartCase>& test) { return test.param.name; }

class SequencePart : public Sequence, public ::testing::WithParamInterface<PartCase> {};

TEST_P(SequencePart, CountsTheTagOfTheColliderItself) {
  const PartCase& c = GetParam();
  // Trailer is a tag that passes a sequence gate, so just one of body and rail carries a tag that
  // counts.
  GameObject& trailer =
      passerWithPart(c.partTagged ? "Untagged" : "Trailer", c.partTagged ? "Trailer" : "Untagged");
  through(trailer, *gates[0]);
  EXPECT_EQ(seq->counter, c.partTagged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Switching, SequencePart, kPartCases, partCaseName);

class ChainPart : public Chain, public ::testing::WithParamInterface<PartCase> {};

TEST_P(ChainPart, CountsTheTagOfTheColliderItself) {
  const PartCase& c = GetParam();
  plain(0);
  collectible(1, false);
  frames(1);
  seconds(1.1);
  // Truck is used here and not Trailer, because a plain chain child accepts Truck and refuses
  // Trailer.
  GameObject& truck =
      passerWithPart(c.partTagged ? "Untagged" : "Truck", c.partTagged ? "Truck" : "Untagged");
  through(truck, *children[0]);
  EXPECT_EQ(passes, c.partTagged ? std::vector<int>{0} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Switching, ChainPart, kPartCases, partCaseName);

struct ChainTagCase {
  const char* tag;
  bool plainPasses;
  bool collectiblePasses;
};

class ChainTags : public Chain, public ::testing::WithParamInterface<ChainTagCase> {};

TEST_P(ChainTags, WhoPassesWhichKind) {
  plain(0);
  collectible(1, false);  // the last child keeps its authored state: shown
  frames(1);
  seconds(1.1);  // child 0 is shown by the first poll
  GameObject& p = passer(GetParam().tag);
  through(p, *children[0]);
  // Child 1 can be entered at once without waiting for a poll, since as the last child it was
  // never hidden. The two passes therefore give 0 before 1 in passes.
  through(p, *children[1]);
  std::vector<int> expected;
  if (GetParam().plainPasses) expected.push_back(0);
  if (GetParam().collectiblePasses) expected.push_back(1);
  EXPECT_EQ(passes, expected);
}

INSTANTIATE_TEST_SUITE_P(Switching, ChainTags,
                         ::testing::Values(ChainTagCase{"Player", true, true},
                                           ChainTagCase{"Truck", true, false},
                                           ChainTagCase{"PlayerCar", true, false},
                                           ChainTagCase{"Trailer", false, false}),
                         [](const auto& test) { return std::string(test.param.tag); });

class ChainCollectible : public Chain, public ::testing::WithParamInterface<bool> {};

TEST_P(ChainCollectible, PlaysTheMatchingEffectAndTheSoundFromAParent) {
  const bool bone = GetParam();
  auto& parentSound = parent->addComponent<AudioSource>();
  parentSound.setClip(AudioClip("bone"));
  auto& c = collectible(0, bone);
  frames(1);
  c.CheckpointCompleted();
  EXPECT_EQ(c.BonesEffect->isPlaying(), bone);
  EXPECT_EQ(c.CoinsEffect->isPlaying(), !bone);
  EXPECT_TRUE(parentSound.isPlaying());
  EXPECT_FALSE(cashBurst->isPlaying()) << "collectibles make no cash burst";
  seconds(0.2);
  EXPECT_FALSE(alive(0));
}

INSTANTIATE_TEST_SUITE_P(Switching, ChainCollectible, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Bone" : "Coin"; });

// Route arrows by level number.
struct ArrowCase {
  const char* name;
  int level;       // -1: "CurrentLevel" absent
  // Index into the four groups, one less than the level number: level 3 shows group 2. Level 7
  // would be index 6, beyond the list, so it expects none.
  int shownGroup;  // -1: none
};

class LevelArrows : public SwitchingTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(LevelArrows, TheGroupOfThePlayedLevelShowsAfterOneAndAHalfSeconds) {
  if (GetParam().level >= 0) engine.prefs().setInt(keys::CurrentLevel, GetParam().level);
  auto& system = object("Arrows").addComponent<CheckPointSystem>();
  std::vector<GameObject*> groups;
  for (int i = 0; i < 4; ++i) {
    groups.push_back(&object("Level" + std::to_string(i + 1)));
    groups.back()->setActive(false);
    system.CheckPointsOfLevels.emplace_back(groups.back());
  }
  frames(1);
  seconds(1.4);
  for (auto* g : groups) EXPECT_FALSE(g->activeSelf());
  seconds(0.2);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(groups[static_cast<std::size_t>(i)]->activeSelf(), i == GetParam().shownGroup) << "group " << i;
}

INSTANTIATE_TEST_SUITE_P(Switching, LevelArrows,
                         ::testing::Values(ArrowCase{"Level3", 3, 2}, ArrowCase{"Level1", 1, 0},
                                           ArrowCase{"LevelWithoutGroup", 7, -1},
                                           ArrowCase{"NoLevel", -1, -1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Route, TheLastCheckpointShowsAndArmsTheFinalDestination) {
  auto& destination = object("Destination");
  auto& volume = gate("Volume", {}, &destination);
  // The collider is switched off separately from the hidden parent, since showing the destination
  // alone would not turn it on again: the hook must do both.
  volume.getComponent<Collider>()->setEnabled(false);
  destination.setActive(false);
  auto& last = object("LastCheckpoint");
  last.setActive(false);
  // Added while the object is inactive, so the hook has not run yet and the field is set before
  // the first activation.
  last.addComponent<ActivateLastCheckPoint>().finalDistenation = &destination;
  frames(1);
  EXPECT_FALSE(destination.activeSelf());
  last.setActive(true);
  EXPECT_TRUE(destination.activeSelf());
  EXPECT_TRUE(volume.getComponent<Collider>()->enabled());
  // Each time it is shown again.
  destination.setActive(false);
  last.setActive(false);
  last.setActive(true);
  EXPECT_TRUE(destination.activeSelf());
}

TEST_F(Route, CheckpointEffectPlaysOnRequest) {
  auto& sparkle = effect(object("Sparkle"));
  auto& c = object("Gate").addComponent<CheckpointEffect>();
  c._checkpointEffect = &sparkle;
  EXPECT_FALSE(sparkle.isPlaying());
  c.Played();
  EXPECT_TRUE(sparkle.isPlaying());
}

class Arrows : public SwitchingTest {
 protected:
  Renderer& arrow(const std::string& name) {
    auto& go = object(name);
    auto& r = go.addComponent<MeshRenderer>();
    r.setSharedMaterial(MaterialLibrary::current().get("RoadArrow"));
    go.addComponent<ArrowOffsetChanger>();
    return r;
  }
  static float offset(Renderer& r) { return r.drawnMaterial(0)->textureOffset("_MainTex").x; }
};

TEST_F(Arrows, ScrollWithGameTimeInStepAndStandStillWhilePaused) {
  Renderer& a = arrow("ArrowA");
  frames(30);
  Renderer& b = arrow("ArrowB");  // started later, still in step
  seconds(1);
  // The offset follows the game clock at -0.3 a second: at 1.5 s it is -0.45. The tolerance is
  // what 0.02 s of scrolling amounts to, 0.006, to allow for a frame's difference.
  EXPECT_NEAR(offset(a), -0.3f * static_cast<float>(now()), 0.3f * 0.02f);
  // Arrow b is half a second younger; equal offsets mean that the clock and not an arrow's own age
  // sets the offset.
  EXPECT_FLOAT_EQ(offset(a), offset(b));
  EXPECT_FLOAT_EQ(MaterialLibrary::current().get("RoadArrow")->textureOffset("_MainTex").x, 0.0f)
      << "each arrow scrolls its own copy";

  engine.setTimeScale(0);
  const float paused = offset(a);
  seconds(2);
  EXPECT_FLOAT_EQ(offset(a), paused);
  engine.setTimeScale(1);
  frames(2);
  // Two frames move it by about 0.01, within the 0.015 allowed. Had the pause been counted, it
  // would have jumped by 0.6.
  EXPECT_NEAR(offset(a), paused, 0.3f * 0.05f) << "it goes on from where it stood";
  EXPECT_LT(offset(a), paused);
}

TEST_F(Arrows, AnArrowShownAgainScrollsAgain) {
  Renderer& a = arrow("Arrow");
  seconds(0.5);
  a.gameObject().setActive(false);
  seconds(0.5);
  a.gameObject().setActive(true);
  seconds(0.5);
  // The half second spent hidden counts too: with 1.5 s on the clock the offset is near -0.45, not
  // the -0.3 of the time shown.
  EXPECT_NEAR(offset(a), -0.3f * static_cast<float>(now()), 0.3f * 0.02f);
}

}  // namespace
}  // namespace at::test
