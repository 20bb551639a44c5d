// The start scene's typed texts and loading messages, and the small scene
// components that pick level data, lift loading screens and end overlays.
#include <gtest/gtest.h>

#include <set>

#include "MenuFixtures.h"
#include "core/flow/CheckLevel.h"
#include "core/flow/Deactivator.h"
#include "core/flow/Destroyer.h"
#include "core/flow/LoadingMessages.h"
#include "core/flow/firstLevel.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"

using namespace menutest;

namespace {

// The start scene: a welcome controller with its labels, panel and spinner.
struct Welcome {
  explicit Welcome(at::Engine& e, std::vector<std::string> messages = {"one", "two", "three"}) : engine(e) {
    engine.setSceneSource(gameScenes());
    root = &engine.createObject("Welcome");
    // Everything is wired while the root is inactive, so the controller's activation runs once, at
    // the end of this constructor, with its labels, panel, messages and clip already in place.
    root->setActive(false);
    root->addComponent<at::AudioSource>().setPlayOnAwake(false);
    ctrl = &root->addComponent<at::firstLevel>();
    company = &label(engine, "Company");
    message = &label(engine, "Message");
    panel = &engine.createObject("LoadingPanel");
    panelText = &label(engine, "LoadingText", panel);
    circle = &engine.createObject("Circle");
    // Hidden beforehand, so that finding it active later proves the controller switched it on.
    circle->setActive(false);
    ctrl->Companytext = company;
    ctrl->Message = message;
    ctrl->loadingPanel = panel;
    ctrl->loadingPaneltext = panelText;
    ctrl->displayLoadingPanelMessage = std::move(messages);
    // The clip name must match the one `step` looks up among the voices, or no click would ever be
    // counted.
    ctrl->taktak = at::AudioClip("taktak");
    ctrl->loadingCircle = circle;
    root->setActive(true);
  }
  // Distinct key clicks heard so far (sampled every frame by `step`).
  void step() {
    // The voices are sampled after every frame and their ids go into a set, so a click that sounds
    // over several frames counts once. Frames run by other means than `step` are not sampled, so a
    // test that counts clicks has to advance through `step` or `stepUntil`.
    engine.frame(kFrame);
    for (auto& v : at::Audio::of(engine).voicesOf("taktak")) clicks.insert(v.id);
  }
  // Ends on the first frame at or past `t`. The small tolerance absorbs the rounding of summed
  // frame times, which could otherwise add one frame too many and spoil the checks made exactly on
  // a boundary.
  void stepUntil(double t) {
    while (engine.time().time < t - 1e-7) step();
  }

  // Held by reference, so a test must declare its engine before its `Welcome`.
  at::Engine& engine;
  at::GameObject* root;
  at::firstLevel* ctrl;
  at::Text *company, *message, *panelText;
  at::GameObject *panel, *circle;
  // Not emptied between phases: the size is the total since construction.
  std::set<std::uint32_t> clicks;
};

// Owns sequences started by a test.
class SequenceHost : public at::Component {
  // Adds no behaviour of its own; it exists because `startSequence` is called on a component.
  AT_COMPONENT(SequenceHost, at::Component)
 public:
  static void describe(at::Type<SequenceHost>&) {}
};
AT_REGISTER(SequenceHost)

size_t welcomeLength() { return std::string(at::firstLevel::kWelcomeMessage).size(); }

}  // namespace

