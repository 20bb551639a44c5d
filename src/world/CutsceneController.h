#pragma once
// Runs a cutscene scene on fixed timers: loading screen, welcome panel, the
// letterbox while the timeline plays, a late skip button, and the change to
// the gameplay scene (or back to the welcome scene when "CameFromMenu" is 1).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class CutsceneController : public Component {
  AT_COMPONENT(CutsceneController, Component)
 public:
  static void describe(Type<CutsceneController>& t);

  Ref<GameObject> SkipButton;
  Ref<GameObject> WelcomePanel;
  Ref<GameObject> CinematicBoundary;  // letterbox bars shown during the cutscene
  Ref<GameObject> LoadingScreen;

  void start() override;

  void Skip();
  void ChangeScene();
  void LoadingScreenOFF();
  void ShowWelcomePanel();
  void DisableWelcomePanel();
  void ShowCinematicBoundary();
  void SkipON();
  void DisableCinematicBoundary();

  // The timer chain, in seconds after the previous step.
  static constexpr double kLoadingScreenSeconds = 1.5;
  static constexpr double kWelcomeSeconds = 3.0;
  static constexpr double kSkipButtonAfter = 18.0;
  static constexpr double kCinematicSeconds = 27.0;
  static constexpr double kLoadingBeforeChange = 2.0;
  // The transport gameplay scene and the welcome scene.
  static constexpr int kGameplayScene = 1;
  static constexpr int kWelcomeScene = 0;
};

}  // namespace at
