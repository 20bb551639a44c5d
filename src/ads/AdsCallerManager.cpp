/*
 * Requests adverts from the advertising service, holds those that arrive and shows them on demand,
 * reading saved settings to decide what is permitted and writing rewards back to them. awake()
 * picks the ad-unit ids and settles which manager is registered; start() then schedules
 * DelaySett(), whose answer passes through HandleInitCompleteAction() to initCompleted(), where
 * the first requests go out. Later answers travel through onMain(), which moves them to the main
 * thread and drops them if the manager is gone. The banner counters and the registered instance
 * are static, so a second copy of the manager shares them and has to stay out of the way.
 */
#include "ads/AdsCallerManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Provider.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace at {

int AdsCallerManager::BannerAdCounter = 0;
int AdsCallerManager::BannerAdCounter_2 = 0;
Ref<AdsCallerManager> AdsCallerManager::_instance;

AT_REGISTER(AdsCallerManager)

void AdUnitIds::describe(Type<AdUnitIds>& t) {
  t.name("AdUnitIds")
      .field("BannerAdId", &AdUnitIds::BannerAdId)
      .field("RectangleBannerAdId", &AdUnitIds::RectangleBannerAdId)
      .field("InterstitialAdId", &AdUnitIds::InterstitialAdId)
      .field("RewardedAdID", &AdUnitIds::RewardedAdID)
      .field("OpenAdId", &AdUnitIds::OpenAdId);
}

// "_instance" and "Instance" both name the static field, so reading "Instance" here gives the
// stored reference and does not run the search in Instance(). The string "DelaySett" is also used
// by start(), so a renaming has to cover both.
void AdsCallerManager::describe(Type<AdsCallerManager>& t) {
  t.field("androidIds", &AdsCallerManager::androidIds)
      .field("iosIds", &AdsCallerManager::iosIds)
      .field("Use2ndBannerBool", &AdsCallerManager::Use2ndBannerBool)
      .field("UseBanner", &AdsCallerManager::UseBanner)
      .field("APPOPEN_TIMEOUT", &AdsCallerManager::APPOPEN_TIMEOUT)
      .field("BannerAdId", &AdsCallerManager::BannerAdId)
      .field("RectangleBannerAdId", &AdsCallerManager::RectangleBannerAdId)
      .field("InterstitialAdId", &AdsCallerManager::InterstitialAdId)
      .field("RewardedAdID", &AdsCallerManager::RewardedAdID)
      .field("OpenAdId", &AdsCallerManager::OpenAdId)
      .field("isShowingAppOpenAd", &AdsCallerManager::isShowingAppOpenAd)
      .field("BannerAdCounter", &AdsCallerManager::BannerAdCounter)
      .field("BannerAdCounter_2", &AdsCallerManager::BannerAdCounter_2)
      .field("Bannercounter_1", &AdsCallerManager::Bannercounter_1)
      .field("Bannercounter_2", &AdsCallerManager::Bannercounter_2)
      .field("_instance", &AdsCallerManager::_instance)
      .field("Instance", &AdsCallerManager::_instance)
      .op("ShowBanner", &AdsCallerManager::ShowBanner)
      .op("HideBanner", &AdsCallerManager::HideBanner)
      .op("ShowBanner_2", &AdsCallerManager::ShowBanner_2)
      .op("HideBanner_2", &AdsCallerManager::HideBanner_2)
      .op("RequestInterstitial", &AdsCallerManager::RequestInterstitial)
      .op("ShowInterStitialAd", &AdsCallerManager::ShowInterStitialAd)
      .op("RewardedAdShowMultiple", &AdsCallerManager::RewardedAdShowMultiple)
      .op("RewardedAdShow_Menu", &AdsCallerManager::RewardedAdShow_Menu)
      .op("RequestAndLoadRewardedInterstitialAd", &AdsCallerManager::RequestAndLoadRewardedInterstitialAd)
      .op("InitBanner", &AdsCallerManager::InitBanner)
      .op("RequestBanner_2", &AdsCallerManager::RequestBanner_2)
      .op("RequestAndLoadAppOpenAd", &AdsCallerManager::RequestAndLoadAppOpenAd)
      .op("ShowAppOpenAd", &AdsCallerManager::ShowAppOpenAd)
      .op("IsAppOpenAdAvailable", &AdsCallerManager::IsAppOpenAdAvailable)
      .op("DestroyAppOpenAd", &AdsCallerManager::DestroyAppOpenAd)
      .op("DelaySett", &AdsCallerManager::DelaySett);
}