TEST(Welcome, TypesTheFirstTextWithClicksThenTheMessageSilently) {
  at::log::setEcho(false);
  at::Engine engine;
  Welcome w(engine);
  // One frame passes before the trigger, so that `t0` is taken from a controller that is already
  // running.
  w.step();
  const double t0 = engine.time().time;
  engine.call(*w.ctrl, "showIns", at::Value("ARMY TRUCK"));  // 10 characters

  // One letter and one click every 0.09 s: 8 letters at 0.8 s, 9 a frame before 0.9 s, all 10 at 0.9 s.
  w.stepUntil(t0 + 0.8);
  EXPECT_EQ(w.company->text, "ARMY TRU");
  EXPECT_EQ(w.clicks.size(), 8u);
  w.stepUntil(t0 + 0.9 - kFrame);
  EXPECT_EQ(w.company->text, "ARMY TRUC");
  EXPECT_EQ(w.clicks.size(), 9u);
  w.stepUntil(t0 + 0.9);
  EXPECT_EQ(w.company->text, "ARMY TRUCK");
  EXPECT_EQ(w.clicks.size(), 10u);

  // The welcome message follows at 0.015 s a letter, without a sound.
  const double t1 = engine.time().time;
  // 1.5 s / 0.015 s = 100 letters. The count is exact, so the typing must not lose time to the
  // rounding of steps to frames.
  w.stepUntil(t1 + 1.5);
  EXPECT_EQ(w.message->text.size(), 100u);
  EXPECT_EQ(std::string(at::firstLevel::kWelcomeMessage).substr(0, 100), w.message->text);
  EXPECT_FALSE(w.circle->activeSelf());
  // The end is worked out from the text itself, so a reworded message needs no change here.
  // `welcomeLength` counts bytes while the typing goes letter by letter, so the two agree only
  // while the message consists of one-byte characters.
  const double done = t1 + static_cast<double>(welcomeLength()) * at::firstLevel::kMessageStep;
  w.stepUntil(done - 0.02);
  EXPECT_LT(w.message->text.size(), welcomeLength());
  w.stepUntil(done);
  EXPECT_EQ(w.message->text, at::firstLevel::kWelcomeMessage);
  EXPECT_TRUE(w.circle->activeSelf());
  // Still the ten clicks of the first text: the voices were sampled all through the message, so
  // this shows that it was typed silently.
  EXPECT_EQ(w.clicks.size(), 10u);
  at::log::setEcho(true);
}

// The timeline, counted from the end of the typed text: messages at 1, 2 and 3 s, the menu scene
// at 1 + 3 = 4 s, and the panel gone at 4 + 3 = 7 s.
TEST(Welcome, RotatesMessagesAddsTheMenuAfterOnePlusNSecondsAndLiftsThePanelThreeSecondsLater) {
  at::log::setEcho(false);
  at::Engine engine;
  Welcome w(engine);  // three messages
  w.step();
  engine.call(*w.ctrl, "showNext", at::Value("hi"));
  // Two letters take two message steps, so `done` falls on the frame that completes the text.
  w.stepUntil(engine.time().time + 2 * at::firstLevel::kMessageStep);
  ASSERT_EQ(w.message->text, "hi");
  const double done = engine.time().time;

  w.stepUntil(done + 1.0 - kFrame);
  EXPECT_EQ(w.panelText->text, "");
  w.stepUntil(done + 1.0);
  EXPECT_EQ(w.panelText->text, "one");
  w.stepUntil(done + 3.0);
  EXPECT_EQ(w.panelText->text, "three");
  w.stepUntil(done + 4.0 - kFrame);
  EXPECT_FALSE(sceneLoaded(engine, 2));
  // At 1 + 3 s the rotation ends and the menu scene comes in on top (within a frame).
  w.stepUntil(done + 4.0);
  w.step();
  EXPECT_TRUE(sceneLoaded(engine, 2));
  EXPECT_TRUE(w.panel->activeSelf());
  // The last message stays up while the menu is there: the rotation stops instead of wrapping
  // round to "one", and its repeating call is cancelled.
  EXPECT_EQ(w.panelText->text, "three");
  EXPECT_FALSE(w.ctrl->isInvoking("LoadingPanelMessagefunc"));

  // The margin of 0.05 s on either side allows for the frame or so by which the scene load can
  // shift the start of the three seconds.
  w.stepUntil(done + 6.95);
  EXPECT_TRUE(w.panel->activeSelf());
  w.stepUntil(done + 7.05);
  EXPECT_FALSE(w.panel->activeSelf());
  // The start scene stays underneath; nothing was loaded twice.
  EXPECT_EQ(engine.loadedScenes().size(), 2u);
  at::log::setEcho(true);
}

// The same rule of one plus N seconds with N = 0: an empty list must neither hold the menu back
// nor be indexed.
TEST(Welcome, WithoutMessagesTheMenuComesOneSecondAfterTheText) {
  at::log::setEcho(false);
  at::Engine engine;
  Welcome w(engine, {});
  w.step();
  engine.call(*w.ctrl, "showNext", at::Value("x"));
  w.stepUntil(engine.time().time + at::firstLevel::kMessageStep);
  const double done = engine.time().time;
  w.stepUntil(done + 1.0 - kFrame);
  EXPECT_FALSE(sceneLoaded(engine, 2));
  w.stepUntil(done + 1.0);
  w.step();
  EXPECT_TRUE(sceneLoaded(engine, 2));
  at::log::setEcho(true);
}

