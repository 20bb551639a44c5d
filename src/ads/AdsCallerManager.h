#pragma once
// The game's one advert manager. It lives on a kept object, starts the
// advertising service 0.2 s after its start, keeps a banner, an optional
// medium rectangle, an interstitial, a rewarded interstitial and an app-open
// advert loaded, and shows them when the game asks.
//
// The service reports on a thread of its own. Every handler here only hands
// its work to the main thread (the service's runOnMainThread); all state of
// the manager, the store and the scene is touched there alone.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "ads/AdvertRequests.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

// The five ad-unit ids of one mobile platform.
struct AdUnitIds {
  std::string BannerAdId;
  std::string RectangleBannerAdId;
  std::string InterstitialAdId;
  std::string RewardedAdID;
  std::string OpenAdId;
  static void describe(Type<AdUnitIds>& t);
};

class AdsCallerManager : public Component, public ads::AdvertRequests {
  AT_COMPONENT(AdsCallerManager, Component)
 public:
  static void describe(Type<AdsCallerManager>& t);
  using Clock = std::chrono::system_clock;

  // ---- configuration ----
  AdUnitIds androidIds;
  AdUnitIds iosIds;
  bool Use2ndBannerBool = false;
  bool UseBanner = true;
  // How long a loaded app-open advert may be shown, in seconds (4 hours).
  double APPOPEN_TIMEOUT = 4 * 60 * 60;

  // ---- state ----
  std::string BannerAdId, RectangleBannerAdId, InterstitialAdId, RewardedAdID, OpenAdId;
  Clock::time_point appOpenExpireTime{};
  std::shared_ptr<ads::AppOpenAd> appOpenAd;
  bool isShowingAppOpenAd = false;
  std::shared_ptr<ads::Banner> bannerView;
  std::shared_ptr<ads::Banner> RectangleBanner;
  std::shared_ptr<ads::InterstitialAd> interstitialAd;
  std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd;
  // Load state of the two banners: 0 idle or failed, 1 requested, 2 loaded once.
  static int BannerAdCounter;
  static int BannerAdCounter_2;
  // Failed loads of each banner over the life of the manager.
  int Bannercounter_1 = 0;
  int Bannercounter_2 = 0;
  static Ref<AdsCallerManager> _instance;

  // The manager; when none is registered yet, the first one found in the
  // loaded scenes is registered and kept across scene loads.
  static AdsCallerManager* Instance();

  // ---- operations ----
  void ShowBanner() override;
  void HideBanner();
  void ShowBanner_2();
  void HideBanner_2();
  void RequestInterstitial();
  bool ShowInterStitialAd();
  void RewardedAdShowMultiple() override;
  void RewardedAdShow_Menu(int Adcounter);
  void RequestAndLoadRewardedInterstitialAd();
  void InitBanner();
  void RequestBanner_2();
  void RequestAndLoadAppOpenAd();
  void ShowAppOpenAd();
  bool IsAppOpenAdAvailable() const;
  void DestroyAppOpenAd();
  void DelaySett();
  // The service's start-up answer (on its thread): hands the start-up
  // requests to the main thread.
  static void HandleInitCompleteAction(const Ref<AdsCallerManager>& manager, ads::AdService* service,
                                       const ads::InitStatus& status);

  // True for the copy that came with a later scene (it takes no part).
  bool isDuplicate() const { return duplicate_; }
  // Local time as the app-open expiry reads it (tests move it).
  void setClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  ads::AdService* service() const;
  bool requestAllowed() const;
  bool rewardedAllowed() const;
  bool rewardedHeld() const;
  void initCompleted();
  void bannerLoaded(const std::shared_ptr<ads::Banner>& banner);
  void bannerFailed(const ads::AdError& error);
  void rectangleLoaded(const std::shared_ptr<ads::Banner>& banner);
  void rectangleFailed(const ads::AdError& error);
  void payMultipleReward();
  // A handler for the service's thread that runs `work` on the main thread,
  // on this manager if it still exists.
  template <typename... A>
  std::function<void(A...)> onMain(std::type_identity_t<std::function<void(AdsCallerManager&, A...)>> work);

  bool duplicate_ = false;
  std::function<Clock::time_point()> now_;
};

}  // namespace at
