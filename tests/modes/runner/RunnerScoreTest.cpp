// The run of the runner: the score with its speed-ups and its target, the
// end of a run and what it pays, the turn command and the buttons.
#include "RunnerFixture.h"
#include "platform/engine/Time.h"
#include "shared/SavedKeys.h"

namespace runnertest {
namespace {

// One run of pickups and the state it should end in. A scoreToWin of 0 means no target: the run
// goes on whatever the score.
struct ScoreCase {
  const char* name;
  int scoreToWin;
  int pickups;  // of 100 points each
  float speed;  // the game speed after them
  bool won;
};

class RunnerScore : public RunnerScene, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(RunnerScore, PickupsSpeedTheGameUpOrWinTheRun) {
  const ScoreCase c = GetParam();
  build([&](auto& g) { g.scoreToWin = c.scoreToWin; });
  finishLoading();
  // The score goes up in steps of 100, so speed-ups and the target are met on the way, as in play,
  // rather than in one jump.
  for (int i = 0; i < c.pickups; ++i) gc->ChangeScore(100);

  EXPECT_EQ(gc->score, c.pickups * 100);
  EXPECT_NEAR(gc->gameSpeed, c.speed, 1e-5f);
  EXPECT_NEAR(at::Time::timeScale(), c.speed, 1e-5f);
  EXPECT_EQ(gc->isGameOver, c.won);
  EXPECT_EQ(player->isVictorious, c.won);
  EXPECT_EQ(text(gc->scoreText, ""), std::to_string(c.pickups * 100) + "$");
  if (c.won) {
    EXPECT_EQ(text(gc->victoryCanvas, "Base/TextScore"), "SCORE " + std::to_string(c.pickups * 100));
    EXPECT_EQ(prefs().getInt(at::keys::Money), c.pickups * 100);
    EXPECT_EQ(prefs().getInt(at::keys::coins), 0);  // coins come with a game over only
  }
}

// A speed-up comes every 500 points and adds 0.1. Ten pickups without a target pass 500 and 1000,
// giving 1.2. With a target of 1000 the tenth pickup wins instead, so only the step at 500 counts
// and the speed stays 1.1.
INSTANTIATE_TEST_SUITE_P(Runner, RunnerScore,
                         ::testing::Values(ScoreCase{"TenPickupsTwoSpeedUps", 0, 10, 1.2f, false},
                                           ScoreCase{"ThirdPickupWinsWithoutSpeedUp", 300, 3, 1.0f, true},
                                           ScoreCase{"TheWinningPickupDoesNotSpeedUp", 1000, 10, 1.1f, true},
                                           ScoreCase{"BelowTheTarget", 1000, 9, 1.1f, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RunnerScene, ASpeedUpShowsAMessage) {
  build([](auto& g) { g.levelUpMessages = {"FASTER!", "FULL SPEED!"}; });
  finishLoading();
  // Emptied first, so any text found later must come from the speed-up.
  gc->messageObject->transform().find("Base/Text")->gameObject().getComponent<at::Text>()->text.clear();
  // One point short of the step at 500; the single point that follows reaches it. The count
  // towards the next speed-up then starts again from 0.
  gc->ChangeScore(499);
  EXPECT_EQ(text(gc->messageObject, "Base/Text"), "");
  gc->ChangeScore(1);
  EXPECT_NE(text(gc->messageObject, "Base/Text"), "");
  EXPECT_EQ(gc->increaseCount, 0);
}

TEST_F(RunnerScene, AGameOverPaysTheCoinsOnceAndTheMoneyEachTime) {
  build();
  finishLoading();
  prefs().setInt(at::keys::coins, 1000);
  prefs().setInt(at::keys::Money, 50);
  gc->ChangeScore(300);
  // The argument is the delay in seconds: nothing has happened at 0.5 s, and the run is over at
  // 1.1 s.
  engine.call(*gc, "GameOver", at::Value(1.0f));
  seconds(0.5);
  EXPECT_FALSE(gc->isGameOver);  // still waiting
  seconds(0.6);
  EXPECT_TRUE(gc->isGameOver);
  EXPECT_TRUE(gc->gameOverCanvas->activeSelf());
  EXPECT_EQ(text(gc->gameOverCanvas, "Base/Panel/TextScore"), "SCORE 300");
  EXPECT_EQ(text(gc->gameOverCanvas, "Base/Panel/TextHighScore"), "HIGH SCORE 300");
  // The high score is stored under the scene's name, so each runner scene keeps its own.
  EXPECT_EQ(prefs().getInt("RunnerTest_HighScore"), 300);
  EXPECT_EQ(prefs().getInt(at::keys::LvlFailedAdCallDB), 1);
  // Both purses get the score on top of what they held: 1000 + 300 coins and 50 + 300 money.
  EXPECT_EQ(prefs().getInt(at::keys::coins), 1300);
  EXPECT_EQ(prefs().getInt(at::keys::Money), 350);

  // A second game over in the same run adds another 300 to the money, 350 to 650, but leaves the
  // coins at 1300.
  engine.call(*gc, "GameOver", at::Value(0.0f));
  frames(2);
  EXPECT_EQ(prefs().getInt(at::keys::coins), 1300);
  EXPECT_EQ(prefs().getInt(at::keys::Money), 650);
}

TEST_F(RunnerScene, CoinsStopAtTheLargestIntAndOfflineRunsLeaveTheAdvertFlag) {
  build();
  finishLoading();
  at::Device::of(engine).setInternetReachable(false);
  // Adding 1000 would give 2147484000, which is 353 more than an int can hold. The sum must stop
  // at the limit instead of wrapping to a negative number.
  prefs().setInt(at::keys::coins, 2147483000);
  gc->ChangeScore(1000);
  engine.call(*gc, "GameOver", at::Value(0.0f));
  frames(2);
  EXPECT_EQ(prefs().getInt(at::keys::coins), 2147483647);
  EXPECT_FALSE(prefs().hasKey(at::keys::LvlFailedAdCallDB));
}

TEST_F(RunnerScene, AnObstacleWrecksTheVehicleOnceAndEndsTheRunTwoSecondsLater) {
  build();
  finishLoading();
  gc->ChangeScore(200);
  engine.call(*player, "Die", at::Value(0));
  engine.call(*player, "Die", at::Value(0));  // a second obstacle in the same step
  frames(1);
  EXPECT_EQ(gc->activePlayer(), nullptr);
  seconds(1.9);
  EXPECT_FALSE(gc->isGameOver);
  seconds(0.2);
  EXPECT_TRUE(gc->isGameOver);
  // Long enough for a second game over to arrive if the second call had started one; the money
  // would then be 400, since each game over pays it.
  seconds(3);
  EXPECT_EQ(prefs().getInt(at::keys::Money), 200);  // one game over, not two
}

// The vehicle starts on the first entry of directions, so the first turn takes the second one: {0,
// 90, 45} gives 90, 45, then 0 again.
struct TurnCase {
  const char* name;
  std::vector<float> directions;
  std::vector<float> headings;  // after each turn
};

class RunnerTurns : public RunnerScene, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RunnerTurns, EachTurnTakesTheNextHeading) {
  const TurnCase& c = GetParam();
  build([&](auto& g) { g.turnDirections = c.directions; });
  finishLoading();
  for (float h : c.headings) {
    gc->TurnPlayer();
    EXPECT_EQ(player->turnDirection, h);
  }
  gc->Pause();
  gc->TurnPlayer();  // not while paused
  EXPECT_EQ(player->turnDirection, c.headings.back());
}

INSTANTIATE_TEST_SUITE_P(Runner, RunnerTurns,
                         ::testing::Values(TurnCase{"ZeroAndNinety", {0, 90}, {90, 0, 90, 0}},
                                           TurnCase{"NoListTogglesZeroAndNinety", {}, {90, 0, 90}},
                                           TurnCase{"ThreeHeadingsWrap", {0, 90, 45}, {90, 45, 0, 90}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RunnerScene, TheLoadingScreenHoldsTheRunUntilItsBarIsFull) {
  build([this](auto& g) {
    auto& panel = object("Loading");
    g.LoadingPanel.reset(&panel);
    g.loadingImage.reset(&object("Bar", at::Vec3(0), &panel).addComponent<at::Image>());
    g.loadingImage->setFillAmount(0);
  });
  player->speed = 5;
  press("space");  // not a turn while loading
  // The bar needs more than these 90 frames. Until it is full the time scale stays 0, which keeps
  // the vehicle at its starting z of -100.
  frames(90);
  EXPECT_EQ(at::Time::timeScale(), 0);
  EXPECT_EQ(player->turnDirection, 0);
  EXPECT_EQ(vehicle->transform().position().z, -100);
  frames(20);
  EXPECT_FALSE(gc->LoadingPanel->activeSelf());
  EXPECT_EQ(at::Time::timeScale(), 1);
  frames(6);
  EXPECT_GT(vehicle->transform().position().z, -100);
}

TEST_F(RunnerScene, ButtonsTurnPauseResumeAndLeave) {
  build([](auto& g) { g.mainMenuLevelName = "RunnerMenu"; });
  finishLoading();
  press("space");  // "Submit"
  EXPECT_EQ(player->turnDirection, 90);
  // The button is let go a frame later, so that it counts as one press and is not still held when
  // the next checks run.
  at::Input::of(engine).setGamepadButton("a", true);  // the pad's A is "Submit" too
  frames(1);
  at::Input::of(engine).setGamepadButton("a", false);
  frames(1);
  EXPECT_EQ(player->turnDirection, 0);
  press("escape");  // "Cancel" pauses
  EXPECT_TRUE(gc->isPaused);
  EXPECT_EQ(at::Time::timeScale(), 0);
  EXPECT_TRUE(gc->pauseCanvas->activeSelf());
  EXPECT_FALSE(gc->gameCanvas->activeSelf());
  // The heading is 0 here, so a press that both resumed and turned would show up as 90 below.
  press("return");  // either button resumes, and that press does not turn
  EXPECT_FALSE(gc->isPaused);
  EXPECT_EQ(at::Time::timeScale(), 1);
  EXPECT_EQ(player->turnDirection, 0);

  engine.call(*gc, "GameOver", at::Value(0.0f));
  frames(2);
  ASSERT_TRUE(gc->isGameOver);
  press("escape");  // after the end of a run, back to the runner's menu
  EXPECT_EQ(engine.activeSceneName(), "RunnerMenu");
}

TEST_F(RunnerScene, LeavingAPausedOrFastRunRestoresTheNormalSpeed) {
  build();
  finishLoading();
  // Raises the speed above 1 before the pause sets it to 0, so Restart must set exactly 1 and not
  // merely undo one of the two. The time scale is global and would otherwise carry over into the
  // next scene.
  gc->LevelUp();
  gc->Pause();
  gc->Restart();
  EXPECT_EQ(at::Time::timeScale(), 1);
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), "RunnerTest");
}

TEST_F(RunnerScene, AStoredVehicleThatIsNotThereFallsBackToTheFirst) {
  at::LogCapture logs;
  // Stored before build(), so the controller finds the bad index when it starts. It must log it
  // and use vehicle 0, not leave the run without one.
  prefs().setInt(at::keys::CurrentPlayer, 7);
  build();
  frames(1);
  EXPECT_EQ(gc->currentPlayer, 0);
  EXPECT_TRUE(vehicle->activeSelf());
  EXPECT_TRUE(logs.containsError("no vehicle 7"));
}

}  // namespace
}  // namespace runnertest
