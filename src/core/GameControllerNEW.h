#pragma once
// The level controller of every gameplay scene but the dog levels: the
// level's state and heads-up display, its panels (instructions, pause, game
// over, level clear, loading), the countdown, pausing through the time scale,
// the end of a level by failure or by success with its reward and progress,
// the control scheme, the volumes, the engine and headlight buttons, the
// automatic skip of the opening and the barrier hits of parking levels.
//
// Other components reach it through the static `instance`, and the object the
// player drives or operates through the static `playerRef`.
#include <optional>
#include <string>
#include <vector>

#include "core/MissionSource.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/engine/Task.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class AudioSource;
class CraneControls;
class DrivingCamera;
class FeedbackPlayer;
class Image;
class MobileInputButtons;
class Slider;
class Text;
class TweenAnimation;
class VehicleController;

class GameControllerNEW : public Component {
  AT_COMPONENT(GameControllerNEW, Component)
 public:
  static void describe(Type<GameControllerNEW>& t);

  AT_NESTED_ENUM_CLASS(GameState,
                       isObjective = 0,         // the opening (camera intro, objective) is showing
                       isControlSelection = 1,  // the control-scheme dialog is up, or about to be skipped
                       isWaitForStart = 2,      // waiting for the engine start
                       isGamePlay = 3,          // playing: the timer runs and the back key pauses
                       isPause = 4,             // (pausing works through the time scale alone)
                       readingInstrucion = 5    // a mission instruction is being typed
  )

  // ---- singletons ----
  static Ref<GameControllerNEW> instance;
  static Ref<GameObject> playerRef;

  // ---- state ----
  GameState currentState = GameState::isObjective;
  bool levelFinished = false;
  float presentLevelTimer = 0;  // seconds left (the level's time component sets it)
  float mins = 0;
  float secs = 0;
  int loadingPanelMessageCounter = 0;

  // ---- configuration ----
  bool freeRoam = false;
  float _skipTimer = 0;
  int AnalyticsLevelNo = 0;
  bool load = false;
  std::string EnvironmentToLoad;
  std::vector<std::string> startLevelMessage;
  std::vector<std::string> nextLevelMessage;
  float collisionChances = 0;
  float callLevelClearTimer = 5;
  int Hits = 0;
  // Where the rate button leads (an http or https link).
  std::string rateUsLink;
  // The level's place in its grid, for the levels of every mode: the
  // progress counter of the grid (raised when the newest open level is
  // cleared), the level's number in it (0: the career level "CurrentLevel"),
  // and the scene that NEXT loads (empty: the next career level in scene 1).
  std::string progressKey = "levelsCleared";
  int levelNumber = 0;
  std::string nextLevelScene;
  // The grid's counter is the number of its levels cleared (the stunt grid,
  // whose locks open up to and including the counter), so its newest open
  // level is the one after the counter; otherwise the counter is the number
  // of the newest open level itself.
  bool progressCountsClears = false;