// Returns null when there is no engine or no usable manager, so callers have to check. Once the
// registered manager is gone its reference reads as null, and the next call searches again.
AdsCallerManager* AdsCallerManager::Instance() {
  if (auto* m = _instance.get()) return m;
  Engine* e = Engine::currentOrNull();
  if (!e) return nullptr;
  for (auto* m : e->findObjectsOfType<AdsCallerManager>(true)) {
    // A copy that awake() marked for destruction may still turn up in the search and must not be
    // registered.
    if (m->duplicate_ || m->destroyed() || m->gameObject().destroyed()) continue;
    _instance.reset(m);
    provide<ads::AdvertRequests>(*m);
    // Just an object without a parent is marked as kept; a child stays as it is under its parent.
    if (!m->transform().parent()) e->dontDestroyOnLoad(m->gameObject());
    return m;
  }
  return nullptr;
}

// type_identity_t keeps the parameter out of template deduction, so a plain lambda converts to
// std::function while the caller names the argument types, as in onMain<Loaded, Error>(...).
template <typename... A>
std::function<void(A...)> AdsCallerManager::onMain(
    std::type_identity_t<std::function<void(AdsCallerManager&, A...)>> work) {
  Ref<AdsCallerManager> self(this);
  ads::AdService* sdk = service();
  return [self, sdk, work](A... args) {
    if (!sdk) return;
    // The arguments are captured by copy because the service's call may have returned before this
    // work runs. The reference to the manager is resolved inside the work, since the manager can
    // be destroyed while the work is waiting.
    sdk->runOnMainThread([self, work, args...] {
      if (auto* m = self.get()) work(*m, args...);
    });
  };
}

ads::AdService* AdsCallerManager::service() const { return ads::AdService::of(engine()); }

// Any saved value other than 0 under this key blocks requests, and so does a missing connection.
// The request methods check this themselves, so their callers need not.
bool AdsCallerManager::requestAllowed() const {
  return engine().prefs().getInt(keys::PServicesDB) == 0 && Device::current().internetReachable();
}

// Values 0 and 2 permit rewarded adverts; 1 and all others refuse them. The load method does not
// test this, so initCompleted() and the two show methods do it before calling.
bool AdsCallerManager::rewardedAllowed() const {
  int lower = engine().prefs().getInt(keys::LowerDvc);
  return lower == 0 || lower == 2;
}

// A rewarded advert that was already shown (and whose reload failed) counts
// as none, so the next press loads a fresh one instead of doing nothing.
bool AdsCallerManager::rewardedHeld() const {
  return rewardedInterstitialAd && rewardedInterstitialAd->canShow();
}

// ---- lifecycle ----

