// The level controller's advert calls over the real advert manager and the
// local provider: the interstitial rule and the banner.
#include "LevelFixture.h"
#include "ads/AdsCallerManager.h"
#include "platform/ads/LocalAds.h"

using namespace coretest;
namespace keys = at::keys;
using at::ads::AdFormat;

namespace {

class AdvertCalls : public LevelTest {
 protected:
  // The manager needs frames to get its first adverts, so the constructor runs the engine until an
  // interstitial and two banners are there. The limit of 300 frames keeps a manager that never
  // gets them from hanging the test.
  AdvertCalls() {
    at::installPlugin(engine, "ads");
    ads = &at::ads::LocalAds::of(engine);
    // The manager comes with the first scene and is kept: it is up before the level.
    manager = &engine.createObject("Adverts").addComponent<at::AdsCallerManager>();
    for (int i = 0; i < 300 && !(manager->interstitialAd && at::AdsCallerManager::BannerAdCounter == 2); ++i)
      engine.frame(kFrame);
  }
  // Neither pointer owns what it points to; the test that destroys the manager's object does not
  // use the pointer afterwards.
  at::ads::LocalAds* ads = nullptr;
  at::AdsCallerManager* manager = nullptr;
};

TEST_F(AdvertCalls, InterstitialOnlyPastThreeClearedLevelsWithTheInternet) {
  struct Case {
    int cleared;
    bool online;
    bool shown;
  };
  ASSERT_TRUE(manager->interstitialAd);
  playing();
  for (Case c : {Case{3, true, false}, Case{4, false, false}, Case{4, true, true}, Case{12, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.cleared << (c.online ? " online" : " offline"));
    prefs().setInt(keys::levelsCleared, c.cleared);
    at::Device::current().setInternetReachable(c.online);
    // An advert left open by the case before would still count as showing, and the next case would
    // pass or fail on it.
    ads->closeFullScreen();
    manager->RequestInterstitial();
    for (int i = 0; i < 90; ++i) engine.frame(kFrame);
    // With an advert known to be ready, an empty showing() below can only come from the rule, not
    // from a request still unanswered.
    ASSERT_TRUE(manager->interstitialAd);
    gc->ShowInterestialAd();
    EXPECT_EQ(ads->provider().showing(), c.shown ? "Interstitial" : "");
  }
}

TEST_F(AdvertCalls, LeavingTheClearPanelShowsTheInterstitial) {
  prefs().setInt(keys::levelsCleared, 6);
  prefs().setInt(keys::CurrentLevel, 2);
  playing();
  gc->ClearLevel();  // asks for a fresh interstitial, answered while the panel is read
  seconds(1.5);
  // Option 1 restarts the level, so gc belongs to the old scene after the next frame and is not
  // used again.
  gc->LevelClearOptions(1);
  EXPECT_EQ(ads->provider().showing(), "Interstitial");
  frames(1);
  EXPECT_EQ(ads->provider().showing(), "Interstitial");  // over the reloaded level
  EXPECT_EQ(at::AdsCallerManager::Instance(), manager);  // the manager survived the load
}

TEST_F(AdvertCalls, LevelClearRequestsAFreshInterstitialOncePastThree) {
  struct Case {
    int level;
    int cleared;
    bool requested;
  };
  // Both of the first two cases start at 3. Clearing level 1 is a replay and leaves the counter
  // there, while clearing level 3 raises it to 4, which is past three.
  for (Case c : {Case{1, 3, false}, Case{3, 3, true}, Case{2, 6, true}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " of " << c.cleared);
    freshLevel();
    prefs().setInt(keys::CurrentLevel, c.level);
    prefs().setInt(keys::levelsCleared, c.cleared);
    // The provider's count runs on across cases and already includes the constructor's request, so
    // only the difference tells.
    int before = ads->requests(AdFormat::Interstitial);
    gc->ClearLevel();
    EXPECT_EQ(ads->requests(AdFormat::Interstitial), before + (c.requested ? 1 : 0));
  }
}

TEST_F(AdvertCalls, BannerAppearsOneSecondAfterTheLevelStarts) {
  build([](G& g) { g.presentLevelTimer = 150; });
  frames(1);
  EXPECT_TRUE(ads->visibleBanners().empty());
  seconds(1.05);
  EXPECT_EQ(ads->visibleBanners().size(), 1u);
}

TEST_F(AdvertCalls, NoAdvertManagerIsALogLine) {
  engine.destroy(&manager->gameObject());
  frames(1);
  // The static reference is cleared by hand as well, after a frame in which the object can go, so
  // that the calls below find no manager.
  at::AdsCallerManager::_instance.reset();
  at::LogCapture log;
  // With 8 cleared levels the rule on progress lets the calls through, so they get as far as
  // looking for the manager.
  prefs().setInt(keys::levelsCleared, 8);
  playing();
  gc->ClearLevel();
  gc->ShowInterestialAd();
  gc->showbannerhere();
  EXPECT_TRUE(log.contains("no advert manager"));
}

}  // namespace