  // ---- scene references ----
  Ref<FeedbackPlayer> impulse;
  TemplateRef Explosion;
  Ref<GameObject> CashParticles;
  Ref<GameObject> Minimap;
  std::vector<Ref<GameObject>> selectedControlimage;
  Ref<GameObject> ParkingSign;
  Ref<GameObject> controlDialogue;
  Ref<GameObject> carcontrols;
  Ref<GameObject> pauseDialogue;
  Ref<GameObject> levelClearDialogue;
  Ref<GameObject> gameOverDialogue;
  Ref<GameObject> loadingScreen;
  Ref<GameObject> InstructionsPanel;
  Ref<GameObject> GamePlayPanel;
  Ref<Text> gameTime;
  Ref<Text> levelClearTime;
  Ref<Text> gameOverTime;
  Ref<Text> levelClearScore;
  Ref<Text> gameOverScore;
  Ref<Image> imageToFill;
  Ref<Text> MusicPercent;
  Ref<Text> SoundPercent;
  Ref<Text> selectInstructionText;
  Ref<VehicleController> vehicleController;
  Ref<DrivingCamera> drivingCamera;
  Ref<Slider> soundSlider;
  Ref<Slider> musicSlider;
  Ref<Text> loadingPaneltext;
  std::vector<Ref<GameObject>> soundOnOff;  // 0 the "off" mark, 1 the "on" mark
  std::vector<Ref<GameObject>> musicOnOff;
  Ref<AudioSource> musicSource;
  Ref<AudioSource> buttonClickSource;
  AudioClip buttonClikSound;
  Ref<Text> currentLevelText;
  Ref<Image> truckCollisionFill;
  Ref<Text> hitsRemainingText;
  Ref<MobileInputButtons> mobileInputSystem;
  Ref<GameObject> FinalCamera;
  Ref<GameObject> InitialCamera;
  Ref<GameObject> Braincamera;
  Ref<GameObject> FinalCutScene;
  Ref<Text> HitsText;
  Ref<TweenAnimation> HitsAnim;
  // The mission's current goal, also shown on the pause panel, so that an
  // instruction that went by can be read again.
  Ref<Text> objectiveText;
  std::string currentObjective;
  // "+500" beside the balance on the level-clear panel.
  Ref<Text> levelClearReward;
  // Runs when the opening ends and play starts (SkipPressed): what a level
  // brings back or starts at that moment (the police siren).
  SceneEvent onOpeningEnd;

  // ---- lifecycle ----
  void awake() override;
  void start() override;
  void update() override;

  // ---- operations ----
  void LevelClear();
  void ClearLevel();
  void gameOver();
  void gamePaused();
  void gamePausedOptions(int option);
  void gameOverOptions(int option1);
  void LevelClearOptions(int option2);
  void checkSoundAndMusic(int i);
  void ChangePercentValue();
  void controlSelectionFunction();
  void controlSelectionOpt(int ControlOpt);
  void switchControls();
  void switchToPlayMode();
  void SkipPressed();
  void disableInstructionPanel();
  void HardApplyGameplaystate();
  void ToggleEngine();
  void toggleEngineOff();
  void FrontLights_toggle();
  void ControlsDeActive();
  void ParkingCollided();
  void rateUs(int i);
  void displayTime();
  void turnoffmusic();
  void ShowInterestialAd();
  void showbannerhere();
  Task loadAsync(int sceneIndex);
  bool InternetStatus() const;
  void playClickSound();
  // The mission's current goal (the instructions as they are typed).
  void showObjective(const std::string& objective);
  // Seconds the opening shows before SkipPressed runs by itself.
  void setOpeningTime(float seconds);
  Task LoadingPanelMessagefunc(std::vector<std::string> messageArray);

  // The running level's mission type; none without a mission controller (a
  // log line, once, in a career level, where one belongs).
  std::optional<MissionType> missionType() const;
  // Its name ("MobileCrane"), empty without a mission controller: what
  // scripts read.
  std::string missionTypeName() const;
  // "{0:00}:{1:00}" of whole minutes and seconds.
  static std::string formatTime(float minutes, float seconds);

 private:
  int sceneNumber() const;
  bool backKeyPressed() const;
  void refreshClock();
  bool mayPause() const;
  // The number of the level being played in its grid.
  int playedLevel() const;
  // Loads the next level from the level-clear panel.
  void loadNextLevel();
  // The cranes' control panels; a level without the crane is a log line.
  void setCraneCanvas(CraneControls* crane, const char* which, bool shown);
  void setMobileCraneCanvas(bool shown);
  void setPortCraneCanvas(bool shown);
  void setMasterVolume(float v);
  void setTimeScale(float s);
  void setMusicVolume(float v);

  bool ending_ = false;                  // LevelClear or gameOver has run
  bool clearing_ = false;                // LevelClear has run: the clock can no longer fail the level
  bool cleared_ = false;                 // ClearLevel has run: the clear is paid and counted
  mutable bool toldNoMissions_ = false;  // the missing mission controller is logged
};

}  // namespace at
