// The reward-coins button with the game's own advert manager and the local
// advert provider: two rewarded adverts watched one after the other.
#include <gtest/gtest.h>

#include "MenuBuilder.h"
#include "ads/AdsCallerManager.h"
#include "platform/ads/LocalAds.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "support/Frames.h"

using namespace menutest;

// Plays the reward button through two full rounds on a real engine, with the coin total in the
// prefs as the measure of payment. Each round presses the button, runs frames until the coins
// change, closes the advert, then follows the button lock until it lifts. A round may start only
// once the buttons are free and another advert can be shown, so the loop ends by waiting for that.
TEST(RewardCoins, TwoRewardsInARowPayFiveHundredEachAndLockTheButtonsThreeSecondsAfterEach) {
  at::log::setEcho(false);
  at::Engine engine;
  engine.setSceneSource(gameScenes());
  at::installPlugin(engine, "misc");
  at::installPlugin(engine, "ads");
  auto& local = at::ads::LocalAds::of(engine);
  auto& manager = engine.createObject("Ads").addComponent<at::AdsCallerManager>();
  Menu m(engine);
  m.run();
  auto until = [&](const std::function<bool()>& done, double limit) {
    return testsupport::runUntil(engine, done, limit);
  };
  // True only while both buttons are locked, so waiting for its opposite ends as soon as either
  // one is released.
  auto locked = [&] { return !m.rewardButtons[0]->interactable() && !m.rewardButtons[1]->interactable(); };
  ASSERT_TRUE(until([&] { return manager.rewardedInterstitialAd != nullptr; }, 5));

  for (int reward = 1; reward <= 2; ++reward) {
    SCOPED_TRACE(reward);
    EXPECT_FALSE(locked());
    const int before = engine.prefs().getInt("coins");
    m.ctrl->RewardCoins();
    ASSERT_EQ(local.provider().showing(), "Rewarded");
    // Payment is awaited while the advert is still open, and any change ends the wait; the exact
    // amount is checked next.
    ASSERT_TRUE(until([&] { return engine.prefs().getInt("coins") != before; }, 8));
    EXPECT_EQ(engine.prefs().getInt("coins"), before + 500);
    EXPECT_EQ(engine.prefs().getInt("RewardWacthed"), 1);
    const double paid = engine.time().time;
    EXPECT_TRUE(locked());
    local.provider().closeAdvert();
    // Stops two frames short of the three seconds, where the lock must still hold; the release
    // then has 0.2 seconds to appear.
    until([&] { return engine.time().time >= paid + 3.0 - 2 * kFrame; }, 4);
    EXPECT_TRUE(locked());
    until([&] { return !locked(); }, 0.2);
    EXPECT_FALSE(locked());
    EXPECT_NEAR(engine.time().time - paid, 3.0, 2 * kFrame);
    // The coin labels catch up within three seconds.
    until([&] { return m.coinLabels[0]->text == std::to_string(engine.prefs().getInt("coins")); }, 3.1);
    EXPECT_EQ(m.coinLabels[0]->text, std::to_string(before + 500));
    ASSERT_TRUE(until(
        [&] { return manager.rewardedInterstitialAd && manager.rewardedInterstitialAd->canShow(); }, 5));
  }
  at::log::setEcho(true);
}
