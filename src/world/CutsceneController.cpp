/*
 * Drives a cutscene as a chain of delayed calls, each step switching a panel and scheduling what
 * follows. Counted from start, the loading screen goes at 1.5 s, the letterbox replaces the
 * welcome panel at 4.5 s, the skip button appears at 22.5 s, the loading screen returns at 31.5 s
 * and the scene changes at 33.5 s. Skip goes straight to the scene change, where a saved flag
 * chooses between gameplay and the welcome scene.
 */
#include "world/CutsceneController.h"

#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace at {

AT_REGISTER(CutsceneController)

void CutsceneController::describe(Type<CutsceneController>& t) {
  t.field("SkipButton", &CutsceneController::SkipButton)
      .field("WelcomePanel", &CutsceneController::WelcomePanel)
      .field("CinematicBoundary", &CutsceneController::CinematicBoundary)
      .field("LoadingScreen", &CutsceneController::LoadingScreen)
      .op("Skip", &CutsceneController::Skip)
      .op("ChangeScene", &CutsceneController::ChangeScene)
      .op("LoadingScreenOFF", &CutsceneController::LoadingScreenOFF)
      .op("ShowWelcomePanel", &CutsceneController::ShowWelcomePanel)
      .op("DisableWelcomePanel", &CutsceneController::DisableWelcomePanel)
      .op("ShowCinematicBoundary", &CutsceneController::ShowCinematicBoundary)
      .op("SkipON", &CutsceneController::SkipON)
      .op("DisableCinematicBoundary", &CutsceneController::DisableCinematicBoundary);
}

void CutsceneController::start() {
  engine().setTimeScale(1);
  invoke("LoadingScreenOFF", kLoadingScreenSeconds);
}

void CutsceneController::LoadingScreenOFF() {
  setActiveIfSet(LoadingScreen, false);
  ShowWelcomePanel();
}

void CutsceneController::ShowWelcomePanel() {
  setActiveIfSet(WelcomePanel, true);
  invoke("DisableWelcomePanel", kWelcomeSeconds);
}

void CutsceneController::DisableWelcomePanel() {
  setActiveIfSet(WelcomePanel, false);
  ShowCinematicBoundary();
}

void CutsceneController::ShowCinematicBoundary() {
  setActiveIfSet(CinematicBoundary, true);
  // Both timers start together: 18 s comes before 27 s, so the button is up for 9 s before the
  // loading screen returns.
  invoke("DisableCinematicBoundary", kCinematicSeconds);
  invoke("SkipON", kSkipButtonAfter);
}

void CutsceneController::SkipON() { setActiveIfSet(SkipButton, true); }

void CutsceneController::DisableCinematicBoundary() {
  setActiveIfSet(LoadingScreen, true);
  invoke("ChangeScene", kLoadingBeforeChange);
}

void CutsceneController::Skip() { ChangeScene(); }

// "CameFromMenu" = 1 sends the player back to the welcome scene once.
void CutsceneController::ChangeScene() {
  SettingsStore& prefs = engine().prefs();
  if (prefs.getInt(keys::CameFromMenu, 0) != 1) {
    engine().loadSceneAsync(kGameplayScene);
    return;
  }
  // Cleared before loading, so the next cutscene goes on to gameplay unless the flag is set again.
  prefs.setInt(keys::CameFromMenu, 0);
  engine().loadScene(kWelcomeScene);
}

}  // namespace at