TEST(Welcome, RecordsWhetherThePlayerHadMoreThanOneLevel) {
  at::log::setEcho(false);
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {9, 2}};
  for (auto [cleared, expected] : cases) {
    at::Engine engine;
    // For 0 the key is left unset, so the first case stands for a player with no stored progress.
    // The stored result changes from 1 to 2 between one and two cleared levels.
    if (cleared) engine.prefs().setInt("levelsCleared", cleared);
    Welcome w(engine);
    w.step();
    EXPECT_EQ(engine.prefs().getInt("firestTimeUser"), expected) << "levelsCleared " << cleared;
  }
  at::log::setEcho(true);
}

TEST(Welcome, ActivationRestartsGameTimeAndTakesItsOwnSoundSource) {
  at::log::setEcho(false);
  at::Engine engine;
  // Has to come before `Welcome`, whose constructor activates the controller. No frame runs before
  // the checks, so activation alone must restore the scale.
  engine.setTimeScale(0);  // arrived from a paused level
  Welcome w(engine);
  EXPECT_EQ(engine.time().timeScale, 1.0);
  // The fixture does not set `typing`; the controller finds the source on its own object.
  EXPECT_EQ(w.ctrl->typing.get(), w.root->getComponent<at::AudioSource>());
  at::log::setEcho(true);
}

TEST(Welcome, TypesWholeLettersOfNonAsciiText) {
  at::log::setEcho(false);
  at::Engine engine;
  Welcome w(engine);
  w.step();
  const double t0 = engine.time().time;
  engine.call(*w.ctrl, "showIns", at::Value("Gr\xC3\xBC\xC3\x9F"));  // "Grüß": 4 letters, 6 bytes
  // 0.27 s / 0.09 s = 3 letters, which are 4 bytes. Typing by bytes would show only the first half
  // of the third letter here.
  w.stepUntil(t0 + 0.27);
  EXPECT_EQ(w.company->text, "Gr\xC3\xBC");
  w.stepUntil(t0 + 0.36);
  EXPECT_EQ(w.company->text, "Gr\xC3\xBC\xC3\x9F");
  // One click for each letter, not for each of the six bytes.
  EXPECT_EQ(w.clicks.size(), 4u);
  at::log::setEcho(true);
}

// ------------------------------------------------------------ loading messages

TEST(LoadingMessages, SequenceShowsOneASecondThenResetsTheCounter) {
  at::log::setEcho(false);
  at::Engine engine;
  auto& holder = engine.createObject("Holder");
  auto& text = holder.addComponent<at::Text>();
  int counter = 0;
  auto& owner = holder.addComponent<SequenceHost>();
  // The sequence writes to the caller's counter and label, so both must stay alive until it has
  // ended. The first message shows as soon as it starts, before any frame has run.
  owner.startSequence(at::flow::loadingMessageSequence({"a", "b"}, &text, counter), "messages");
  EXPECT_EQ(text.text, "a");
  runUntil(engine, 0.98);
  EXPECT_EQ(text.text, "a");
  EXPECT_EQ(counter, 0);
  runUntil(engine, 1.0);
  EXPECT_EQ(text.text, "b");
  // Within the sequence the counter is the index of the message on show: 0 with "a", 1 with "b".
  // After the last message has had its second, it returns to 0 and the label keeps its text.
  EXPECT_EQ(counter, 1);
  runUntil(engine, 2.0);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(engine.runningSequences(), 0u);
  EXPECT_EQ(text.text, "b");
  at::log::setEcho(true);
}

TEST(LoadingMessages, StepperStopsAtTheEndWithoutTouchingTheLabel) {
  at::log::setEcho(false);
  at::Engine engine;
  auto& text = label(engine, "L");
  int counter = 0;
  std::vector<std::string> msgs{"a", "b"};
  EXPECT_TRUE(at::flow::showNextLoadingMessage(msgs, counter, &text));
  EXPECT_TRUE(at::flow::showNextLoadingMessage(msgs, counter, &text));
  // Each successful call shows the message at the counter and then moves the counter on, so after
  // two calls it equals the size of the list. The third call returns false and leaves both counter
  // and label alone.
  EXPECT_FALSE(at::flow::showNextLoadingMessage(msgs, counter, &text));
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(text.text, "b");
  int empty = 0;
  EXPECT_FALSE(at::flow::showNextLoadingMessage({}, empty, &text));
  at::log::setEcho(true);
}

