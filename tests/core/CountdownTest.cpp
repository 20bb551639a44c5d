// The countdown: its label, its ticks, when it stands still, and the level's
// time limit.
#include "LevelFixture.h"
#include "core/TimeForThisLevel.h"

using namespace coretest;

namespace {

class Countdown : public LevelTest {};

TEST_F(Countdown, LabelShowsWholeMinutesAndSeconds) {
  struct Case {
    float timer;
    const char* label;
  };
  build();
  for (Case c : {Case{150, "02:30"}, Case{59.5f, "00:59"}, Case{0, "00:00"}, Case{61, "01:01"},
                 Case{0.5f, "00:00"}, Case{3599.9f, "59:59"}, Case{6000, "100:00"}}) {
    SCOPED_TRACE(c.timer);
    gc->presentLevelTimer = c.timer;
    frames(1);
    EXPECT_EQ(text(gc->gameTime), c.label);
  }
}

TEST_F(Countdown, FreeRoamLeavesTheLabelAlone) {
  build([](G& g) { g.freeRoam = true; });
  gc->gameTime->setText("free");
  gc->presentLevelTimer = 90;
  frames(2);
  EXPECT_EQ(text(gc->gameTime), "free");
}

TEST_F(Countdown, LevelFailsOnTheTickThatTakesTheTimerBelowOne) {
  struct Case {
    float timer;
    int ticksToFail;
  };
  playing();
  for (Case c :
       {Case{2.5f, 2}, Case{2.0f, 2}, Case{1.0f, 1}, Case{1.5f, 1}, Case{0.0f, 1}, Case{10.0f, 10}}) {
    SCOPED_TRACE(c.timer);
    gc->gameOverDialogue->setActive(false);
    gc->presentLevelTimer = c.timer;
    int ticks = 0;
    while (!shown(gc->gameOverDialogue) && ticks < 100) {
      gc->displayTime();
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticksToFail);
  }
}

TEST_F(Countdown, EachTickInPlayTakesOneSecond) {
  playing();
  gc->presentLevelTimer = 3.0f;
  gc->displayTime();
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 2.0f);
  EXPECT_FALSE(shown(gc->gameOverDialogue));
  gc->displayTime();
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 1.0f);
  EXPECT_FALSE(shown(gc->gameOverDialogue));  // 1 is not below 1
  gc->displayTime();
  EXPECT_TRUE(shown(gc->gameOverDialogue));
  EXPECT_EQ(timeScale(), 0.0f);
}

// A goal reached with seconds to spare must not fail in the seconds before
// the clear panel comes up; the clock runs on to 0 and stops there.
TEST_F(Countdown, AReachedGoalCannotFailOnTheClock) {
  playing();
  gc->presentLevelTimer = 3;
  gc->levelFinished = true;  // a destination's parking completed
  seconds(4.5);
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 0);
  EXPECT_FALSE(shown(gc->gameOverDialogue));
  gc->levelFinished = false;
  gc->presentLevelTimer = 3;
  gc->LevelClear();  // a finish line crossed: the panel follows 5 s later
  seconds(5.5);
  EXPECT_FALSE(shown(gc->gameOverDialogue));
  EXPECT_TRUE(shown(gc->levelClearDialogue));
  EXPECT_EQ(text(gc->levelClearTime), "00:00");
}

TEST_F(Countdown, RunsOncePerSecondOfPlay) {
  playing();
  gc->presentLevelTimer = 150;
  seconds(10.02);
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 140);
  EXPECT_EQ(text(gc->gameTime), "02:20");
}

TEST_F(Countdown, StandsStillBeforeTheSkip) {
  build([](G& g) { g._skipTimer = 5; });
  frames(1);
  gc->presentLevelTimer = 150;
  seconds(4.9);
  EXPECT_EQ(gc->currentState, State::isObjective);
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 150);
  seconds(0.2);  // the skip runs by itself
  EXPECT_EQ(gc->currentState, State::isGamePlay);
  EXPECT_FALSE(shown(gc->InstructionsPanel));
  EXPECT_TRUE(shown(gc->GamePlayPanel));
  EXPECT_FALSE(shown(gc->InitialCamera));
  float atSkip = gc->presentLevelTimer;
  EXPECT_GE(atSkip, 149);
  seconds(3);
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, atSkip - 3);
}