void AdsCallerManager::awake() {
#if defined(__APPLE__)
  const AdUnitIds& ids = iosIds;
#else
  const AdUnitIds& ids = androidIds;  // Android and the desktop
#endif
  // These five fields are overwritten on each awake, so a value configured directly in them is
  // lost; the platform sets are the ones to edit.
  BannerAdId = ids.BannerAdId;
  RectangleBannerAdId = ids.RectangleBannerAdId;
  InterstitialAdId = ids.InterstitialAdId;
  RewardedAdID = ids.RewardedAdID;
  OpenAdId = ids.OpenAdId;
  // This comes before the duplicate test, so a copy arriving with a new scene clears the saved
  // reward mark too.
  engine().prefs().setInt(keys::RewardWacthed, 0);
  // If Instance() registered this manager before it awoke, neither branch runs and the earlier
  // registration stands.
  if (!_instance) {
    _instance.reset(this);
    provide<ads::AdvertRequests>(*this);
    engine().dontDestroyOnLoad(gameObject());
  } else if (_instance.get() != this) {
    // The copy that came with a newly loaded scene: the registered manager
    // keeps its adverts.
    duplicate_ = true;
    engine().destroy(&gameObject());
  }
}

void AdsCallerManager::start() {
  // The counters below are static. A duplicate that reset them while the registered manager's
  // banner was loading would turn 1 into 0, and bannerLoaded() would then not hide that banner.
  if (duplicate_) return;
  BannerAdCounter = 0;
  BannerAdCounter_2 = 0;
  invoke("DelaySett", 0.2);
}

// A pointer is null when no such advert is held, as in a duplicate that stopped before making
// requests.
void AdsCallerManager::onDestroy() {
  if (bannerView) bannerView->destroy();
  if (RectangleBanner) RectangleBanner->destroy();
  if (interstitialAd) interstitialAd->destroy();
  if (rewardedInterstitialAd) rewardedInterstitialAd->destroy();
  if (appOpenAd) appOpenAd->destroy();
}

void AdsCallerManager::DelaySett() {
  auto* sdk = service();
  if (!sdk) {
    log::error("AdsCallerManager: no advertising service is installed");
    return;
  }
  Ref<AdsCallerManager> self(this);
  // The callback holds a Ref and not a bare this, because the answer can arrive after the manager
  // has been destroyed.
  sdk->initialize(
      [self, sdk](const ads::InitStatus& status) { HandleInitCompleteAction(self, sdk, status); });
}

void AdsCallerManager::HandleInitCompleteAction(const Ref<AdsCallerManager>& manager, ads::AdService* service,
                                                const ads::InitStatus&) {
  // Nothing of the manager is touched on the calling thread; the reference is only copied into the
  // posted work and resolved there.
  if (!service) return;
  service->runOnMainThread([manager] {
    if (auto* m = manager.get()) m->initCompleted();
  });
}

// When started offline, each of these requests returns without effect. The rewarded and app-open
// show methods ask again later, while the interstitial waits for another RequestInterstitial()
// call.
void AdsCallerManager::initCompleted() {
  log::info("advertising service ready");
  if (rewardedAllowed()) RequestAndLoadRewardedInterstitialAd();
  if (UseBanner) {
    InitBanner();
    if (Use2ndBannerBool) RequestBanner_2();
  }
  RequestInterstitial();
  RequestAndLoadAppOpenAd();
}

// ---- standard banner ----

void AdsCallerManager::InitBanner() {
  if (!requestAllowed()) return;
  auto* sdk = service();
  if (!sdk) return;
  // Set before load(), so that bannerLoaded() can tell the first load, at 1, from a later refresh,
  // at 2.
  BannerAdCounter = 1;
  if (bannerView) {
    bannerView->destroy();
    bannerView.reset();
  }
  bannerView = sdk->createBanner(BannerAdId, ads::BannerSize::Standard, ads::BannerPosition::TopRight);
  // The handler is stored in the banner itself, so a shared_ptr here would make the banner keep
  // itself alive. The weak one also lets bannerLoaded() recognise which banner is reporting.
  std::weak_ptr<ads::Banner> weak = bannerView;
  ads::BannerEvents ev;
  ev.loaded = onMain<>([weak](AdsCallerManager& m) { m.bannerLoaded(weak.lock()); });
  ev.loadFailed = onMain<ads::AdError>([](AdsCallerManager& m, const ads::AdError& e) { m.bannerFailed(e); });
  // Handlers are attached before loading starts, so an early answer is not missed.
  bannerView->setEvents(std::move(ev));
  bannerView->load(ads::AdRequest{});
}