// ------------------------------------------------------------------ CheckLevel

TEST(CheckLevel, PicksStartLevelsUpToTenAndForFourteenElseOffroad) {
  at::log::setEcho(false);
  // The values sit on both sides of each change: 10 and 11 at the end of the range, 13 and 15
  // around the single index 14.
  const std::pair<int, bool> cases[] = {{0, true},   {10, true}, {11, false}, {12, false},
                                        {13, false}, {14, true}, {15, false}};
  for (auto [index, startLevels] : cases) {
    at::Engine engine;
    engine.prefs().setInt("CurrentLevelIndex", index);
    auto& start = engine.createObject("Start");
    auto& off = engine.createObject("Offroad");
    // Both objects start in the opposite of the expected state, so the component has to switch
    // each of them to pass.
    start.setActive(!startLevels);
    off.setActive(startLevels);
    auto& check = engine.createObject("Check").addComponent<at::CheckLevel>();
    // The references are set after the component was added to an active object, so it can use them
    // no earlier than the first frame.
    check.StartLevelsData = &start;
    check.OffroadData = &off;
    engine.frame(kFrame);
    EXPECT_EQ(start.activeSelf(), startLevels) << "scene " << index;
    EXPECT_EQ(off.activeSelf(), !startLevels) << "scene " << index;
  }
  at::log::setEcho(true);
}

// ------------------------------------------------------- Deactivator, Destroyer

TEST(Deactivator, LiftsItsLoadingScreenAfterOneAndAHalfSeconds) {
  at::Engine engine;
  auto& screen = engine.createObject("Loading");
  screen.addComponent<at::Deactivator>();
  // Checked one frame before and one frame after the delay, as the exact frame depends on when the
  // component starts counting.
  runUntil(engine, 1.5 - kFrame);
  EXPECT_TRUE(screen.activeSelf());
  runUntil(engine, 1.5 + kFrame);
  EXPECT_FALSE(screen.activeSelf());
}

TEST(Destroyer, ShowsTheControlsTwoSecondsBeforeTheOverlayGoes) {
  at::log::setEcho(false);
  struct Case {
    float destroyTime;
    double canvasAt;  // when the gameplay canvas shows
  };
  // The canvas time is `destroyTime` - 2, but not below zero: 8.5 gives 6.5, while 1.5 would give
  // -0.5 and so means at once.
  const Case cases[] = {{8.5f, 6.5}, {3.0f, 1.0}, {1.5f, 0.0}, {0.5f, 0.0}};
  for (const Case& c : cases) {
    at::Engine engine;
    auto& canvas = engine.createObject("Canvas");
    canvas.setActive(false);
    auto& overlay = engine.createObject("Intro");
    // Kept inactive until `destroyTime` and the canvas are set, so the component starts with the
    // values of the case.
    overlay.setActive(false);
    auto& d = overlay.addComponent<at::Destroyer>();
    d.destroyTime = c.destroyTime;
    d.gamePlayCanvas = &canvas;
    overlay.setActive(true);
    // This reference tests false once the object is destroyed, so it can be asked after the end,
    // when `overlay` itself must no longer be used.
    at::Ref<at::GameObject> alive(&overlay);
    engine.frame(kFrame);  // start
    const double t0 = engine.time().time;
    // With a time of zero there is no hidden phase to observe: the canvas must already show after
    // the first frame.
    if (c.canvasAt > 0) {
      runUntil(engine, t0 + c.canvasAt - 2 * kFrame);
      EXPECT_FALSE(canvas.activeSelf()) << c.destroyTime;
      runUntil(engine, t0 + c.canvasAt);
    }
    EXPECT_TRUE(canvas.activeSelf()) << c.destroyTime;
    runUntil(engine, t0 + c.destroyTime - 2 * kFrame);
    EXPECT_TRUE(alive) << c.destroyTime;
    runUntil(engine, t0 + c.destroyTime + kFrame);
    EXPECT_FALSE(alive) << c.destroyTime;
  }
  at::log::setEcho(true);
}