TEST_F(Countdown, StandsStillWhileAnInstructionIsTyped) {
  playing();  // skipped early, as a mission skip does: the timed skip is off
  gc->presentLevelTimer = 100;
  gc->currentState = State::readingInstrucion;
  seconds(8);
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 100);
  gc->HardApplyGameplaystate();
  seconds(2);
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 98);
}

TEST_F(Countdown, StandsStillWhilePausedAndRunsOnAfterResume) {
  playing();
  gc->presentLevelTimer = 100;
  gc->gamePaused();
  EXPECT_TRUE(shown(gc->pauseDialogue));
  EXPECT_FALSE(shown(gc->Minimap));
  EXPECT_EQ(gc->currentState, State::isGamePlay);  // pausing is the time scale alone
  seconds(5);
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 100);
  gc->gamePausedOptions(0);
  EXPECT_FALSE(shown(gc->pauseDialogue));
  EXPECT_TRUE(shown(gc->Minimap));
  EXPECT_EQ(timeScale(), 1.0f);
  seconds(2);
  EXPECT_FLOAT_EQ(gc->presentLevelTimer, 98);
}

// The back key pauses play and the opening (so that the mission can be read
// at leisure), but never under an end panel or once the level is ending.
TEST_F(Countdown, BackKeyPausesPlayAndTheOpeningButNotAnEndingLevel) {
  auto back = [&] {
    at::input().setKey("escape", true);
    frames(1);
    at::input().setKey("escape", false);
    frames(1);
  };
  auto resume = [&] {
    gc->gamePausedOptions(0);
    frames(1);
  };
  build();
  frames(1);
  back();
  EXPECT_TRUE(shown(gc->pauseDialogue));  // the opening
  EXPECT_EQ(timeScale(), 0.0f);
  resume();
  gc->SkipPressed();
  back();
  EXPECT_TRUE(shown(gc->pauseDialogue));
  EXPECT_EQ(timeScale(), 0.0f);
  resume();
  gc->LevelClear();  // the final view, before the clear panel
  back();
  EXPECT_FALSE(shown(gc->pauseDialogue));
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Countdown, BackKeyOnTheGameOverPanelOpensNoPause) {
  playing();
  gc->gameOver();
  at::input().setKey("escape", true);
  frames(1);
  EXPECT_FALSE(shown(gc->pauseDialogue));
  EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(Countdown, LevelTimeComponentGivesTheLimit) {
  struct Case {
    bool withComponent;
    float timeOfLevel;
    float expected;
  };
  for (Case c : {Case{true, 150, 150}, Case{true, 240, 240}, Case{false, 0, 0}}) {
    SCOPED_TRACE(c.withComponent ? c.timeOfLevel : -1);
    at::Engine fresh;
    fresh.setSceneSource(std::make_shared<EmptyScenes>());
    fresh.loadSceneNow(1);
    auto& obj = fresh.createObject("GameController");
    auto& g = obj.addComponent<G>();
    g._skipTimer = 0;
    if (c.withComponent) {
      auto& t = fresh.createObject("LevelTime").addComponent<at::TimeForThisLevel>();
      if (c.timeOfLevel != 150) t.timeOfLevel = c.timeOfLevel;
    }
    fresh.frame(kFrame);
    fresh.frame(kFrame);
    if (c.withComponent) {
      EXPECT_NEAR(g.presentLevelTimer, c.expected, 1.0f);  // (the first tick may already have run)
      EXPECT_EQ(fresh.time().timeScale, 1.0);
    } else {
      // Without a level time the first tick in play ends the level.
      EXPECT_EQ(fresh.time().timeScale, 0.0);
    }
  }
}

TEST_F(Countdown, LevelTimeWithoutAControllerDoesNothing) {
  G::instance.reset();
  auto& t = engine.createObject("LevelTime").addComponent<at::TimeForThisLevel>();
  t.timeOfLevel = 99;
  frames(1);  // no controller: no crash, nothing to set
  EXPECT_FALSE(G::instance);
}

}  // namespace