void AdsCallerManager::bannerLoaded(const std::shared_ptr<ads::Banner>& banner) {
  // A report from a banner that was replaced or destroyed while the work was queued is ignored;
  // otherwise it could move the counter of the new banner.
  if (!banner || banner != bannerView) return;
  // The first load stays hidden until ShowBanner(); refreshes keep it as it is.
  if (BannerAdCounter == 1) {
    banner->hide();
    BannerAdCounter = 2;
  }
}

void AdsCallerManager::bannerFailed(const ads::AdError& error) {
  log::info("banner failed to load: {}", error.message);
  // The reset has to come before the retry, because InitBanner() sets the counter back to 1 and
  // the first load is hidden only in that state.
  BannerAdCounter = 0;
  Bannercounter_1 += 1;
  // Failures 1 and 2 each start another load, and failure 3 ends the retries. A successful load
  // does not clear the count, so failures far apart add up.
  if (Bannercounter_1 <= 2) InitBanner();
}

void AdsCallerManager::ShowBanner() {
  if (!requestAllowed()) return;
  if (bannerView) bannerView->show();
}

void AdsCallerManager::HideBanner() {
  // No permission test here, unlike ShowBanner(): a visible banner can still be hidden after the
  // connection drops or adverts are switched off.
  if (bannerView) bannerView->hide();
}

// ---- medium rectangle ----

void AdsCallerManager::RequestBanner_2() {
  if (!Use2ndBannerBool || !requestAllowed()) return;
  auto* sdk = service();
  if (!sdk) return;
  BannerAdCounter_2 = 1;
  if (RectangleBanner) {
    RectangleBanner->destroy();
    RectangleBanner.reset();
  }
  RectangleBanner = sdk->createBanner(RectangleBannerAdId, ads::BannerSize::MediumRectangle,
                                      ads::BannerPosition::BottomLeft);
  std::weak_ptr<ads::Banner> weak = RectangleBanner;
  ads::BannerEvents ev;
  ev.loaded = onMain<>([weak](AdsCallerManager& m) { m.rectangleLoaded(weak.lock()); });
  ev.loadFailed =
      onMain<ads::AdError>([](AdsCallerManager& m, const ads::AdError& e) { m.rectangleFailed(e); });
  RectangleBanner->setEvents(std::move(ev));
  RectangleBanner->load(ads::AdRequest{});
}

void AdsCallerManager::rectangleLoaded(const std::shared_ptr<ads::Banner>& banner) {
  if (!banner || banner != RectangleBanner) return;
  if (BannerAdCounter_2 == 1) {
    if (Use2ndBannerBool) banner->hide();
    BannerAdCounter_2 = 2;
  }
}

void AdsCallerManager::rectangleFailed(const ads::AdError& error) {
  log::info("rectangle banner failed to load: {}", error.message);
  BannerAdCounter_2 = 0;
  Bannercounter_2 += 1;
  // The same limit as for the standard banner, counted separately: two retries, then none after
  // the third failure.
  if (Bannercounter_2 <= 2) RequestBanner_2();
}

void AdsCallerManager::ShowBanner_2() {
  if (!Use2ndBannerBool || !requestAllowed()) return;
  if (RectangleBanner) RectangleBanner->show();
}

void AdsCallerManager::HideBanner_2() {
  if (!Use2ndBannerBool) return;
  if (RectangleBanner) RectangleBanner->hide();
}

// ---- interstitial ----

