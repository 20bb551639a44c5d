/*
 * Runs the welcome screen as a chain: showIns types one text and starts showNext, which types the
 * welcome message and starts a repeating call that rotates the loading messages. When those run
 * out, the menu scene is added on top of this one and the loading panel is hidden after a delay.
 * skipWelcome can cut in at any stage; it shares the menuAdded_ flag with the normal path, so the
 * menu is added once.
 */
#include "core/flow/firstLevel.h"

#include "core/flow/LoadingMessages.h"
#include "core/flow/SceneRefs.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace at {

AT_REGISTER(firstLevel)

const char* const firstLevel::kWelcomeMessage =
    "we welcome you to our army car transport game, which is basically a mixture of different simulation of "
    "army trucks,cars,mobile cranes and boat. We hope you like this game as much as we do. share with your "
    "friends and Enjoy !!!";

void firstLevel::describe(Type<firstLevel>& t) {
  t.field("Companytext", &firstLevel::Companytext)
      .field("Message", &firstLevel::Message)
      .field("mainMenuNumber", &firstLevel::mainMenuNumber)
      .sceneNumber()
      .field("loadingPanel", &firstLevel::loadingPanel)
      .field("loadingPaneltext", &firstLevel::loadingPaneltext)
      .field("displayLoadingPanelMessage", &firstLevel::displayLoadingPanelMessage)
      .field("loadingPanelMessageCounter", &firstLevel::loadingPanelMessageCounter)
      .field("typing", &firstLevel::typing)
      .field("taktak", &firstLevel::taktak)
      .field("loadingCircle", &firstLevel::loadingCircle)
      .op("showIns", &firstLevel::showIns)
      .op("showNext", &firstLevel::showNext)
      .op("LoadingPanelMessagefunc", &firstLevel::LoadingPanelMessagefunc)
      .op("activateNextScene", &firstLevel::activateNextScene)
      .op("disableLoadingPanel", &firstLevel::disableLoadingPanel)
      .op("skipWelcome", &firstLevel::skipWelcome);
}

void firstLevel::onEnable() {
  // The welcome may be reached from a paused or finished level (dog mode's home choice).
  engine().setTimeScale(1);
  // Replaces whatever the scene set in `typing` with the AudioSource on this object.
  typing.reset(getComponent<AudioSource>());
  if (!typing)
    log::error("{}: no AudioSource on its object; the typed text is silent", Component::describe());
}

void firstLevel::start() {
  // Stores 1 while "levelsCleared" is 0 or 1, and 2 from there on.
  engine().prefs().setInt("firestTimeUser", engine().prefs().getInt("levelsCleared") > 1 ? 2 : 1);
}

namespace {
// Waits until `deadline` of game time. Deadlines are counted from the start
// of the text rather than from the previous letter, so that frames longer
// than a letter's step do not stretch the whole text (several letters may
// then appear in one frame).
double remainingUntil(double deadline) { return deadline - Time::time(); }
// A wait shorter than this counts as already due, so the letter is typed without giving up the
// frame.
constexpr double kSameFrame = 1e-6;
}  // namespace

Task firstLevel::showIns(std::string message) {
  const double begin = Time::time();
  int typed = 0;
  for (const std::string& ch : flow::utf8Characters(message)) {
    ++typed;
    // Letter n is due n steps after the start; after a long frame the wait is negative for each
    // overdue letter, and they are typed together.
    double wait = remainingUntil(begin + typed * kFirstTextStep);
    if (wait > kSameFrame) co_await WaitSeconds(wait);
    if (AudioSource* s = typing.get()) s->playOneShot(taktak);
    if (Text* label = Companytext.get())
      label->text += ch;
    else
      flow::reportMissing(*this, "Companytext");
  }
  startSequence(showNext(kWelcomeMessage), "showNext");
}

Task firstLevel::showNext(std::string message) {
  const double begin = Time::time();
  int typed = 0;
  for (const std::string& ch : flow::utf8Characters(message)) {
    ++typed;
    double wait = remainingUntil(begin + typed * kMessageStep);
    if (wait > kSameFrame) co_await WaitSeconds(wait);
    if (Text* label = Message.get())
      label->text += ch;
    else
      flow::reportMissing(*this, "Message");
  }
  // With three messages and the counter at 0, they show 1, 2 and 3 seconds from here, and the call
  // at 4 seconds ends the rotation.
  invokeRepeating("LoadingPanelMessagefunc", 1, 1);
  flow::setActive(*this, loadingCircle, "loadingCircle", true);
}

void firstLevel::LoadingPanelMessagefunc() {
  if (flow::showNextLoadingMessage(displayLoadingPanelMessage, loadingPanelMessageCounter,
                                   loadingPaneltext.get()))
    return;
  // The repeating call has to be cancelled here, or it would come back every second and schedule
  // the next scene again.
  cancelInvoke("LoadingPanelMessagefunc");
  invoke("activateNextScene", 0);
}

void firstLevel::activateNextScene() {
  // A skip may already have added the menu while this call was pending; returning early also
  // leaves the skip's shorter panel delay in place.
  if (menuAdded_) return;
  menuAdded_ = true;
  engine().loadSceneAdditive(mainMenuNumber);
  invoke("disableLoadingPanel", 3);
}

namespace {
// The menu scene is added at the end of the frame; the panel lifts once it is in.
constexpr double kLiftAfterSkip = 0.2;
}  // namespace

void firstLevel::skipWelcome() {
  // Both typing sequences are stopped before the full texts are set, since a running one would go
  // on appending letters, and showNext would start the message rotation at its end.
  stopSequence("showIns");
  stopSequence("showNext");
  cancelInvoke("LoadingPanelMessagefunc");
  if (Text* t = Companytext.get()) t->setText("ARMY CAR TRANSPORT");
  if (Text* t = Message.get()) t->setText(kWelcomeMessage);
  if (!menuAdded_) {
    menuAdded_ = true;
    engine().loadSceneAdditive(mainMenuNumber);
  }
  // If the normal path has already scheduled the panel's removal 3 seconds ahead, that call is
  // dropped in favour of the short delay.
  cancelInvoke("disableLoadingPanel");
  invoke("disableLoadingPanel", kLiftAfterSkip);
}

void firstLevel::disableLoadingPanel() { flow::setActive(*this, loadingPanel, "loadingPanel", false); }

}  // namespace at
