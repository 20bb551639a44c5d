// The local advert provider on its own: answers on its worker thread after
// the load delay, fill rate and failures, full-screen showing and rewards.
#include <atomic>
#include <optional>
#include <utility>

#include "AdsFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

using namespace adstest;
using namespace at::ads;

namespace {

// Drives the local provider on the engine's clock: a test sets delays, rates or lifetimes, asks
// for an advert, runs frames until the answer lands, and then checks it on its own thread.
// Interstitial answers are collected in an Answer that the load callback fills on the provider's
// worker thread. Showing and closing go through the advert handle or the overlay objects under
// /LocalAds, and the events they raise are checked after a few more frames. Knobs on provider()
// are set before the load or show they are meant to affect.
struct Answer {
  std::atomic<bool> arrived{false};
  std::thread::id thread;
  bool gotAdvert = false;
  std::optional<AdError> error;
  std::shared_ptr<InterstitialAd> ad;
};

class LocalAdsTest : public AdsTest {
 protected:
  // The callback keeps a reference to the caller's Answer, which therefore has to outlive the
  // load; a test waits for arrived before it lets the Answer go.
  void load(Answer& a) {
    ads->loadInterstitial("unit", AdRequest{},
                          [&a](const std::shared_ptr<InterstitialAd>& ad, std::optional<AdError> e) {
                            a.thread = std::this_thread::get_id();
                            a.gotAdvert = static_cast<bool>(ad);
                            a.ad = ad;
                            a.error = std::move(e);
                            // Stored last: the atomic store publishes the plain fields above, so a
                            // thread that reads arrived as true may read them without a data race.
                            a.arrived = true;
                          });
  }
};

TEST_F(LocalAdsTest, LoadIsAnsweredOnTheWorkerAfterTheDelay) {
  provider().loadDelay = 0.5f;
  Answer a;
  load(a);
  // Stops 0.05 s short of the 0.5 s delay; the next step ends at 0.55 s, leaving the same margin
  // for frame rounding on the other side.
  seconds(0.45);
  EXPECT_FALSE(a.arrived);
  seconds(0.1);
  ASSERT_TRUE(a.arrived);
  EXPECT_TRUE(a.gotAdvert);
  EXPECT_NE(a.thread, std::this_thread::get_id());
  EXPECT_EQ(a.thread, ads->workerThread());
}

TEST_F(LocalAdsTest, OutcomesFollowFillRateFailureRateAndReachability) {
  struct Case {
    const char* what;
    float fill, failure;
    bool online;
    bool advert;
    int code;
  };
  // The failure case keeps the fill rate at 1, so only the failure rate can explain its error.
  // Code 0 for "filled" is a filler, as no error exists to compare it with.
  for (const Case& c : {Case{"filled", 1, 0, true, true, 0}, Case{"no fill", 0, 0, true, false, kErrorNoFill},
                        Case{"failure", 1, 1, true, false, kErrorNetwork},
                        Case{"offline", 1, 0, false, false, kErrorNetwork}}) {
    SCOPED_TRACE(c.what);
    // The cases share one engine, so each pass sets all three knobs again rather than inherit the
    // last ones.
    provider().fillRate = c.fill;
    provider().failureRate = c.failure;
    at::Device::of(engine).setInternetReachable(c.online);
    Answer a;
    load(a);
    ASSERT_TRUE(until([&] { return a.arrived.load(); }));
    EXPECT_EQ(a.gotAdvert, c.advert);
    EXPECT_EQ(a.error.has_value(), !c.advert);
    if (a.error) {
      EXPECT_EQ(a.error->code, c.code);
    }
  }
}

TEST_F(LocalAdsTest, HalfFillRateFillsAboutHalf) {
  provider().fillRate = 0.5f;
  provider().loadDelay = 0.05f;
  int filled = 0;
  for (int i = 0; i < 200; ++i) {
    Answer a;
    load(a);
    ASSERT_TRUE(until([&] { return a.arrived.load(); }));
    filled += a.gotAdvert ? 1 : 0;
  }
  // 200 loads at one half give 100 on average with a standard deviation of about 7, so these
  // bounds lie over four deviations out and chance rarely breaks them.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST_F(LocalAdsTest, ScriptedEmptyAnswerCarriesNeitherAdvertNorError) {
  provider().emptyNext("Interstitial");
  Answer a;
  load(a);
  ASSERT_TRUE(until([&] { return a.arrived.load(); }));
  // A missing error does not prove there is an advert: code that receives an answer has to test
  // the pointer as well.
  EXPECT_FALSE(a.gotAdvert);
  EXPECT_FALSE(a.error.has_value());
}

TEST_F(LocalAdsTest, InterstitialShowsOnceAndClosesThroughItsButton) {
  Answer a;
  load(a);
  ASSERT_TRUE(until([&] { return a.arrived.load(); }));
  std::atomic<int> opened{0}, closed{0}, failed{0};
  FullScreenEvents ev;
  ev.opened = [&] { ++opened; };
  ev.closed = [&] { ++closed; };
  ev.failedToShow = [&](const AdError&) { ++failed; };
  a.ad->setEvents(ev);
  ASSERT_TRUE(a.ad->canShow());
  a.ad->show();
  // The advert is spent as soon as show() returns, before a frame has run; the opened event is
  // looked for only after one.
  EXPECT_FALSE(a.ad->canShow());
  EXPECT_EQ(provider().showing(), "Interstitial");
  frames(1);
  EXPECT_EQ(opened, 1);
  auto* close = engine.findObject("/LocalAds/FullScreen/Close");
  ASSERT_NE(close, nullptr);
  close->getComponent<at::Button>()->click();
  // The click clears what is showing at once, while the closed event and the removal of the
  // overlay object get two frames.
  EXPECT_EQ(provider().showing(), "");
  frames(2);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(engine.findObject("/LocalAds/FullScreen"), nullptr);
  a.ad->show();  // spent
  frames(1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(provider().showing(), "");
}

TEST_F(LocalAdsTest, LoadedAdvertExpiresAfterItsLifetime) {
  provider().adLifetime = 2;
  Answer a;
  load(a);
  ASSERT_TRUE(until([&] { return a.arrived.load(); }));
  EXPECT_TRUE(a.ad->canShow());
  seconds(2.1);
  EXPECT_FALSE(a.ad->canShow());
}

TEST_F(LocalAdsTest, RewardArrivesOnTheWorkerOnlyAfterWatchingLongEnough) {
  provider().rewardAfter = 3;
  for (bool watchToTheEnd : {true, false}) {
    SCOPED_TRACE(watchToTheEnd ? "watched" : "closed early");
    std::shared_ptr<RewardedInterstitialAd> ad;
    ads->loadRewardedInterstitial(
        "unit", AdRequest{},
        [&](const std::shared_ptr<RewardedInterstitialAd>& r, const std::optional<AdError>&) { ad = r; });
    ASSERT_TRUE(until([&] { return ad != nullptr; }));
    std::atomic<int> rewards{0};
    std::thread::id rewardThread;
    ad->show([&](const Reward&) {
      rewardThread = std::this_thread::get_id();
      ++rewards;
    });
    seconds(watchToTheEnd ? 3.2 : 2.5);
    if (!watchToTheEnd) provider().closeAdvert();
    // The early close comes at 2.5 s, and this wait runs to 4.5 s, past the 3 s threshold, so a
    // reward that was merely late would still be counted.
    seconds(2);
    EXPECT_EQ(rewards, watchToTheEnd ? 1 : 0);
    if (watchToTheEnd) {
      EXPECT_EQ(rewardThread, ads->workerThread());
    }
    // Clears the watched advert from the screen before the next pass shows its own.
    provider().closeAdvert();
  }
}

TEST_F(LocalAdsTest, AutoCloseEndsFullScreenAdvertsByThemselves) {
  provider().autoClose = 1.5f;
  Answer a;
  load(a);
  ASSERT_TRUE(until([&] { return a.arrived.load(); }));
  a.ad->show();
  seconds(1.4);
  EXPECT_EQ(provider().showing(), "Interstitial");
  seconds(0.2);
  EXPECT_EQ(provider().showing(), "");
}

TEST_F(LocalAdsTest, BannerIsDrawnOnlyWhileShownAndLoadedAndRefreshes) {
  provider().bannerRefresh = 2;
  auto banner = ads->createBanner("top", BannerSize::Standard, BannerPosition::TopRight);
  std::atomic<int> loads{0}, impressions{0};
  BannerEvents ev;
  ev.loaded = [&] { ++loads; };
  ev.impression = [&] { ++impressions; };
  banner->setEvents(ev);
  // Showing before loading is allowed: the banner stays undrawn until the load is answered.
  banner->show();
  banner->load(AdRequest{});
  frames(2);
  EXPECT_TRUE(ads->visibleBanners().empty());  // not loaded yet
  ASSERT_TRUE(until([&] { return loads == 1; }));
  frames(2);
  EXPECT_EQ(ads->visibleBanners(), std::vector<std::string>{"top"});
  EXPECT_EQ(impressions, 1);
  auto* title = engine.findObject("/LocalAds/Banner/Title");
  ASSERT_NE(title, nullptr);
  std::string first = title->getComponent<at::Text>()->text;
  // 2.1 s covers one 2 s refresh but not a second, hence exactly one more load and one more
  // impression.
  seconds(2.1);
  EXPECT_EQ(loads, 2);
  EXPECT_NE(title->getComponent<at::Text>()->text, first);  // a new house advert
  EXPECT_EQ(impressions, 2);
  banner->hide();
  frames(1);
  EXPECT_TRUE(ads->visibleBanners().empty());
  banner.reset();  // dropping the handle takes the banner away
  frames(2);
  EXPECT_EQ(engine.findObject("/LocalAds/Banner"), nullptr);
}

// Checked by the overlay's place in the persistent scene; no scene is loaded here.
TEST_F(LocalAdsTest, OverlaySurvivesSceneLoads) {
  provider();
  ASSERT_NE(engine.findObject("/LocalAds"), nullptr);
  EXPECT_EQ(engine.findObject("/LocalAds")->scene(), &engine.persistentScene());
}

}  // namespace