void AdsCallerManager::RequestInterstitial() {
  if (!requestAllowed()) return;
  auto* sdk = service();
  if (!sdk) return;
  // The old advert is given up before the new one is requested, so ShowInterStitialAd() returns
  // false until the answer is in.
  if (interstitialAd) {
    interstitialAd->destroy();
    interstitialAd.reset();
  }
  using Loaded = std::shared_ptr<ads::InterstitialAd>;
  using Error = std::optional<ads::AdError>;
  sdk->loadInterstitial(InterstitialAdId, ads::AdRequest{},
                        onMain<Loaded, Error>([](AdsCallerManager& m, const Loaded& ad, Error error) {
                          // An error leaves the saved AdScreenShow value untouched; an answer
                          // without an advert stores 0, and a held advert stores 1.
                          if (error) {
                            log::info("interstitial failed to load: {}", error->message);
                            return;
                          }
                          if (!ad) {
                            engine().prefs().setInt(keys::AdScreenShow, 0);
                            return;
                          }
                          engine().prefs().setInt(keys::AdScreenShow, 1);
                          m.interstitialAd = ad;
                        }));
}

// Returns true only when show() was called, so the caller can carry on at once on false. Showing
// does not request a replacement; that takes another RequestInterstitial().
bool AdsCallerManager::ShowInterStitialAd() {
  if (!interstitialAd || !interstitialAd->canShow()) return false;
  interstitialAd->show();
  return true;
}

// ---- rewarded ----

void AdsCallerManager::RequestAndLoadRewardedInterstitialAd() {
  // A held advert is not dropped here. It stays until a new one arrives, so a failed load does not
  // take away one that can still be shown.
  if (!requestAllowed()) return;
  auto* sdk = service();
  if (!sdk) return;
  using Loaded = std::shared_ptr<ads::RewardedInterstitialAd>;
  using Error = std::optional<ads::AdError>;
  sdk->loadRewardedInterstitial(
      RewardedAdID, ads::AdRequest{},
      onMain<Loaded, Error>([](AdsCallerManager& m, const Loaded& ad, Error error) {
        if (error) {
          log::info("rewarded advert failed to load: {}", error->message);
          return;
        }
        if (!ad) return;
        m.rewardedInterstitialAd = ad;
        ads::FullScreenEvents ev;
        // Closing the advert requests the next one. This event needs its own onMain() wrapper, as
        // it arrives separately from the load answer. A failed request is not repeated until the
        // player presses again.
        ev.closed = m.onMain<>([](AdsCallerManager& mm) { mm.RequestAndLoadRewardedInterstitialAd(); });
        ad->setEvents(std::move(ev));
      }));
}

void AdsCallerManager::RewardedAdShowMultiple() {
  if (!rewardedAllowed() || !Device::current().internetReachable()) return;
  if (!rewardedHeld()) {
    RequestAndLoadRewardedInterstitialAd();  // the player presses again once it is in
    return;
  }
  // One showing earns at most one payment, whatever the service reports.
  auto paid = std::make_shared<bool>(false);
  // The flag is shared through a pointer because onMain() copies this function into each posted
  // task; a bool captured by value would be separate in each copy, and a second report would pay
  // again.
  std::function<void(AdsCallerManager&, ads::Reward)> pay = [paid](AdsCallerManager& m, const ads::Reward&) {
    if (*paid) return;
    *paid = true;
    m.payMultipleReward();
  };
  rewardedInterstitialAd->show(onMain<ads::Reward>(pay));
}

// The mark and the 500 coins are saved before the menu is looked up, so the player is paid even
// when no menu exists: 1200 coins become 1700 either way.
void AdsCallerManager::payMultipleReward() {
  auto& prefs = engine().prefs();
  prefs.setInt(keys::RewardWacthed, 1);
  addToInt(prefs, keys::coins, 500);
  if (auto* menu = provided<ads::RewardButtons>(engine()))
    menu->CallActivateRewardButton();
  else
    log::info("{}: there is no menu to lock its reward buttons", describe());
  RequestAndLoadRewardedInterstitialAd();
}

