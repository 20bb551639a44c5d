// Weather and time of day, the passenger message feed, the cutscene timers
// and the timeline end relay.
#include <gtest/gtest.h>
#include "platform/misc/Device.h"

#include <random>

#include "platform/anim/Animator.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/looks/Light.h"
#include "platform/looks/Material.h"
#include "platform/looks/RenderSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Scrollbar.h"
#include "shared/SavedKeys.h"
#include "support/CodeScenes.h"
#include "support/Frames.h"
#include "support/TempContent.h"
#include "world/ChangeSkyBox.h"
#include "world/CutsceneController.h"
#include "world/PassengerMsgsController.h"
#include "world/SkyboxChanger.h"
#include "world/TimelineEndRelay.h"

namespace worldtest {
namespace {

using namespace at;
using testsupport::kFrame;
using testsupport::runFor;
using testsupport::runUntil;
using testsupport::TempContent;

// Three scenes by number, each one root object named after it.
std::shared_ptr<testsupport::CodeScenes> numberedScenes() {
  // The order sets the scene numbers: Welcome is 0, Transport 1 and MainMenu 2. The cutscene tests
  // check activeSceneIndex() against these numbers, so a scene added in front would shift them.
  return std::make_shared<testsupport::CodeScenes>(
      std::vector<std::string>{"Welcome", "Transport", "MainMenu"});
}

// The message feed's entry template, in a content folder of its own.
void writeTemplates(const TempContent& content) {
  content.write("buildlist.json", R"({"layers": ["Default"], "scenes": []})");
  // The order of the two children matters: chatLines() reads the text from child 1 and the banner
  // test reads the sprite from child 0.
  content.write("templates/chatEntry.json", R"({"name": "Entry", "children": [
      {"name": "Picture", "components": [{"type": "Image"}]},
      {"name": "Line", "components": [{"type": "Text"}]}]})");
}

// A weather controller with every piece set, and the message feed it talks to.
struct WeatherRig {
  // The seed fixes the engine's random numbers, so a test can choose what startRainRandomly will
  // draw. The constructor builds the whole scene and ends with one frame; times in the tests are
  // measured from after it.
  explicit WeatherRig(unsigned seed = 1) : engine(EngineOptions{seed}) {
    log::setEcho(false);
    writeTemplates(content);
    library = std::make_shared<ContentLibrary>(content.dir());
    engine.setSceneSource(library);

    GameObject& hud = engine.createObject("HUD");
    auto& lights = engine.createObject("FrontLights", &hud).addComponent<Button>();
    lights.onClick.addListener([this] { ++presses; });
    wipersOn = &engine.createObject("WipersOn", &hud);
    // An endless pulse that does not start by itself, so a playing tween means that the rain asked
    // for it. Stopping it partway must also bring the scale back to 1, which the stop test checks.
    auto& pulse = wipersOn->addComponent<TweenAnimation>();
    pulse.animationType = TweenAnimationType::Scale;
    pulse.endValue = Vec3(1.2f);
    pulse.duration = 0.5f;
    pulse.loops = -1;
    pulse.loopType = LoopType::Yoyo;
    pulse.autoPlay = false;
    wipersOff = &engine.createObject("WipersOff", &hud);

    GameObject& w = engine.createObject("Weather");
    sky = &w.addComponent<SkyboxChanger>();
    sky->DaySkybox.mySkybox = MaterialLibrary::current().get("Day");
    sky->EveningSkybox.mySkybox = MaterialLibrary::current().get("Evening");
    sky->NightSkybox.mySkybox = MaterialLibrary::current().get("Night");
    sky->DaySkybox.ambientColorToSet = Color{1, 1, 0.9f, 1};
    sky->NightSkybox.ambientColorToSet = Color{0.1f, 0.1f, 0.2f, 1};
    sky->NightSkybox.myEvent.addListener([this] { ++nightEvents; });
    sky->FrontLightButton = &lights;
    sky->WipersOnButton = wipersOn;
    sky->WipersOffButton = wipersOff;
    sky->rainAnimator = &engine.createObject("Rain").addComponent<Animator>();
    sky->rainDropsAnimator = &engine.createObject("Drops", &hud).addComponent<Animator>();
    sun = &engine.createObject("Sun").addComponent<Light>();
    sky->directionalLight = sun;
    auto& thunder = engine.createObject("Thunder").addComponent<FeedbackPlayer>();
    thunder.onPlay.addListener([this] { thunderTimes.push_back(engine.time().time); });
    sky->thunderFeedBack = &thunder;

    GameObject& f = engine.createObject("Feed");
    feed = &f.addComponent<PassengerMsgsController>();
    chat = &engine.createObject("Chat", &hud);
    entries = &engine.createObject("Entries", chat);
    banner = &engine.createObject("Banner", &hud);
    bannerText = &engine.createObject("BannerText", banner).addComponent<Text>();
    // Two tweens share the banner and are told apart by their ids. Only the first is assigned to
    // the feed below; the second is kept in hideBanner so tests can see when the banner is taken
    // away.
    auto& show = banner->addComponent<TweenAnimation>();
    show.id = "psf11";
    show.animationType = TweenAnimationType::LocalMove;
    show.endValue = Vec3(0, -120, 0);
    show.duration = 0.3f;
    show.autoPlay = false;
    hideBanner = &banner->addComponent<TweenAnimation>();
    hideBanner->id = "psf22";
    hideBanner->animationType = TweenAnimationType::LocalMove;
    hideBanner->endValue = Vec3(0, 0, 0);
    hideBanner->duration = 0.3f;
    hideBanner->autoPlay = false;
    auto& bar = engine.createObject("Scroll", chat).addComponent<Scrollbar>();
    bar.setValue(0.8f);
    scroll = &bar;
    icon = &engine.createObject("NewMessage", &hud);
    icon->setActive(false);
    feed->chatTransform = chat;
    feed->MsgContainerParent = entries;
    feed->driverMsgTemplate = library->findTemplate("chatEntry");
    feed->sliderBar = &bar;
    feed->notificationIcon = icon;
    feed->psngrFeedBacksMsgsDt = &show;
    feed->psngrFeedBacksMsgsText = bannerText;
    feed->selectedDriverSprite = "driver_major";
    engine.frame(kFrame);
  }
  ~WeatherRig() { log::setEcho(true); }

