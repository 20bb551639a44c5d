/*
 * Runs the whole round from one component, with the time scale as its throttle: 0 while loading or
 * paused, gameSpeed while driving, 1 when leaving the scene. start() needs its order, since the
 * drop list and the vehicle must be ready before the first road is built. After that update()
 * handles loading, buttons and ground, and lateUpdate() extends the road and moves the camera once
 * the vehicle has moved. Points arrive through ChangeScore(), which may lead to a speed-up or to
 * Victory(); GameOver() is the other ending. isPaused, isLoading and isGameOver decide what a
 * button press means.
 */
#include "modes/runner/RunnerGameController.h"

#include <algorithm>
#include <cmath>

#include "modes/runner/RunnerSupport.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/input/InputButtons.h"
#include "platform/log/Log.h"
#include "platform/looks/Renderer.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "shared/SavedKeys.h"

namespace at {

AT_REGISTER(RunnerGameController)

void ItemDrop::describe(Type<ItemDrop>& t) {
  t.name("ItemDrop")
      .field("droppedObject", &ItemDrop::droppedObject)
      .field("dropChance", &ItemDrop::dropChance)
      .range(0, RunnerGameController::kMaxDropChance);
}

void RunnerGameController::describe(Type<RunnerGameController>& t) {
  using R = RunnerGameController;
  // The quoted names are what scenes and messages refer to, such as the ChangeScore a RunnerBlock
  // sends by default, so renaming a member must leave its string alone. isLoading is registered as
  // "start".
  t.field("cameraObject", &R::cameraObject)
      .field("playerObjects", &R::playerObjects)
      .field("groundObject", &R::groundObject)
      .field("groundDetails", &R::groundDetails)
      .field("nextRoadSection", &R::nextRoadSection)
      .field("roadStraight", &R::roadStraight)
      .field("roadTurn", &R::roadTurn)
      .field("itemDrops", &R::itemDrops)
      .field("scoreText", &R::scoreText)
      .field("messageObject", &R::messageObject)
      .field("gameCanvas", &R::gameCanvas)
      .field("pauseCanvas", &R::pauseCanvas)
      .field("gameOverCanvas", &R::gameOverCanvas)
      .field("victoryCanvas", &R::victoryCanvas)
      .field("LoadingPanel", &R::LoadingPanel)
      .field("loadingImage", &R::loadingImage)
      .field("soundLevelUp", &R::soundLevelUp)
      .field("soundGameOver", &R::soundGameOver)
      .field("soundVictory", &R::soundVictory)
      .field("currentPlayer", &R::currentPlayer)
      .field("turnButton", &R::turnButton)
      .field("confirmButton", &R::confirmButton)
      .field("pauseButton", &R::pauseButton)
      .field("turnDirections", &R::turnDirections)
      .range(-360, 360)
      .field("turnDirectionIndex", &R::turnDirectionIndex)
      .field("turnDirection", &R::turnDirection)
      .field("roadDirection", &R::roadDirection)
      .field("previousWasATurn", &R::previousWasATurn)
      .field("defaultRoadSize", &R::defaultRoadSize)
      .range(1, 100)
      .field("roadSectionLength", &R::roadSectionLength)
      .range(0, kMaxPiecesPerRun)
      .field("precreateRoads", &R::precreateRoads)
      .range(0, kMaxSectionsPerCall)
      .field("detailsOffset", &R::detailsOffset)
      .range(0, 1000)
      .field("itemDropOffset", &R::itemDropOffset)
      .range(0, 100)
      .field("itemDropList", &R::itemDropList)
      .field("score", &R::score)
      .field("highScore", &R::highScore)
      .field("scoreToWin", &R::scoreToWin)
      .field("scoreTextSuffix", &R::scoreTextSuffix)
      .field("moneyKey", &R::moneyKey)
      .field("gameSpeed", &R::gameSpeed)
      .range(0, 100)
      .field("levelUpEveryScore", &R::levelUpEveryScore)
      .range(1, 2147483647)
      .field("levelUpSpeedIncrease", &R::levelUpSpeedIncrease)
      .range(0, 10)
      .field("increaseCount", &R::increaseCount)
      .field("levelUpMessages", &R::levelUpMessages)
      .field("isGameOver", &R::isGameOver)
      .field("isPaused", &R::isPaused)
      .field("start", &R::isLoading)
      .field("oneTimeScore", &R::oneTimeScore)
      .field("mainMenuLevelName", &R::mainMenuLevelName)
      .sceneName()
      .field("soundSourceTag", &R::soundSourceTag)
      .field("playerPos", &R::playerPos)
      .field("playerPrevPos", &R::playerPrevPos)
      .op("ChangeScore", &R::ChangeScore)
      .op("SetPlayer", &R::SetPlayer)
      .op("TurnPlayer", &R::TurnPlayer)
      .op("Pause", &R::Pause)
      .op("Unpause", &R::Unpause)
      .op("Restart", &R::Restart)
      .op("MainMenu", &R::MainMenu)
      .op("Victory", &R::Victory)
      .op("LevelUp", &R::LevelUp)
      .op("LevelUpEffect", &R::LevelUpEffect)
      .op("GameOver", &R::GameOver)
      .op("createSection", &R::createSection);
}

namespace {

SettingsStore& prefs() { return engine().prefs(); }

// A heading as a rotation about the vertical axis: 0 faces +Z and 90 faces +X, the same convention
// as roadDirection.
Quat yaw(float degrees) { return quatFromEuler({0, degrees, 0}); }

// The label on `obj` itself, or the first one below it.
Text* labelOn(GameObject* obj) {
  if (!obj) return nullptr;
  if (auto* t = obj->getComponent<Text>()) return t;
  return obj->getComponentInChildren<Text>(true);
}

void playDefault(GameObject* obj) {
  if (!obj) return;
  if (auto* a = obj->getComponent<Animation>(); a && !a->clips.empty()) a->play();
}

}  // namespace

// ---- lifecycle ----

void RunnerGameController::awake() {
  showCanvas(pauseCanvas, true);
  isLoading = true;
  // Arms the coin payment; GameOver() clears it when it pays.
  oneTimeScore = true;
  // The run waits under the loading screen: the bar fills by frames, and on
  // a slow machine the vehicle would otherwise reach the first corner
  // before the player sees the road.
  Time::setTimeScale(0);
}

void RunnerGameController::start() {
  // A change of 0 leaves the score alone but writes it, with its suffix, to the label.
  ChangeScore(0);
  showCanvas(gameOverCanvas, false);
  showCanvas(victoryCanvas, false);
  showCanvas(pauseCanvas, false);
  highScore = prefs().getInt(highScoreKey(), 0);
  if (levelUpEveryScore <= 0)
    log::error("RunnerGameController: levelUpEveryScore is {}; the game does not speed up",
               levelUpEveryScore);

  // The weighted drop list: each entry stands in it as often as its chance
  // says. An entry without an object is a stretch of bare road.
  itemDropList.clear();
  // With chances 1 and 3 the list holds four entries, and the second object is drawn three times
  // out of four on average. A chance of 0 or less adds no entry.
  for (size_t i = 0; i < itemDrops.size(); ++i) {
    const ItemDrop& drop = itemDrops[i];
    int chance = drop.dropChance;
    if (chance > kMaxDropChance) {
      log::error("RunnerGameController: itemDrops[{}].dropChance {} is above {}; {} is used", i, chance,
                 kMaxDropChance, kMaxDropChance);
      chance = kMaxDropChance;
    }
    for (int n = 0; n < chance; ++n) itemDropList.push_back(drop.droppedObject);
  }

  // The saved choice wins; the scene's value is only the default when nothing is saved.
  // SetPlayer() must come before activePlayer() is asked, because it switches the chosen vehicle
  // on.
  currentPlayer = prefs().getInt(keys::CurrentPlayer, currentPlayer);
  SetPlayer(currentPlayer);
  if (GameObject* p = activePlayer()) playerPos = playerPrevPos = p->transform().position();
  if (!cameraObject) cameraObject.reset(engine().findWithTag("MainCamera"));

  // Needs itemDropList filled, or the first stretch of road would carry no drops.
  createSection(precreateRoads);
  // Opens the run with a message and the level-up sound, without raising the speed.
  LevelUpEffect();
}

void RunnerGameController::update() {
  if (isLoading) {
    Image* bar = loadingImage.get();
    // Counted in frames because the time scale is 0 here: an empty bar takes about 100 updates.
    // Without a bar image, loading ends in the first update.
    if (bar) bar->setFillAmount(bar->fillAmount() + 0.01f);
    if (!bar || bar->fillAmount() >= 1) {
      showCanvas(LoadingPanel, false);
      isLoading = false;
      // If the player paused during loading, the game stays stopped and Unpause() sets the speed
      // later.
      if (!isPaused) Time::setTimeScale(gameSpeed);
    }
  }

  if (isGameOver) {
    if (buttons::getButtonDown(confirmButton))
      Restart();
    else if (buttons::getButtonDown(pauseButton))
      MainMenu();
  } else if (isPaused) {
    // Either button resumes. Being a separate branch, it keeps the same press from reaching the
    // Pause() check below and stopping the game again.
    if (buttons::getButtonDown(confirmButton) || buttons::getButtonDown(pauseButton)) Unpause();
  } else {
    // The press that resumed the game (a button of the pause screen) is not
    // also a turn, nor is a press under the loading screen.
    if (buttons::getButtonDown(turnButton) && !isLoading && Time::frameCount() != unpausedFrame_)
      TurnPlayer();
    if (buttons::getButtonDown(pauseButton)) Pause();
  }

  // The ground stays under the camera and its texture scrolls the other way,
  // so that it looks fixed while the plane travels along.
  if (GameObject* cam = cameraObject.get()) {
    const Vec3 c = cam->transform().position();
    if (GameObject* ground = groundObject.get()) {
      Transform& g = ground->transform();
      // Only x and z follow the camera; the ground keeps its own height.
      g.setPosition({c.x, g.position().y, c.z});
      if (auto* r = ground->getComponent<Renderer>()) {
        // Only the fraction matters to a repeating texture; keeping it small
        // keeps the texture steady on long runs.
        auto frac = [](float v) { return v - std::floor(v); };
        // At x = 3 the offset is -1.2, and taking away its floor, -2, leaves 0.8. Using floor
        // rather than truncation keeps the result from 0 up to 1 for negative values too.
        if (MaterialRef m = r->material()) m->setMainTextureOffset({frac(c.x * -0.4f), frac(c.z * -0.4f)});
      }
    }
    playerPos = playerPrevPos = c;
  }
}

void RunnerGameController::lateUpdate() {
  GameObject* p = activePlayer();
  if (!p) return;
  const Vec3 at = p->transform().position();
  // Distance is measured to the last piece placed, and one call adds one section, so the road
  // grows by at most one section per frame here. The 20 units equal ten pieces of the default size
  // 2.
  if (GameObject* end = nextRoadSection.get();
      end && glm::distance(at, end->transform().position()) < kBuildAheadDistance)
    createSection(1);
  if (GameObject* cam = cameraObject.get()) {
    Transform& c = cam->transform();
    // The camera follows over the ground plane and keeps its own height.
    c.setPosition({at.x, c.position().y, at.z});
  }
  if (GameObject* m = messageObject.get()) m->transform().setPosition(at);
}

// ---- the road ----

void RunnerGameController::createSection(int count) {
  if (count > kMaxSectionsPerCall) {
    log::error("RunnerGameController.createSection: {} sections asked for; {} are built", count,
               kMaxSectionsPerCall);
    count = kMaxSectionsPerCall;
  }
  // Only a positive count is reported; 0 or less builds nothing and says nothing.
  if (count > 0 && !nextRoadSection) {
    log::error("RunnerGameController: no road piece to build on (nextRoadSection is empty)");
    return;
  }
  for (int i = 0; i < count && nextRoadSection; ++i) {
    // Turns and straight runs alternate when both templates are set: from the initial state, a
    // count of 4 gives turn, run, turn, run. Without a turn template each section is a straight
    // run.
    if (!previousWasATurn && roadTurn)
      buildTurn();
    else if (roadStraight)
      buildStraightRun();
  }
}

void RunnerGameController::buildTurn() {
  const Vec3 end = nextRoadSection->transform().position();
  const auto size = static_cast<float>(defaultRoadSize);
  const bool alongX = roadDirection == 90;
  // One corner template serves both bends. Unrotated, it leads from +Z into +X; turned by 180
  // degrees, it leads from +X into +Z. For example, after an end at (0, 0, 10) with size 2, the
  // corner stands at (0, 0, 12) and the road goes on along +X.
  GameObject* turn = alongX ? instantiate(roadTurn, end + Vec3(size, 0, 0), yaw(180))
                            : instantiate(roadTurn, end + Vec3(0, 0, size), kIdentity);
  // Leaving here keeps heading, end and flag as they were, so the next section tries the turn
  // again.
  if (!turn) return;
  roadDirection = alongX ? 0.0f : 90.0f;
  nextRoadSection.reset(turn);
  previousWasATurn = true;
}

void RunnerGameController::buildStraightRun() {
  float lo = roadSectionLength.x, hi = roadSectionLength.y;
  // Bounds given in the wrong order are accepted.
  if (hi < lo) std::swap(lo, hi);
  const float drawn = engine().randomRange(lo, hi);
  // The draw is clamped before rounding so that a huge value still fits a long, and one that is
  // not finite means no pieces. With the default range 0 to 5, a draw of 2.6 gives three pieces
  // and 0.4 gives none.
  long pieces = std::isfinite(drawn) ? std::lround(std::clamp(drawn, -1.0f, 1e6f)) : 0;
  if (pieces > kMaxPiecesPerRun) {
    log::error("RunnerGameController: a straight run of {} pieces; {} are built", pieces, kMaxPiecesPerRun);
    pieces = kMaxPiecesPerRun;
  }
  // Drawn once for the run, so its drops share one sideways offset instead of zigzagging from
  // piece to piece.
  const float offset = engine().randomRange(-itemDropOffset, itemDropOffset);
  const auto size = static_cast<float>(defaultRoadSize);

  for (long i = 0; i < pieces; ++i) {
    // Read again for each piece, since the piece just placed is the new end of the road.
    const Vec3 end = nextRoadSection->transform().position();
    GameObject* piece = roadDirection != 0 ? instantiate(roadStraight, end + Vec3(size, 0, 0), yaw(90))
                                           : instantiate(roadStraight, end + Vec3(0, 0, size), kIdentity);
    // The pieces already placed stay, and the road continues from the last of them.
    if (!piece) break;
    nextRoadSection.reset(piece);
    const Transform& at = piece->transform();

    if (!itemDropList.empty()) {
      // The list size is the upper bound and must not itself be drawn, as the result is used
      // directly as an index.
      const int pick = engine().randomRange(0, static_cast<int>(itemDropList.size()));
      const TemplateRef& dropped = itemDropList[static_cast<size_t>(pick)];
      if (GameObject* item = dropped ? engine().instantiate(dropped) : nullptr) {
        item->transform().setPosition(at.position());
        item->transform().translate(at.right() * offset, Space::Self);
      }
    }
    // The first and last pieces stay undecorated, which keeps decorations away from the corners. A
    // run of five decorates the middle three; a run of one or two decorates none.
    if (i > 0 && i < pieces - 1 && !groundDetails.empty()) placeDetail(at);
  }
  // Set even when the run had no pieces, so two corners can follow each other directly.
  previousWasATurn = false;
}

// A decoration beside an inner piece of a straight run: on its left along
// +Z, on its right along +X, a little more than its own width plus the road
// away, turned at random.
void RunnerGameController::placeDetail(const Transform& piece) {
  const int pick = engine().randomRange(0, static_cast<int>(groundDetails.size()));
  GameObject* detail = engine().instantiate(groundDetails[static_cast<size_t>(pick)]);
  if (!detail) return;
  const float groundHeight = groundObject ? groundObject->transform().position().y : 0.0f;
  Transform& d = detail->transform();
  d.setPosition(piece.position() + Vec3(0, groundHeight, 0));
  // Measured along world X before the random spin below, since spinning changes the bounds.
  // Without a mesh the width counts as 0.
  float width = 0;
  if (auto* mesh = detail->getComponentInChildren<MeshRenderer>()) {
    Vec3 lo, hi;
    mesh->worldBounds(lo, hi);
    width = hi.x - lo.x;
  }
  // A detail 3 wide beside a road of size 2 gives m = 5; with the default detailsOffset of 4 it
  // lands 5 to 9 units from the middle of the piece.
  const float m = width + static_cast<float>(defaultRoadSize);
  if (roadDirection == 90)
    d.translate(piece.right() * engine().randomRange(m, m + detailsOffset), Space::World);
  else if (roadDirection == 0)
    d.translate(piece.right() * engine().randomRange(-m - detailsOffset, -m), Space::World);
  // Comes last, so the spin changes neither the measured width nor the sideways shift.
  d.rotate(Vec3(0, 1, 0), static_cast<float>(engine().randomRange(0, 360)), Space::World);
}

// ---- the vehicle ----

GameObject* RunnerGameController::activePlayer() const {
  // currentPlayer is also a scene field and may hold an index that SetPlayer() has not corrected.
  if (currentPlayer < 0 || static_cast<size_t>(currentPlayer) >= playerObjects.size()) return nullptr;
  GameObject* p = playerObjects[static_cast<size_t>(currentPlayer)].get();
  // A hidden or destroyed vehicle counts as none: lateUpdate() then stops building and following,
  // and TurnPlayer() ignores the press.
  return p && p->activeInHierarchy() && !p->destroyed() ? p : nullptr;
}

void RunnerGameController::SetPlayer(int index) {
  if (playerObjects.empty()) {
    log::error("RunnerGameController: no vehicles (playerObjects is empty)");
    return;
  }
  if (index < 0 || static_cast<size_t>(index) >= playerObjects.size()) {
    log::error("RunnerGameController.SetPlayer: there is no vehicle {} ({} vehicles); vehicle 0 is used",
               index, playerObjects.size());
    index = 0;
  }
  currentPlayer = index;
  // Switches the others off as well, so at most one listed vehicle is in play.
  for (size_t i = 0; i < playerObjects.size(); ++i)
    if (GameObject* p = playerObjects[i].get()) p->setActive(static_cast<int>(i) == index);
}

void RunnerGameController::TurnPlayer() {
  // Checked here too because TurnPlayer is a registered operation and can be called without going
  // through update().
  if (isPaused) return;
  GameObject* p = activePlayer();
  if (!p) return;
  float heading;
  if (!turnDirections.empty()) {
    // Advances before reading, so entry 0 stands for the heading the vehicle starts with. With {0,
    // 90} the first press gives 90, and the second wraps round to 0.
    ++turnDirectionIndex;
    if (turnDirectionIndex < 0 || static_cast<size_t>(turnDirectionIndex) >= turnDirections.size())
      turnDirectionIndex = 0;
    heading = turnDirections[static_cast<size_t>(turnDirectionIndex)];
  } else {
    // With no list, the turn simply flips between 0 and 90.
    heading = turnDirection == 0 ? 90.0f : 0.0f;
  }
  turnDirection = heading;
  engine().sendMessage(*p, "SetTurn", Value(heading));
}

// ---- score and speed ----

void RunnerGameController::ChangeScore(int change) {
  score = saturatingAdd(score, change);
  if (Text* label = labelOn(scoreText.get())) label->setText(std::to_string(score) + scoreTextSuffix);
  playDefault(scoreText.get());
  increaseCount = saturatingAdd(increaseCount, change);
  // Winning takes precedence: a change that reaches both limits ends the run without a speed-up.
  if (scoreToWin > 0 && score >= scoreToWin) {
    Victory();
  } else if (levelUpEveryScore > 0 && increaseCount >= levelUpEveryScore) {
    // The surplus carries over: with a step of 500, going from 450 to 550 speeds up once and
    // leaves 50. One call raises the speed at most once, so a gain of 1200 from 0 leaves 700, and
    // the next change can trigger another.
    increaseCount -= levelUpEveryScore;
    speedUp();
  }
}

// Leaves increaseCount alone, so the next speed-up by score comes when it would have anyway.
void RunnerGameController::LevelUp() { speedUp(); }

void RunnerGameController::speedUp() {
  gameSpeed += levelUpSpeedIncrease;
  // A pause (or the loading screen) holds the game; the new speed applies
  // when it goes on.
  if (!isPaused && !isLoading) Time::setTimeScale(gameSpeed);
  LevelUpEffect();
}

void RunnerGameController::LevelUpEffect() {
  GameObject* message = messageObject.get();
  playDefault(message);
  if (message && !levelUpMessages.empty()) {
    const int pick = engine().randomRange(0, static_cast<int>(levelUpMessages.size()));
    // The text sits at a fixed path below the message object, so the object's children must keep
    // these names.
    if (Text* t = runner::labelAt(message, "Base/Text", "RunnerGameController.messageObject"))
      t->setText(levelUpMessages[static_cast<size_t>(pick)]);
  }
  runner::playOnTagged(soundSourceTag, soundLevelUp);
}

// ---- pause and scene changes ----

void RunnerGameController::Pause() {
  // The flag matters as much as the time scale: without it a speedUp() during the pause would set
  // the game moving again.
  isPaused = true;
  Time::setTimeScale(0);
  showCanvas(pauseCanvas, true);
  showCanvas(gameCanvas, false);
}

void RunnerGameController::Unpause() {
  isPaused = false;
  // Resuming under the loading screen keeps time stopped; update() sets the speed when the bar is
  // full.
  Time::setTimeScale(isLoading ? 0.0f : gameSpeed);
  showCanvas(pauseCanvas, false);
  showCanvas(gameCanvas, true);
  unpausedFrame_ = Time::frameCount();
}

// The time scale goes back to 1 on leaving: a paused or sped-up run must
// not freeze or hurry the next scene.
void RunnerGameController::Restart() {
  Time::setTimeScale(1);
  // Reloads the scene this controller belongs to, falling back on the active one.
  Scene* s = gameObject().scene();
  engine().loadScene(s ? s->name() : engine().activeSceneName());
}

void RunnerGameController::MainMenu() {
  Time::setTimeScale(1);
  engine().loadScene(mainMenuLevelName);
}

// ---- end of the run ----

void RunnerGameController::Victory() {
  // A second winning pickup in the same step must not pay the run twice.
  if (isGameOver) return;
  isGameOver = true;
  if (GameObject* p = activePlayer()) engine().sendMessage(*p, "Victory");
  // From here on the pause screen is gone, and update() reads the buttons as restart or main menu.
  destroyPlayCanvases();
  addToInt(prefs(), moneyKey, score);

  showCanvas(victoryCanvas, true);
  if (Text* t = runner::labelAt(victoryCanvas.get(), "Base/TextScore", "RunnerGameController.victoryCanvas"))
    t->setText("SCORE " + std::to_string(score));
  // Runs before the label below is written, so a new record shows at once.
  saveHighScore();
  if (Text* t =
          runner::labelAt(victoryCanvas.get(), "Base/TextHighScore", "RunnerGameController.victoryCanvas"))
    t->setText("HIGH SCORE " + std::to_string(highScore));
  runner::playOnTagged(soundSourceTag, soundVictory);
}

Task RunnerGameController::GameOver(float delay) {
  // A negative, infinite or NaN delay counts as 0. During the wait the run is still on: buttons
  // work as in play, and points gained are included, because the score is read afterwards.
  co_await WaitSeconds(std::isfinite(delay) && delay > 0 ? delay : 0.0f);
  isGameOver = true;
  destroyPlayCanvases();

  // The run's writes land in one frame, and the store commits a frame's
  // writes together.
  if (oneTimeScore) {
    // Cleared before paying, so another GameOver() in the same run adds no more coins.
    oneTimeScore = false;
    addToInt(prefs(), keys::coins, score);
    if (Device::current().internetReachable()) prefs().setInt(keys::LvlFailedAdCallDB, 1);
  }
  addToInt(prefs(), moneyKey, score);

  showCanvas(gameOverCanvas, true);
  if (Text* t = runner::labelAt(gameOverCanvas.get(), "Base/Panel/TextScore",
                                "RunnerGameController.gameOverCanvas"))
    t->setText("SCORE " + std::to_string(score));
  // As in Victory(), the record is updated before its label is filled in.
  saveHighScore();
  if (Text* t = runner::labelAt(gameOverCanvas.get(), "Base/Panel/TextHighScore",
                                "RunnerGameController.gameOverCanvas"))
    t->setText("HIGH SCORE " + std::to_string(highScore));
  runner::playOnTagged(soundSourceTag, soundGameOver);
}

// ---- helpers ----

void RunnerGameController::showCanvas(const Ref<GameObject>& canvas, bool shown) {
  if (GameObject* c = canvas.get()) c->setActive(shown);
}

void RunnerGameController::destroyPlayCanvases() {
  if (GameObject* c = pauseCanvas.get()) engine().destroy(c);
  if (GameObject* c = gameCanvas.get()) engine().destroy(c);
}

void RunnerGameController::saveHighScore() {
  // A tie writes nothing; only a strictly higher score replaces the record.
  if (score <= highScore) return;
  highScore = score;
  prefs().setInt(highScoreKey(), highScore);
}

std::string RunnerGameController::highScoreKey() const {
  // The key is built from the scene's name, so each scene keeps its own record and renaming a
  // scene starts a new one.
  Scene* s = gameObject().scene();
  return keys::highScore(s ? s->name() : engine().activeSceneName());
}

}  // namespace at
