// The advert manager over the local provider: start-up, banners and their
// retries, the interstitial, rewards (paid once, on the main thread), the
// app-open expiry, duplicates and the request guard.
#include <atomic>

#include "AdsFixture.h"
#include "platform/engine/Provider.h"
#include "shared/SavedKeys.h"

using namespace adstest;
using at::AdsCallerManager;
using at::ads::AdFormat;
namespace keys = at::keys;

namespace {

// Stands in for the menu, whose reward buttons the manager locks.
class FakeMenu : public at::Component, public at::ads::RewardButtons {
 public:
  // Counts the lock calls, so that a test can tell one lock from several.
  int locks = 0;
  void awake() override { at::provide<at::ads::RewardButtons>(*this); }
  void CallActivateRewardButton() override { ++locks; }
};

// GoogleTest builds a new fixture for each test, so the engine, store and provider it holds start
// anew.
class ManagerTest : public AdsTest {};

TEST_F(ManagerTest, StartUpRequestsEveryAdvertAndKeepsTheBannerHidden) {
  auto& m = addManager();
  seconds(0.15);
  EXPECT_EQ(requests(AdFormat::Banner), 0);  // the service starts 0.2 s after the manager
  ASSERT_TRUE(until([&] { return m.interstitialAd && m.rewardedInterstitialAd && m.appOpenAd; }));
  // The counter reads 1 while the banner is requested and 2 once it has loaded, so this waits for
  // the load itself.
  ASSERT_TRUE(until([&] { return AdsCallerManager::BannerAdCounter == 2; }));
  for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
    EXPECT_EQ(requests(f), 1) << at::ads::formatName(f);
  EXPECT_EQ(prefs().getInt(keys::AdScreenShow), 1);
  // Gives a loaded banner two frames in which it could appear, so that the empty list means it was
  // kept hidden and not merely late.
  frames(2);
  EXPECT_TRUE(ads->visibleBanners().empty());
  m.ShowBanner();
  frames(1);
  EXPECT_EQ(ads->visibleBanners().size(), 1u);
  m.HideBanner();
  frames(1);
  EXPECT_TRUE(ads->visibleBanners().empty());
}

// A show call made while the banner is still loading is not remembered: the load ends with the
// banner hidden, and only a new call brings it up.
TEST_F(ManagerTest, BannerShownBeforeItsFirstLoadStaysHiddenUntilShownAgain) {
  auto& m = addManager();
  ASSERT_TRUE(until([&] { return AdsCallerManager::BannerAdCounter == 1; }));
  m.ShowBanner();  // requested, not loaded yet
  ASSERT_TRUE(until([&] { return AdsCallerManager::BannerAdCounter == 2; }));
  frames(2);
  EXPECT_TRUE(ads->visibleBanners().empty());
  m.ShowBanner();
  frames(1);
  EXPECT_EQ(ads->visibleBanners().size(), 1u);
}

TEST_F(ManagerTest, BannerIsTriedAtMostThreeTimes) {
  struct Case {
    int failures;
    int requests;
    bool loaded;
  };
  // Two failures leave the third request to succeed. Three use up all the tries, and with five the
  // last two queued failures are never reached, so the request count stays at 3.
  for (Case c : {Case{2, 3, true}, Case{3, 3, false}, Case{5, 3, false}}) {
    SCOPED_TRACE(c.failures);
    // A separate engine per case keeps the queued failures and request counts of one case out of
    // the next.
    at::Engine fresh;
    at::installPlugin(fresh, "misc");
    at::installPlugin(fresh, "ads");
    auto& local = at::ads::LocalAds::of(fresh);
    for (int i = 0; i < c.failures; ++i) local.provider().failNext("Banner");
    auto& m = fresh.createObject("Ads").addComponent<AdsCallerManager>();
    // 600 frames of 1/60 s are 10 s, long enough for the retries to run out and for a fourth
    // request to show up if there were one.
    for (int i = 0; i < 600; ++i) fresh.frame(kFrame);
    EXPECT_EQ(local.requests(AdFormat::Banner), c.requests);
    // This counter follows the failed tries: 2 when the third request loads, 3 when the manager
    // has given up. The static counter below ends at 2 for a loaded banner and at 0 after giving
    // up.
    EXPECT_EQ(m.Bannercounter_1, c.loaded ? 2 : 3);
    EXPECT_EQ(AdsCallerManager::BannerAdCounter, c.loaded ? 2 : 0);
    m.ShowBanner();
    fresh.frame(kFrame);
    EXPECT_EQ(local.visibleBanners().size(), c.loaded ? 1u : 0u);
  }
}

TEST_F(ManagerTest, RectangleBannerOnlyWithTheSecondBannerSwitch) {
  for (bool use : {false, true}) {
    SCOPED_TRACE(use);
    at::Engine fresh;
    at::installPlugin(fresh, "misc");
    at::installPlugin(fresh, "ads");
    auto& local = at::ads::LocalAds::of(fresh);
    auto& obj = fresh.createObject("Ads");
    auto& m = obj.addComponent<AdsCallerManager>();
    // Set after the component is added but before the first frame, since the start step that makes
    // the requests runs in that frame.
    m.Use2ndBannerBool = use;
    for (int i = 0; i < 180; ++i) fresh.frame(kFrame);
    // Both banners are requested under the same format, so the second one shows up as a count of
    // 2.
    EXPECT_EQ(local.requests(AdFormat::Banner), use ? 2 : 1);
    EXPECT_EQ(AdsCallerManager::BannerAdCounter_2, use ? 2 : 0);
    m.ShowBanner_2();
    fresh.frame(kFrame);
    EXPECT_EQ(local.visibleBanners().size(), use ? 1u : 0u);
  }
}

TEST_F(ManagerTest, DuplicateDestroysItselfAndLeavesTheAdvertsAlone) {
  auto& m = startedManager();
  auto interstitial = m.interstitialAd;
  prefs().setInt(keys::RewardWacthed, 1);
  auto& copyObject = engine.createObject("Ads (copy)");
  auto& copy = copyObject.addComponent<AdsCallerManager>();
  EXPECT_TRUE(copy.isDuplicate());
  // No frame has run since the copy was added, so the reset happens while the component is being
  // added, even though it is a duplicate.
  EXPECT_EQ(prefs().getInt(keys::RewardWacthed), 0);  // still written by the copy
  // The reference empties when the object is destroyed, which makes the removal visible without
  // touching a dead object.
  at::Ref<at::GameObject> gone(&copyObject);
  // Well past the 0.2 s start delay, so a copy that wrongly went on to start would have made its
  // requests by now.
  seconds(3);
  EXPECT_FALSE(gone);
  EXPECT_EQ(AdsCallerManager::Instance(), &m);
  EXPECT_EQ(m.interstitialAd, interstitial);
  EXPECT_EQ(requests(AdFormat::Interstitial), 1);  // the copy requested nothing
}

TEST_F(ManagerTest, InstanceFindsAndKeepsAManagerWhenNoneIsRegistered) {
  auto& m = addManager();
  // Clears the registered instance while the component lives on, which forces Instance() to search
  // for it.
  AdsCallerManager::_instance.reset();
  EXPECT_EQ(AdsCallerManager::Instance(), &m);
  EXPECT_EQ(m.gameObject().scene(), &engine.persistentScene());
}

TEST_F(ManagerTest, RewardPaysFiveHundredOnceFromTheWorkerThroughTheMainThread) {
  auto& menuObject = engine.createObject("Menu");
  auto& menu = menuObject.addComponent<FakeMenu>();
  auto& m = startedManager();
  prefs().setInt(keys::coins, 1000);
  m.RewardedAdShowMultiple();
  ASSERT_EQ(provider().showing(), "Rewarded");
  // Waits for any change rather than for 1500, so a wrong amount fails the next check with its
  // value instead of timing out here.
  ASSERT_TRUE(until([&] { return prefs().getInt(keys::coins) != 1000; }, 8));
  EXPECT_EQ(prefs().getInt(keys::coins), 1500);
  EXPECT_EQ(prefs().getInt(keys::RewardWacthed), 1);
  EXPECT_EQ(menu.locks, 1);
  EXPECT_EQ(requests(AdFormat::Rewarded), 2);  // reloaded after the reward
  // The reward has already been paid while the advert was showing; closing must cause a reload but
  // no second payment.
  provider().closeAdvert();
  seconds(3);
  EXPECT_EQ(prefs().getInt(keys::coins), 1500);
  EXPECT_EQ(requests(AdFormat::Rewarded), 3);  // and after the close
  // Nothing but the main thread ever wrote the store.
  EXPECT_EQ(store->writers(), std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(ManagerTest, PressingTwiceWhileLoadingStartsTwoLoadsAndEachRewardPaysOnce) {
  // With no start-up advert in hand, a press has to load one instead of showing it.
  provider().fillRate = 0;  // the start-up load finds nothing
  auto& m = addManager();
  ASSERT_TRUE(until([&] { return requests(AdFormat::Rewarded) == 1; }));
  seconds(1.5);
  ASSERT_FALSE(m.rewardedInterstitialAd);
  provider().fillRate = 1;
  prefs().setInt(keys::coins, 0);
  m.RewardedAdShowMultiple();
  m.RewardedAdShowMultiple();
  // One request at start-up plus one for each press; neither press shows anything.
  EXPECT_EQ(requests(AdFormat::Rewarded), 3);
  EXPECT_EQ(provider().showing(), "");
  ASSERT_TRUE(until([&] { return m.rewardedInterstitialAd != nullptr; }));
  // An advert is now loaded, so this third press shows it. Two loads were made but only one advert
  // was watched, hence 500 and not 1000.
  m.RewardedAdShowMultiple();
  seconds(6);
  provider().closeAdvert();
  seconds(2);
  EXPECT_EQ(prefs().getInt(keys::coins), 500);
  m.RewardedAdShowMultiple();  // the advert loaded after the reward
  seconds(6);
  provider().closeAdvert();
  seconds(2);
  EXPECT_EQ(prefs().getInt(keys::coins), 1000);
}

TEST_F(ManagerTest, SpentRewardedAdvertLoadsAFreshOneInsteadOfDoingNothing) {
  auto& m = startedManager();
  m.RewardedAdShowMultiple();
  // Queued before the close, because the close is what triggers the reload that has to fail.
  provider().failNext("Rewarded");  // the reload after the close fails
  provider().closeAdvert();
  seconds(2);
  // After the failed reload the manager still holds the shown advert: the pointer is set but
  // canShow() is false. A null check alone would take it for a usable one.
  ASSERT_TRUE(m.rewardedInterstitialAd);
  EXPECT_FALSE(m.rewardedInterstitialAd->canShow());
  int before = requests(AdFormat::Rewarded);
  // This press asks for a new advert and shows nothing; it would take a later press to show the
  // loaded one.
  m.RewardedAdShowMultiple();
  EXPECT_EQ(requests(AdFormat::Rewarded), before + 1);
  EXPECT_EQ(provider().showing(), "");
}

TEST_F(ManagerTest, MenuRewardPaysOnlyInSceneOne) {
  struct Case {
    int scene;
    int counter;
    int pocketCash;
    int watched;
  };
  // In scene 1, counter 1 pays 1000 and leaves the watched value at 2, while counter 0 pays
  // nothing and leaves it at 1. Counter 5, or counter 1 in scene 2, changes neither.
  for (Case c : {Case{2, 1, 0, 0}, Case{1, 1, 1000, 2}, Case{1, 0, 0, 1}, Case{1, 5, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "scene " << c.scene << " counter " << c.counter);
    at::Engine fresh;
    fresh.createScene("level", c.scene);
    at::installPlugin(fresh, "misc");
    at::installPlugin(fresh, "ads");
    auto& local = at::ads::LocalAds::of(fresh);
    auto& m = fresh.createObject("Ads").addComponent<AdsCallerManager>();
    // Stops as soon as the advert is loaded, or after 150 frames (2.5 s), when the assertion below
    // fails the case.
    for (int i = 0; i < 150 && !m.rewardedInterstitialAd; ++i) fresh.frame(kFrame);
    ASSERT_TRUE(m.rewardedInterstitialAd);
    m.RewardedAdShow_Menu(c.counter);
    // 420 frames are 7 s, which leaves time for the reward to come in before the advert is closed.
    for (int i = 0; i < 420; ++i) fresh.frame(kFrame);
    local.closeFullScreen();
    fresh.frame(kFrame);
    EXPECT_EQ(fresh.prefs().getInt(keys::PocketCash), c.pocketCash);
    EXPECT_EQ(fresh.prefs().getInt(keys::RewardWacthed), c.watched);
  }
}

TEST_F(ManagerTest, InterstitialShowsOnceThenReportsNothingToShow) {
  auto& m = startedManager();
  EXPECT_TRUE(m.ShowInterStitialAd());
  EXPECT_EQ(provider().showing(), "Interstitial");
  provider().closeAdvert();
  // A shown interstitial is spent, and closing it does not make another ready at once; the
  // explicit request below has to load one first.
  EXPECT_FALSE(m.ShowInterStitialAd());
  m.RequestInterstitial();
  ASSERT_TRUE(until([&] { return m.interstitialAd && m.interstitialAd->canShow(); }));
  EXPECT_TRUE(m.ShowInterStitialAd());
}

TEST_F(ManagerTest, InterstitialAnswersSetTheReadyFlag) {
  auto& m = startedManager();
  ASSERT_EQ(prefs().getInt(keys::AdScreenShow), 1);
  // An error and an empty answer are told apart: the error leaves the ready flag at 1, while the
  // empty answer further down sets it to 0.
  provider().failNext("Interstitial");
  m.RequestInterstitial();
  seconds(1.5);
  EXPECT_EQ(prefs().getInt(keys::AdScreenShow), 1);  // an error changes nothing
  EXPECT_FALSE(m.interstitialAd);                    // (the old one went with the request)
  provider().emptyNext("Interstitial");
  m.RequestInterstitial();
  seconds(1.5);
  EXPECT_EQ(prefs().getInt(keys::AdScreenShow), 0);
}

TEST_F(ManagerTest, OfflineStartRequestsNothingUntilATriggerRuns) {
  // Must come before the manager's start step, which would otherwise send the start-up requests.
  at::Device::of(engine).setInternetReachable(false);
  auto& m = addManager();
  seconds(3);
  for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
    EXPECT_EQ(requests(f), 0) << at::ads::formatName(f);
  // Being a trigger is not enough: while the device is offline the press requests nothing either.
  m.RewardedAdShowMultiple();
  EXPECT_EQ(requests(AdFormat::Rewarded), 0);
  at::Device::of(engine).setInternetReachable(true);
  seconds(3);
  EXPECT_EQ(requests(AdFormat::Interstitial), 0);  // coming back online requests nothing by itself
  m.RequestInterstitial();
  m.RewardedAdShowMultiple();
  EXPECT_EQ(requests(AdFormat::Interstitial), 1);
  EXPECT_EQ(requests(AdFormat::Rewarded), 1);
  EXPECT_EQ(requests(AdFormat::Banner), 0);  // banners only at start-up
}

TEST_F(ManagerTest, ServicesSwitchedOffRequestsAndShowsNothing) {
  // Stored before the manager exists, so that it already holds at start-up. The calls below then
  // check that later triggers are held back as well.
  prefs().setInt(keys::PServicesDB, 1);
  auto& m = addManager();
  seconds(3);
  m.RequestInterstitial();
  m.ShowBanner();
  m.RewardedAdShow_Menu(1);
  for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
    EXPECT_EQ(requests(f), 0) << at::ads::formatName(f);
}

TEST_F(ManagerTest, LowerDeviceClassDecidesRewardedAdverts) {
  for (int lower : {0, 1, 2, 3}) {
    SCOPED_TRACE(lower);
    at::Engine fresh;
    at::installPlugin(fresh, "misc");
    at::installPlugin(fresh, "ads");
    fresh.prefs().setInt(keys::LowerDvc, lower);
    auto& local = at::ads::LocalAds::of(fresh);
    fresh.createObject("Ads").addComponent<AdsCallerManager>();
    for (int i = 0; i < 120; ++i) fresh.frame(kFrame);
    // Values 0 and 2 allow the rewarded request, 1 and 3 suppress it. The interstitial is
    // requested in all four cases, which shows that the manager did start.
    EXPECT_EQ(local.requests(AdFormat::Rewarded), lower == 0 || lower == 2 ? 1 : 0);
    EXPECT_EQ(local.requests(AdFormat::Interstitial), 1);
  }
}

TEST_F(ManagerTest, AppOpenAdvertOlderThanFourHoursIsReplacedNotShown) {
  auto& m = startedManager();
  auto now = AdsCallerManager::Clock::now();
  // The lambda reads the local variable by reference, so advancing `now` ages an advert by hours
  // without any waiting.
  m.setClock([&] { return now; });
  // Loads a second advert after the clock is replaced, so that its age is measured on the test's
  // clock from loading to checking.
  m.RequestAndLoadAppOpenAd();
  ASSERT_TRUE(until([&] { return requests(AdFormat::AppOpen) == 2 && m.appOpenAd; }));
  // One second beyond the four-hour limit, so the advert counts as expired.
  now += std::chrono::hours(4) + std::chrono::seconds(1);
  EXPECT_FALSE(m.IsAppOpenAdAvailable());
  m.ShowAppOpenAd();
  EXPECT_EQ(provider().showing(), "");
  // The show call on the expired advert sent a request in its place: one from start-up, one from
  // the reload above, and this third.
  EXPECT_EQ(requests(AdFormat::AppOpen), 3);
  ASSERT_TRUE(until([&] { return m.IsAppOpenAdAvailable(); }));
  m.ShowAppOpenAd();
  EXPECT_EQ(provider().showing(), "AppOpen");
  // The flag is waited for over frames, since it need not be set when the show call returns. The
  // same goes for its clearing after the close.
  ASSERT_TRUE(until([&] { return m.isShowingAppOpenAd; }));
  m.ShowAppOpenAd();  // already on screen: nothing
  EXPECT_EQ(requests(AdFormat::AppOpen), 3);
  provider().closeAdvert();
  ASSERT_TRUE(until([&] { return !m.isShowingAppOpenAd; }));
}

}  // namespace