  std::string skyName() const {
    const MaterialRef& m = RenderSettings::current().skybox();
    return m ? m->sourceName() : "";
  }
  std::vector<std::string> chatLines() const {
    std::vector<std::string> out;
    for (Transform* e : entries->transform().children())
      out.push_back(e->child(1)->gameObject().getComponent<Text>()->text);
    return out;
  }

  // Members are destroyed in reverse order, so with the folder declared first the library and the
  // engine are gone before it is.
  TempContent content;
  Engine engine;
  std::shared_ptr<ContentLibrary> library;
  LogCapture logs;
  SkyboxChanger* sky = nullptr;
  PassengerMsgsController* feed = nullptr;
  Light* sun = nullptr;
  GameObject *wipersOn = nullptr, *wipersOff = nullptr, *chat = nullptr, *entries = nullptr,
             *banner = nullptr, *icon = nullptr;
  Text* bannerText = nullptr;
  TweenAnimation* hideBanner = nullptr;
  Scrollbar* scroll = nullptr;
  int presses = 0;
  int nightEvents = 0;
  std::vector<double> thunderTimes;
};

// The rig is a base class of its own, apart from the fixture, because the random rain test builds
// one by hand with a seed found at run time.
class Weather : public ::testing::Test, public WeatherRig {};

// ---- time of day and headlights ----

struct DayCase {
  const char* name;
  std::vector<std::pair<double, char>> steps;  // seconds from now, 'D' 'E' 'N'
  int presses;
  const char* sky;
};

class TimeOfDay : public Weather, public ::testing::WithParamInterface<DayCase> {};

