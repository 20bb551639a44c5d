#pragma once
// The level controller of a dog level. Each dog level is a scene of its own,
// and the levels follow each other by scene number. When it is created it adds
// the level's environment scene on top, shows the loading screen with its
// messages and applies the music and sound settings (on or off only). It
// pauses and resumes, shows the fail and clear dialogues, counts every clear
// in "levelsClearedDog", and loads the next scene number, the same scene
// again, or the start scene.
//
// It has no level timer, coins, control-scheme choice or adverts: a dog level
// fails only when the scene calls gameOver() (a hazard).
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "platform/reflect/Reflect.h"

namespace at {

class AudioSource;
class Button;
class Image;
class Text;

class GameManager : public Component {
  AT_COMPONENT(GameManager, Component)
 public:
  static void describe(Type<GameManager>& t);

  bool isCutscene = false;   // the level opens with a cutscene
  int CutsceneInstTime = 0;  // seconds before the instruction panel shows
  Ref<GameObject> InstructionPanel;
  Ref<Button> _skip;
  float _skipTimer = 0;  // seconds until the intro is skipped for the player
  Ref<GameObject> touchControlsRig;
  Ref<GameObject> pauseDialogue;
  Ref<GameObject> levelClearDialogue;
  Ref<GameObject> gameOverDialogue;
  Ref<GameObject> loadingScreen;
  bool load = false;  // add the environment scene when created
  std::string EnvironmentToLoad;
  Ref<Image> imageToFill;
  Ref<Text> loadingPaneltext;
  std::vector<std::string> startLevelMessage;
  std::vector<std::string> nextLevelMessage;
  int loadingPanelMessageCounter = 0;
  std::vector<Ref<GameObject>> soundOnOff;  // 0 the off icon, 1 the on icon
  std::vector<Ref<GameObject>> musicOnOff;
  Ref<AudioSource> musicSource;  // the controller's own
  Ref<AudioSource> buttonClickSource;
  AudioClip buttonClikSound;
  AudioClip barkingSound;
  float callLevelClearTimer = 5;

  void awake() override;
  void start() override;
  void update() override;

  void LevelClear();
  void ClearLevel();
  void LevelClearOptions(int option2);
  void gameOver();
  void gameOverOptions(int option1);
  void gamePaused();
  void gamePausedOptions(int option);
  void checkSoundAndMusic(int i);
  Task LoadingPanelMessagefunc(std::vector<std::string> messageArray);
  Task loadAsync(int sceneIndex);
  void InstPanelON();
  void SkipPressedPlayerPref();
  void SkipPressed();
  void playBarkingSound();
  void playClickSound();
  bool InternetStatus() const;

  // The build-list number of this level's scene.
  int sceneNumber() const;

 private:
  bool backKeyPressed() const;
  // Mutes everything but the music (pause, fail, clear).
  void muteAllButMusic();
  void applyStoredSound();
};

}  // namespace at
