// The truck and trailer garage: catalogue, paging, buying and the choice.
#include <gtest/gtest.h>

#include "MenuBuilder.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"

using namespace menutest;

namespace {

struct Garage : ::testing::Test {
  // The menu member is built before this body runs, but `run` comes after the scene source is set.
  // Each test therefore begins in a running menu that shows truck 0.
  Garage() {
    at::log::setEcho(false);
    engine.setSceneSource(gameScenes());
    m.run();
  }
  ~Garage() override { at::log::setEcho(true); }
  // Gives -1 when no truck is active and -2 when several are, so comparing the result with an
  // index also proves that no other truck is showing.
  int shownTruck() const {
    int shown = -1;
    for (size_t i = 0; i < m.trucks.size(); ++i)
      if (m.trucks[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
  }
  // Same coding as `shownTruck`: -1 for none, -2 for more than one.
  int shownTrailer() const {
    int shown = -1;
    for (size_t i = 0; i < m.trailers.size(); ++i)
      if (m.trailers[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
  }
  size_t purchases() { return at::Audio::of(engine).voicesOf("purchase").size(); }

  // Must stay above the menu, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  at::Engine engine;
  Menu m{engine};
};

}  // namespace

TEST_F(Garage, TruckCatalogueWithPricesAndWrapAroundBothWays) {
  struct Step {
    int by, index;
    const char *name, *price;
    bool buy;
  };
  // Each row is the state after its step. Three steps forward and three back cross the end of the
  // list once in each direction: 2 to 0, then 0 to 2.
  const Step steps[] = {
      {+1, 1, "CAB OVER TRUCK", "4000", true}, {+1, 2, "BONNETED CAB TRUCK", "6000", true},
      {+1, 0, "CAB TRUCK", "UNLOCKED", false}, {-1, 2, "BONNETED CAB TRUCK", "6000", true},
      {-1, 1, "CAB OVER TRUCK", "4000", true}, {-1, 0, "CAB TRUCK", "UNLOCKED", false},
  };
  for (const Step& s : steps) {
    // No frame runs between the step and the checks, so paging has to update model, labels and buy
    // button at once.
    m.ctrl->IncrementTruck(s.by);
    EXPECT_EQ(m.ctrl->VehicleIndex, s.index);
    EXPECT_EQ(shownTruck(), s.index);
    EXPECT_EQ(m.truckName->text, s.name);
    EXPECT_EQ(m.truckPrice->text, s.price);
    EXPECT_EQ(m.buyTruck->activeSelf(), s.buy) << s.index;
  }
}

TEST_F(Garage, StatBarsTweenToTheCatalogueInHalfASecondAndTheLastPageWins) {
  struct Bars {
    float speed, power, steer, engine;
  };
  // Indexed by truck, in the order of the catalogue.
  const Bars expected[] = {{0.5f, 0.4f, 0.6f, 0.8f}, {0.7f, 0.5f, 0.8f, 0.5f}, {0.9f, 0.7f, 0.7f, 0.9f}};
  auto check = [&](const Bars& b) {
    EXPECT_NEAR(m.speed->fillAmount(), b.speed, 1e-5);
    EXPECT_NEAR(m.power->fillAmount(), b.power, 1e-5);
    EXPECT_NEAR(m.steer->fillAmount(), b.steer, 1e-5);
    EXPECT_NEAR(m.engineBar->fillAmount(), b.engine, 1e-5);
  };
  // The extra frame lets the tween that began with the menu reach its end value.
  runUntil(engine, engine.time().time + 0.5 + kFrame);
  check(expected[0]);  // the start shows truck 0
  m.ctrl->IncrementTruck(1);
  const double t0 = engine.time().time;
  runUntil(engine, t0 + 0.25);
  // Halfway through, the bar only has to lie strictly between the old 0.5 and the new 0.7, so the
  // check does not depend on the easing curve.
  EXPECT_GT(m.speed->fillAmount(), 0.5f);
  EXPECT_LT(m.speed->fillAmount(), 0.7f);
  runUntil(engine, t0 + 0.5 + kFrame);
  check(expected[1]);
  // Quick paging: each new tween starts where the bars are; the last one decides.
  m.ctrl->IncrementTruck(1);
  frames(engine, 6);
  m.ctrl->IncrementTruck(-1);
  frames(engine, 6);
  // The pages run from truck 1 to 2, back to 1 and on to 2 again, so the bars must settle on the
  // values of truck 2.
  m.ctrl->IncrementTruck(1);
  runUntil(engine, engine.time().time + 0.5 + kFrame);
  check(expected[2]);
}

TEST_F(Garage, BuyingWithExactlyThePriceLeavesNothingAndOwnsTheTruck) {
  // Set after the menu has started, so the purchase must work from the stored coins of the moment.
  // 4000 - 4000 = 0 also shows that a balance equal to the price is enough.
  engine.prefs().setInt("coins", 4000);
  m.ctrl->IncrementTruck(1);
  m.ctrl->BuyThisTruck();
  EXPECT_EQ(engine.prefs().getInt("coins"), 0);
  EXPECT_EQ(engine.prefs().getInt("truk1"), 1);
  EXPECT_EQ(m.truckPrice->text, "UNLOCKED");
  EXPECT_FALSE(m.buyTruck->activeSelf());
  EXPECT_FALSE(m.cashPanel->activeSelf());
  EXPECT_EQ(purchases(), 1u);
  // Paged away and back, the truck stays bought.
  m.ctrl->IncrementTruck(1);
  EXPECT_TRUE(m.buyTruck->activeSelf());
  m.ctrl->IncrementTruck(-1);
  EXPECT_FALSE(m.buyTruck->activeSelf());
  EXPECT_EQ(m.truckPrice->text, "UNLOCKED");
}

TEST_F(Garage, OneCoinShortShowsTheCashPanelAndChangesNothing) {
  engine.prefs().setInt("coins", 5999);
  // One step back from truck 0 wraps to truck 2, which costs 6000.
  m.ctrl->IncrementTruck(-1);  // truck 2
  m.ctrl->BuyThisTruck();
  EXPECT_TRUE(m.cashPanel->activeSelf());
  EXPECT_EQ(engine.prefs().getInt("coins"), 5999);
  // Asks for the key itself, because reading a value could not tell a stored 0 from nothing
  // stored.
  EXPECT_FALSE(engine.prefs().hasKey("truk2"));
  EXPECT_EQ(m.truckPrice->text, "6000");
  EXPECT_TRUE(m.buyTruck->activeSelf());
  EXPECT_EQ(purchases(), 0u);
}

TEST_F(Garage, TrailerCatalogueBuyingAndWrapAround) {
  m.ctrl->CallTrailerSelection();
  EXPECT_EQ(m.trailerPrice->text, "UNLOCKED");
  EXPECT_FALSE(m.buyTrailer->activeSelf());
  m.ctrl->IncrementTrailer(1);
  EXPECT_EQ(shownTrailer(), 1);
  EXPECT_EQ(m.trailerPrice->text, "2000");
  EXPECT_TRUE(m.buyTrailer->activeSelf());
  m.ctrl->IncrementTrailer(1);
  EXPECT_EQ(m.trailerPrice->text, "4000");
  m.ctrl->IncrementTrailer(1);
  // With three trailers, the third step forward wraps from 2 to 0, and the step back that follows
  // wraps from 0 to 2.
  EXPECT_EQ(m.ctrl->TrailerIndex, 0);
  EXPECT_EQ(m.trailerPrice->text, "UNLOCKED");
  m.ctrl->IncrementTrailer(-1);
  EXPECT_EQ(m.ctrl->TrailerIndex, 2);
  EXPECT_EQ(shownTrailer(), 2);

  // One coin short, then exactly enough.
  m.ctrl->IncrementTrailer(-1);  // trailer 1
  engine.prefs().setInt("coins", 1999);
  m.ctrl->BuyThisTrailer();
  EXPECT_TRUE(m.trailerCashPanel->activeSelf());
  EXPECT_EQ(engine.prefs().getInt("coins"), 1999);
  EXPECT_EQ(m.trailerPrice->text, "2000");
  // The refused attempt must leave trailer 1 selected and for sale, since the next call buys it
  // without paging again.
  engine.prefs().setInt("coins", 2000);
  m.ctrl->BuyThisTrailer();
  EXPECT_EQ(engine.prefs().getInt("coins"), 0);
  EXPECT_EQ(engine.prefs().getInt("trailer1"), 1);
  EXPECT_EQ(m.trailerPrice->text, "UNLOCKED");
  EXPECT_FALSE(m.buyTrailer->activeSelf());
  // Two attempts but one sound: the refused one was silent.
  EXPECT_EQ(purchases(), 1u);
}

TEST_F(Garage, ConfirmingTruckTwoAndTrailerOneStoresTheChoiceAndOpensTheLevels) {
  // Switched on by hand, so that finding both off after `CallTrailerSelection` shows that the call
  // closed them.
  m.truckScreen->setActive(true);
  m.trucksParent->setActive(true);
  // A step may be larger than one: 0 + 2 selects truck 2 directly.
  m.ctrl->IncrementTruck(2);
  m.ctrl->CallTrailerSelection();
  // The truck is already held in a static member at this stage; the stored preferences are checked
  // after the trailer is confirmed too.
  EXPECT_EQ(at::mainMenuController::selectedTruck, 2);
  EXPECT_TRUE(m.trailerScreen->activeSelf());
  EXPECT_TRUE(m.trailersParent->activeSelf());
  EXPECT_FALSE(m.truckScreen->activeSelf());
  EXPECT_FALSE(m.trucksParent->activeSelf());
  EXPECT_EQ(shownTrailer(), 0);
  m.ctrl->IncrementTrailer(1);
  m.ctrl->selectTruckandTrailer();
  EXPECT_EQ(engine.prefs().getInt("SelectedTruck"), 2);
  EXPECT_EQ(engine.prefs().getInt("SelectedTrailer"), 1);
  EXPECT_FALSE(m.trailerScreen->activeSelf());
  EXPECT_TRUE(m.levels->activeSelf());
  engine.frame(kFrame);
  EXPECT_FLOAT_EQ(m.careerBar->value(), 0.7f);  // the career grid's scroll has begun
}

TEST_F(Garage, TrailerScreenReopensOnTheTrailerShownLast) {
  m.ctrl->CallTrailerSelection();
  // Leaving the screen must not reset the index: the screen opens on trailer 2 again and not on
  // trailer 0.
  m.ctrl->IncrementTrailer(2);
  m.ctrl->backFromLevelSelection();
  m.ctrl->CallTrailerSelection();
  EXPECT_EQ(shownTrailer(), 2);
  EXPECT_EQ(m.trailerPrice->text, "4000");
}

TEST(GarageRestart, PurchasesSurviveANewStartOfTheMenu) {
  at::log::setEcho(false);
  at::Engine engine;
  {
    Menu first(engine);
    first.run();
    engine.prefs().setInt("coins", 10000);
    first.ctrl->IncrementTruck(2);
    first.ctrl->BuyThisTruck();
    // The first menu's objects go at once, so the second menu starts alone and can know of the
    // purchase only through the engine's preferences.
    engine.destroyImmediate(first.root);
  }
  Menu again(engine);
  again.run();
  EXPECT_EQ(again.ctrl->VehicleIndex, 0);  // a new visit starts at truck 0
  // From truck 0 one step back wraps to truck 2, the one bought earlier for 6000 of the 10000
  // coins.
  again.ctrl->IncrementTruck(-1);
  EXPECT_FALSE(again.buyTruck->activeSelf());
  EXPECT_EQ(again.truckPrice->text, "UNLOCKED");
  EXPECT_EQ(engine.prefs().getInt("coins"), 4000);
  at::log::setEcho(true);
}