// Each E or N asks for a press one second later and replaces one still waiting; D drops it.
// Evening at 0 and night at 0.5 give one press, at 1.5. Evening at 0 and night at 2 give two, at 1
// and 3. Night at 0 and day at 0.5 give none.
TEST_P(TimeOfDay, HeadlightsArePressedOnceASecondAfterEachDuskThatStands) {
  const DayCase& c = GetParam();
  const double t0 = engine.time().time;
  for (auto [at, mode] : c.steps) {
    runUntil(engine, t0 + at);
    if (mode == 'D') sky->setDayMode();
    if (mode == 'E') sky->setEveningMode();
    if (mode == 'N') sky->setNightMode();
  }
  runUntil(engine, t0 + 6);
  EXPECT_EQ(presses, c.presses);
  EXPECT_EQ(skyName(), c.sky);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TimeOfDay,
    ::testing::Values(DayCase{"EveningThenNightWithinASecond", {{0, 'E'}, {0.5, 'N'}}, 1, "Night"},
                      DayCase{"NightThenDayLater", {{0, 'N'}, {2, 'D'}}, 1, "Day"},
                      DayCase{"NightThenDayWithinASecond", {{0, 'N'}, {0.5, 'D'}}, 0, "Day"},
                      DayCase{"EveningAndNightTwoSecondsApart", {{0, 'E'}, {2, 'N'}}, 2, "Night"},
                      DayCase{"DayOnly", {{0, 'D'}}, 0, "Day"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Weather, EveningThenNightPressesAtOneSecondAfterTheNight) {
  const double t0 = engine.time().time;
  sky->setEveningMode();
  runUntil(engine, t0 + 0.5);
  sky->setNightMode();
  // The evening alone would have pressed at 1.0, so no press by 1.45 shows that the night
  // cancelled it. The new one falls due at 0.5 + 1 = 1.5.
  runUntil(engine, t0 + 1.45);
  EXPECT_EQ(presses, 0);
  runUntil(engine, t0 + 1.5);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(nightEvents, 1);
  EXPECT_EQ(RenderSettings::current().ambientLight().b, 0.2f);
}

// The weather keys are a developer's (--debug-keys): for a player the letters
// drive (WASD) and work buttons.
TEST_F(Weather, KeyboardShortcutsSetTheWeatherOnlyWithDebugKeys) {
  const std::string before = skyName();
  ASSERT_NE(before, "Night");
  input().setKey("n", true);
  engine.frame(kFrame);
  input().setKey("n", false);
  engine.frame(kFrame);
  EXPECT_EQ(skyName(), before);
  Device::of(engine).setDebugKeys(true);
  for (auto [key, expected] : {std::pair{"n", "Night"}, std::pair{"d", "Day"}, std::pair{"e", "Evening"}}) {
    // One frame down and one frame up for each key, so that each is a fresh press. The order
    // night, day, evening changes the sky each time.
    input().setKey(key, true);
    engine.frame(kFrame);
    input().setKey(key, false);
    engine.frame(kFrame);
    EXPECT_EQ(skyName(), expected) << key;
  }
  input().setKey("r", true);
  engine.frame(kFrame);
  // The rain calls log their name at error level, and the tests use that line as the sign that
  // rain was started or stopped.
  EXPECT_TRUE(logs.containsError("start rain"));
  input().setKey("r", false);
  input().setKey("t", true);
  engine.frame(kFrame);
  EXPECT_TRUE(logs.containsError("stop rain"));
}

// ---- rain ----

TEST_F(Weather, RainDarkensTheSunThundersAtRandomAndWarnsTheDriver) {
  const double t0 = engine.time().time;
  sky->startRain();
  EXPECT_EQ(sky->rainAnimator->currentStateName(), "StartTheRain");
  EXPECT_EQ(sky->rainDropsAnimator->getInteger("Value"), 1);
  EXPECT_TRUE(wipersOn->getComponent<TweenAnimation>()->isPlaying());
  EXPECT_EQ(bannerText->text, "Be careful! Rain is about to start.");
  EXPECT_TRUE(logs.containsError("start rain"));
  runUntil(engine, t0 + 3.95);
  EXPECT_EQ(bannerText->text, "Be careful! Rain is about to start.");
  runUntil(engine, t0 + 4.0);
  EXPECT_EQ(bannerText->text, "Use wipers for clear view.");
  runUntil(engine, t0 + 10.02);
  EXPECT_NEAR(sun->intensity(), 0.2f, 1e-3f);
  runUntil(engine, t0 + 40);
  // Four strikes are sure within 40 s: even with the longest waits they fall at 4, 14, 24 and 34
  // s. The check also guards the indexing below.
  ASSERT_GE(thunderTimes.size(), 4u);
  EXPECT_GE(thunderTimes[0] - t0, 1.0 - 0.02);
  EXPECT_LE(thunderTimes[0] - t0, 4.0 + 0.02);
  // The gap is drawn once, between 5 and 10 s, and then kept, so the later strikes are compared
  // with the first gap and not merely with the range.
  const double interval = thunderTimes[1] - thunderTimes[0];
  EXPECT_GE(interval, 5.0 - 0.02);
  EXPECT_LE(interval, 10.0 + 0.02);
  for (size_t i = 2; i < thunderTimes.size(); ++i)
    EXPECT_NEAR(thunderTimes[i] - thunderTimes[i - 1], interval, 0.02);
  EXPECT_EQ(chatLines(),
            (std::vector<std::string>{"Be careful! Rain is about to start.", "Use wipers for clear view."}));
}

TEST_F(Weather, RainStoppedWithinFourSecondsStillShowsTheWiperMessage) {
  const double t0 = engine.time().time;
  sky->startRain();
  runUntil(engine, t0 + 2);
  // Stopping at 2 s does not take back the message due at 4 s, so the banner shows the stop text
  // first and the wiper text after it. The headlight press comes at 2 + 3 = 5 s.
  sky->stopRain();
  EXPECT_EQ(sky->rainAnimator->currentStateName(), "StopTheRain");
  EXPECT_EQ(bannerText->text, "Rain will stop soon.");
  EXPECT_EQ(sky->rainDropsAnimator->getInteger("Value"), 0);
  EXPECT_FALSE(wipersOn->getComponent<TweenAnimation>()->isPlaying());
  EXPECT_EQ(wipersOn->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_TRUE(wipersOn->activeSelf());
  EXPECT_FALSE(wipersOff->activeSelf());
  EXPECT_TRUE(logs.containsError("stop rain"));
  runUntil(engine, t0 + 4.0);
  EXPECT_EQ(bannerText->text, "Use wipers for clear view.");
  runUntil(engine, t0 + 4.95);
  EXPECT_EQ(presses, 0);
  runUntil(engine, t0 + 5.0);
  EXPECT_EQ(presses, 1);  // the headlight toggle, 3 s after the stop
  // A strike may have come before the stop, so the count is taken here and must simply not grow.
  // Rain still going would have struck again within 10 s, well before the 30 s mark.
  const size_t thunders = thunderTimes.size();
  runUntil(engine, t0 + 30);
  EXPECT_EQ(thunderTimes.size(), thunders);  // no more thunder
  EXPECT_NEAR(sun->intensity(), 1.0f, 1e-3f);
}

TEST_F(Weather, StoppingWhenDryStillBrightensWarnsAndPresses) {
  // A dimmed sun makes the brightening visible, as no rain has darkened it.
  sun->setIntensity(0.5f);
  const double t0 = engine.time().time;
  sky->stopRain();
  EXPECT_EQ(bannerText->text, "Rain will stop soon.");
  runUntil(engine, t0 + 15.05);
  EXPECT_NEAR(sun->intensity(), 1.0f, 1e-3f);
  EXPECT_EQ(presses, 1);
}

// The draw of startRainRandomly comes from the engine's seeded random numbers.

int nextDraw(Engine& e) {
  // Works on a copy, so looking ahead does not use up the number that the engine will draw next.
  // The range 0 to 6 must match the one startRainRandomly draws from, or the cases no longer name
  // its draws.
  std::mt19937 copy = e.random();
  return std::uniform_int_distribution<int>(0, 6)(copy);
}

unsigned seedDrawing(int wanted) {
  // Seeds are searched for at run time, because the C++ standard leaves the algorithm of
  // uniform_int_distribution to the library and a fixed seed could draw differently elsewhere. The
  // loop has no upper bound, so wanted must lie in 0 to 6.
  for (unsigned seed = 1;; ++seed) {
    Engine probe(EngineOptions{seed});
    if (nextDraw(probe) == wanted) return seed;
  }
}

struct RandomCase {
  // Of the seven draws, 4 brings night and rain and 0 brings rain alone; 1 and 6 stand for those
  // that do nothing.
  int draw;
  bool night;
  bool rains;
};

class RandomRainByDraw : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomRainByDraw, RainsTwoTimesInSevenAndOneOfThemAtNight) {
  const RandomCase& c = GetParam();
  WeatherRig f(seedDrawing(c.draw));
  // The seed was tried on a bare engine; this confirms that building the rig used up no random
  // number before the call.
  ASSERT_EQ(nextDraw(f.engine), c.draw);
  const double t0 = f.engine.time().time;
  const std::string before = f.skyName();
  f.sky->startRainRandomly();
  EXPECT_EQ(f.skyName(), c.night ? "Night" : before);
  runUntil(f.engine, t0 + 4.95);
  EXPECT_FALSE(f.logs.containsError("start rain"));
  runUntil(f.engine, t0 + 5.0);
  EXPECT_EQ(f.logs.containsError("start rain"), c.rains);
}

INSTANTIATE_TEST_SUITE_P(Draws, RandomRainByDraw,
                         ::testing::Values(RandomCase{4, true, true}, RandomCase{0, false, true},
                                           RandomCase{1, false, false}, RandomCase{6, false, false}));

TEST(ChangeSkyBoxTest, ShowsTheChosenEntryEachTimeItIsActivated) {
  Engine engine;
  GameObject& holder = engine.createObject("Selector");
  holder.setActive(false);
  std::vector<GameObject*> entries;
  entries.reserve(3);
  for (int i = 0; i < 3; ++i) entries.push_back(&engine.createObject("Light" + std::to_string(i)));
  auto& selector = holder.addComponent<ChangeSkyBox>();
  // The null entry counts in the numbering: index 3 is entries[2], and index 1 is the gap itself,
  // which shows nothing and still hides the rest.
  selector.directionalHelp = {entries[0], nullptr, entries[1], entries[2]};
  selector.directionalHelpNo = 3;
  holder.setActive(true);
  EXPECT_FALSE(entries[0]->activeSelf());
  EXPECT_FALSE(entries[1]->activeSelf());
  EXPECT_TRUE(entries[2]->activeSelf());
  holder.setActive(false);
  selector.directionalHelpNo = 1;  // the empty entry: everything hidden
  holder.setActive(true);
  for (auto* e : entries) EXPECT_FALSE(e->activeSelf());
}

// ---- passenger messages ----

TEST_F(Weather, NewMessageWithinSixSecondsReplacesTheBannerAndRestartsItsTime) {
  const double t0 = engine.time().time;
  feed->showDriverMsg("Left at the bridge.");
  EXPECT_TRUE(icon->activeSelf());
  EXPECT_EQ(scroll->value(), 0.0f);
  runUntil(engine, t0 + 2);
  // The banner's 6 s begin again with this message, so it goes at 2 + 6 = 8 s and not at 6. The
  // chat keeps both lines even though the banner shows only the newest.
  feed->showDriverMsg("Mind the barrier.");
  EXPECT_EQ(bannerText->text, "Mind the barrier.");
  runUntil(engine, t0 + 7.95);
  EXPECT_FALSE(hideBanner->isPlaying());
  runUntil(engine, t0 + 8.0);
  EXPECT_TRUE(hideBanner->isPlaying());
  EXPECT_EQ(chatLines(), (std::vector<std::string>{"Left at the bridge.", "Mind the barrier."}));
  auto* picture = entries->transform().child(1)->child(0)->gameObject().getComponent<Image>();
  EXPECT_EQ(picture->sprite, "driver_major");
}

struct TimelineCase {
  int skipCutScene;
  bool fromTimeline;
  bool shown;
};

class MessageSource : public Weather, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(MessageSource, SkipCutSceneDropsTimelineMessagesOnly) {
  const TimelineCase& c = GetParam();
  // The setting must be in place before the call, and it concerns timeline messages alone: driver
  // messages get through with 0 and with 1.
  engine.prefs().setInt(keys::SkipCutScene, c.skipCutScene);
  if (c.fromTimeline)
    feed->ShowMsgForTimeline("Welcome aboard, soldier.");
  else
    feed->showDriverMsg("Welcome aboard, soldier.");
  EXPECT_EQ(chatLines().size(), c.shown ? 1u : 0u);
  EXPECT_EQ(bannerText->text, c.shown ? "Welcome aboard, soldier." : "");
  EXPECT_EQ(icon->activeSelf(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Sources, MessageSource,
                         ::testing::Values(TimelineCase{0, true, true}, TimelineCase{1, true, false},
                                           TimelineCase{1, false, true}, TimelineCase{0, false, true}));

TEST_F(Weather, HideChatCollapsesThePanelSideways) {
  feed->hidechat();
  EXPECT_EQ(chat->transform().localScale(), Vec3(0, 1, 1));
}

// ---- the cutscene scene ----

class Cutscene : public ::testing::Test {
 protected:
  Cutscene() {
    log::setEcho(false);
    engine.setSceneSource(numberedScenes());
    engine.createScene("Cutscene", 3);
    GameObject& root = engine.createObject("Cutscene");
    loading = &engine.createObject("Loading", &root);
    welcome = &engine.createObject("Welcome", &root);
    welcome->setActive(false);
    boundary = &engine.createObject("Boundary", &root);
    boundary->setActive(false);
    skip = &engine.createObject("Skip", &root);
    skip->setActive(false);
    cutscene = &root.addComponent<CutsceneController>();
    cutscene->LoadingScreen = loading;
    cutscene->WelcomePanel = welcome;
    cutscene->CinematicBoundary = boundary;
    cutscene->SkipButton = skip;
  }
  ~Cutscene() override { log::setEcho(true); }
  // Runs to `t` seconds after the scene's start (the first frame).
  void at(double t) { runUntil(engine, start + t); }
  void begin() {
    // Slowed on purpose, so that a test can see the controller set the time scale back to 1 in its
    // first frame. The start is read after that frame, and at() counts from it, so begin() must be
    // called first.
    engine.setTimeScale(0.5);
    engine.frame(kFrame);
    start = engine.time().time;
  }
  int sceneNow() { return engine.activeSceneIndex(); }

  Engine engine;
  LogCapture logs;
  GameObject *loading = nullptr, *welcome = nullptr, *boundary = nullptr, *skip = nullptr;
  CutsceneController* cutscene = nullptr;
  double start = 0;
};

// Each panel is checked 0.05 s before its change and at it. The waits add up as 1.5, then 3 to
// 4.5, 18 to 22.5, 9 to 31.5 and 2 to 33.5.
TEST_F(Cutscene, TimerChainLeadsToTheGameplaySceneAfterThirtyThreeAndAHalfSeconds) {
  begin();
  EXPECT_EQ(engine.time().timeScale, 1.0);
  at(1.45);
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_FALSE(welcome->activeSelf());
  at(1.5);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_TRUE(welcome->activeSelf());
  at(4.45);
  EXPECT_TRUE(welcome->activeSelf());
  EXPECT_FALSE(boundary->activeSelf());
  at(4.5);
  EXPECT_FALSE(welcome->activeSelf());
  EXPECT_TRUE(boundary->activeSelf());
  at(22.45);
  EXPECT_FALSE(skip->activeSelf());
  at(22.5);
  EXPECT_TRUE(skip->activeSelf());
  at(31.45);
  EXPECT_FALSE(loading->activeSelf());
  at(31.5);
  EXPECT_TRUE(loading->activeSelf());
  at(33.45);
  EXPECT_FALSE(engine.sceneChangePending());
  at(33.5);
  EXPECT_TRUE(engine.sceneChangePending());
  runFor(engine, 1);
  EXPECT_EQ(sceneNow(), 1);
}

TEST_F(Cutscene, SkipLoadsTheGameplaySceneAtOnceWithoutTheLoadingScreen) {
  begin();
  // Chosen between 22.5 s, when the skip button appears, and 31.5 s, when the loading screen
  // returns, so a loading screen shown here could only be Skip's own doing.
  at(25);
  cutscene->Skip();
  EXPECT_TRUE(engine.sceneChangePending());
  EXPECT_FALSE(loading->activeSelf());
  runFor(engine, 1);
  EXPECT_EQ(sceneNow(), 1);
}

TEST_F(Cutscene, CameFromMenuReturnsToTheWelcomeSceneOnce) {
  engine.prefs().setInt(keys::CameFromMenu, 1);
  begin();
  cutscene->Skip();
  engine.frame(kFrame);
  EXPECT_EQ(sceneNow(), 0);
  // With -1 as the default, a 0 here means that the flag was written back and not that the key is
  // missing. As it is cleared, the detour to scene 0 happens once.
  EXPECT_EQ(engine.prefs().getInt(keys::CameFromMenu, -1), 0);
}

TEST(TimelineEndRelayTest, EveryActivationRunsTheEventOnce) {
  Engine engine;
  GameObject& end = engine.createObject("End");
  end.setActive(false);
  int runs = 0;
  // Added while the object is inactive, so the listener is in place before the first activation.
  // setActive then runs the event at once, with no frame in between.
  end.addComponent<TimelineEndRelay>().onEndPlayable.addListener([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  end.setActive(true);
  EXPECT_EQ(runs, 1);
  end.setActive(false);
  end.setActive(true);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace worldtest