void AdsCallerManager::RewardedAdShow_Menu(int Adcounter) {
  auto& prefs = engine().prefs();
  if (!rewardedAllowed() || prefs.getInt(keys::PServicesDB) != 0) return;
  // When offline the request is refused by its own check, so the press has no effect; when online
  // without a usable advert, it loads one for the next press.
  if (!Device::current().internetReachable() || !rewardedHeld()) {
    RequestAndLoadRewardedInterstitialAd();
    return;
  }
  // Shared between the copies of the handler, so that the change to 2 is seen by a later report.
  auto counter = std::make_shared<int>(Adcounter);
  std::function<void(AdsCallerManager&, ads::Reward)> pay = [counter](AdsCallerManager&, const ads::Reward&) {
    // The scene is tested when the reward arrives, not when the button is pressed; outside scene 1
    // nothing is paid and the counter keeps its value.
    if (engine().activeSceneIndex() != 1) return;
    auto& p = engine().prefs();
    // 1 adds 1000 to PocketCash and stores mark 2, while 0 stores mark 1 and adds no money. Other
    // values change nothing.
    if (*counter == 1) {
      addToInt(p, keys::PocketCash, 1000);
      p.setInt(keys::RewardWacthed, 2);
    } else if (*counter == 0) {
      p.setInt(keys::RewardWacthed, 1);
    } else {
      return;
    }
    *counter = 2;  // a second report of the same showing pays nothing
  };
  rewardedInterstitialAd->show(onMain<ads::Reward>(pay));
}

// ---- app-open ----

void AdsCallerManager::DestroyAppOpenAd() {
  if (appOpenAd) {
    appOpenAd->destroy();
    appOpenAd.reset();
  }
}

void AdsCallerManager::RequestAndLoadAppOpenAd() {
  // Guarded like every other request: without internet or with adverts
  // switched off nothing is requested.
  if (!requestAllowed()) return;
  auto* sdk = service();
  if (!sdk) return;
  // Dropped only after the checks above, so a refused request leaves the held advert in place.
  DestroyAppOpenAd();
  using Loaded = std::shared_ptr<ads::AppOpenAd>;
  using Error = std::optional<ads::AdError>;
  sdk->loadAppOpen(OpenAdId, ads::Orientation::LandscapeLeft, ads::AdRequest{},
                   onMain<Loaded, Error>([](AdsCallerManager& m, const Loaded& ad, Error error) {
                     if (error) {
                       log::info("app-open advert failed to load: {}", error->message);
                       return;
                     }
                     if (!ad) return;
                     m.appOpenAd = ad;
                     auto now = m.now_ ? m.now_() : Clock::now();
                     // The period runs from the arrival of the advert, not from the request: one
                     // that arrives at 10:00 with the default 14400 seconds expires at 14:00. The
                     // cast is needed because a duration in double seconds does not convert
                     // implicitly to the clock's whole ticks.
                     m.appOpenExpireTime = now + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(m.APPOPEN_TIMEOUT));
                     ads::FullScreenEvents ev;
                     ev.opened = m.onMain<>([](AdsCallerManager& mm) { mm.isShowingAppOpenAd = true; });
                     ev.closed = m.onMain<>([](AdsCallerManager& mm) { mm.isShowingAppOpenAd = false; });
                     ad->setEvents(std::move(ev));
                   }));
}

bool AdsCallerManager::IsAppOpenAdAvailable() const {
  auto now = now_ ? now_() : Clock::now();
  // The comparison is strict, so at the exact moment of expiry the advert no longer counts as
  // available.
  return appOpenAd && appOpenAd->canShow() && now < appOpenExpireTime;
}

void AdsCallerManager::ShowAppOpenAd() {
  // Without this test, a call during a showing could fall through to the request below, which
  // destroys the held advert while it is on screen.
  if (isShowingAppOpenAd) return;
  // With no usable advert this call only starts a load; showing it takes another call.
  if (IsAppOpenAdAvailable())
    appOpenAd->show();
  else
    RequestAndLoadAppOpenAd();
}

}  // namespace at
