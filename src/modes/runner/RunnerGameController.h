#pragma once
// The runner's one controller per scene: it builds the road ahead of the
// vehicle (turning between +Z and +X, with pickups and obstacles dropped on
// it and decorations beside it), reads the turn, pause and confirm buttons,
// keeps the score (a speed-up every `levelUpEveryScore` points, an optional
// score to win), and ends the run by victory or game over, paying the score
// into the runner's money and, once per run, into the main game's coins.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/engine/Task.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Image;

// An entry of the weighted list of things dropped on the road.
struct ItemDrop {
  TemplateRef droppedObject;  // empty: nothing (a stretch of bare road)
  int dropChance = 1;         // how many times it stands in the list
  static void describe(Type<ItemDrop>& t);
};

class RunnerGameController : public Component {
  AT_COMPONENT(RunnerGameController, Component)
 public:
  static void describe(Type<RunnerGameController>& t);

  // Upper bounds that keep a bad scene value or script call from hanging the
  // game: sections built by one call, straight pieces in one run, and
  // entries of one item drop in the weighted list.
  static constexpr int kMaxSectionsPerCall = 1000;
  static constexpr int kMaxPiecesPerRun = 100;
  static constexpr int kMaxDropChance = 1000;
  // The vehicle this close to the end of the road gets another section.
  static constexpr float kBuildAheadDistance = 20;

  // ---- scene references ----
  Ref<GameObject> cameraObject;  // the object tagged "MainCamera" when empty
  std::vector<Ref<GameObject>> playerObjects;
  Ref<GameObject> groundObject;
  std::vector<TemplateRef> groundDetails;
  Ref<GameObject> nextRoadSection;  // the last road piece placed
  TemplateRef roadStraight;
  TemplateRef roadTurn;
  std::vector<ItemDrop> itemDrops;
  Ref<GameObject> scoreText;
  Ref<GameObject> messageObject;
  Ref<GameObject> gameCanvas;
  Ref<GameObject> pauseCanvas;
  Ref<GameObject> gameOverCanvas;
  Ref<GameObject> victoryCanvas;
  Ref<GameObject> LoadingPanel;
  Ref<Image> loadingImage;
  AudioClip soundLevelUp;
  AudioClip soundGameOver;
  AudioClip soundVictory;

  // ---- configuration and state ----
  int currentPlayer = 0;
  std::string turnButton = "Submit";
  std::string confirmButton = "Submit";
  std::string pauseButton = "Cancel";
  std::vector<float> turnDirections{0, 90};
  int turnDirectionIndex = 0;
  float turnDirection = 0;
  float roadDirection = 0;  // heading of the road being built: 0 (+Z) or 90 (+X)
  bool previousWasATurn = false;
  int defaultRoadSize = 2;
  Vec2 roadSectionLength{0, 5};
  int precreateRoads = 20;
  float detailsOffset = 4;
  float itemDropOffset = 0.5f;
  std::vector<TemplateRef> itemDropList;
  int score = 0;
  int highScore = 0;
  int scoreToWin = 0;  // 0: endless
  std::string scoreTextSuffix = "$";
  std::string moneyKey = "Money";
  float gameSpeed = 1;
  int levelUpEveryScore = 500;
  float levelUpSpeedIncrease = 0.1f;
  int increaseCount = 0;
  std::vector<std::string> levelUpMessages;
  bool isGameOver = false;
  bool isPaused = false;
  bool isLoading = false;  // "start": the loading bar is running
  bool oneTimeScore = false;
  std::string mainMenuLevelName = "firstLevel";
  std::string soundSourceTag = "GameController";
  Vec3 playerPos{0};
  Vec3 playerPrevPos{0};

  // ---- lifecycle ----
  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

  // ---- operations ----
  void ChangeScore(int change);
  void SetPlayer(int index);
  void TurnPlayer();
  void Pause();
  void Unpause();
  void Restart();
  void MainMenu();
  void Victory();
  void LevelUp();
  void LevelUpEffect();
  Task GameOver(float delay);
  void createSection(int count);

  // The vehicle in play: the one shown, while it lives.
  GameObject* activePlayer() const;

 private:
  void buildTurn();
  void buildStraightRun();
  void placeDetail(const Transform& piece);
  void speedUp();
  void showCanvas(const Ref<GameObject>& canvas, bool shown);
  void destroyPlayCanvases();
  void saveHighScore();
  std::string highScoreKey() const;

  long unpausedFrame_ = -1;  // a press that unpaused does not also turn
};

}  // namespace at
