#pragma once
// The desktop's advert provider. It serves the game's own house adverts (the
// army trucks of the garage) instead of a network's, but behaves like a
// mobile advertising SDK in every way the game relies on:
//
// - Loads are answered on the provider's worker thread after `loadDelay`
//   seconds, with an advert (share `fillRate`), a no-fill error, or a network
//   error (share `failureRate`, and always while the device is offline).
// - Banners, once loaded, refresh themselves every `bannerRefresh` seconds
//   and are drawn as interface overlays (top-right standard banner,
//   bottom-left medium rectangle) while shown.
// - Full-screen adverts cover the screen with a closable card; a rewarded one
//   grants its reward after `rewardAfter` seconds on screen. Every event
//   (opened, impression, paid, clicked, closed, reward, failed to show)
//   arrives on the worker thread.
// - The consent form is an overlay with "Consent" and "Do not consent". The
//   answer is kept in the settings store (a consent platform keeps its own),
//   so the form is not shown again once answered; adverts are chosen for the
//   player only where no consent is needed or the player consented.
//
// Time is the engine's real time (AdWorker.h explains why the results still
// arrive in the same frame on every run). The settings are the fields of the
// LocalAdProvider component on the kept object "LocalAds", so scenes and
// scripts can change them (it exists from the first frame on); tests can
// also script the next outcomes.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/ads/AdWorker.h"
#include "platform/ads/ConsentService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"

namespace at {
class Text;
}

namespace at::ads {

AT_ENUM_CLASS(AdFormat, Banner, Interstitial, Rewarded, AppOpen)
const char* formatName(AdFormat f);
std::optional<AdFormat> parseFormat(const std::string& name);  // case-insensitive

// How one load is answered.
enum class LoadOutcome { Fill, NoFill, Fail, Empty };

// A house advert.
struct Creative {
  std::string title;
  std::string line;
  Color color{0.2f, 0.3f, 0.2f, 1};
  int truck = 0;
};
// The game's own trucks, one advert each.
const std::vector<Creative>& houseCreatives();

class LocalAds;

// Settings and drawn face of the local provider (the kept object "LocalAds").
class LocalAdProvider : public Component {
  AT_COMPONENT(LocalAdProvider, Component)
 public:
  static void describe(Type<LocalAdProvider>& t);

  float loadDelay = 0.8f;       // seconds from a request to its answer
  float fillRate = 1.0f;        // share of answered requests that carry an advert
  float failureRate = 0.0f;     // share of requests that fail with a network error
  float bannerRefresh = 60.0f;  // seconds between refreshes of a loaded banner
  float rewardAfter = 5.0f;     // seconds on screen before a rewarded advert pays
  float autoClose = 0.0f;       // > 0: full-screen adverts close themselves after this long
  float adLifetime = 3600.0f;   // seconds a loaded full-screen advert stays showable
  float initDelay = 0.3f;       // seconds the provider takes to start
  float consentDelay = 0.3f;    // seconds the consent service takes to answer
  bool inEEA = false;           // the device is in a region that needs consent

  // Reports for scripts and tests, kept up to date by the provider (writing
  // them changes nothing): loads requested per format, and the full-screen
  // advert on screen ("Interstitial", "Rewarded", "AppOpen" or "").
  int bannerRequests = 0;
  int interstitialRequests = 0;
  int rewardedRequests = 0;
  int appOpenRequests = 0;
  // Loads asked for with adverts chosen for the player, and without.
  int personalisedRequests = 0;
  int nonPersonalisedRequests = 0;
  std::string onScreen;

  // Closes the full-screen advert on screen (its close button does the same).
  void closeAdvert();
  // Clicks the advert on screen (full-screen first, else the standard banner).
  void clickAdvert();
  // "Interstitial", "Rewarded", "AppOpen" or "" for the full-screen advert on screen.
  std::string showing() const;
  bool consentFormShown() const;
  // Answers the consent form on screen.
  void answerConsent(bool consent);
  // Whether adverts are chosen for the player now (LocalAds::personalisedAds).
  bool personalisedAds() const;
  // The next load of a format ("Banner", "Interstitial", "Rewarded",
  // "AppOpen") fails with a network error, finds no fill, or answers with
  // neither an advert nor an error.
  void failNext(const std::string& format);
  void noFillNext(const std::string& format);
  void emptyNext(const std::string& format);
  // Loads requested so far of a format.
  int requests(const std::string& format) const;

  void onDestroy() override;
};

class LocalAds final : public AdService, public ConsentService, public System {
 public:
  explicit LocalAds(Engine& engine);
  ~LocalAds() override;
  // The engine's local provider (installed as AdService and ConsentService on first use).
  static LocalAds& of(Engine& engine);
  static LocalAds* find(Engine& engine);

  // ---- AdService ----
  void initialize(std::function<void(const InitStatus&)> done) override;
  bool initialized() const override { return initialized_; }
  void runOnMainThread(std::function<void()> action) override;
  std::shared_ptr<Banner> createBanner(const std::string& adUnitId, BannerSize size,
                                       BannerPosition position) override;
  void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                        LoadCallback<InterstitialAd> done) override;
  void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedInterstitialAd> done) override;
  void loadAppOpen(const std::string& adUnitId, Orientation orientation, const AdRequest& request,
                   LoadCallback<AppOpenAd> done) override;

  // ---- ConsentService ----
  void requestInfoUpdate(const ConsentRequest& request,
                         std::function<void(std::optional<FormError>)> done) override;
  bool isFormAvailable() const override { return formAvailable_; }
  ConsentStatus status() const override { return consent_; }
  void loadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) override;

  // ---- control (tests, scripts through LocalAdProvider) ----
  void queueOutcome(AdFormat format, LoadOutcome outcome);
  int requests(AdFormat format) const;
  void closeFullScreen();
  void clickFullScreen();
  void clickBanner();
  std::optional<AdFormat> showingFormat() const;
  bool consentFormShown() const;
  void answerConsent(bool consent);
  // Adverts may be chosen for the player: no consent is needed there, or the
  // player gave it. Until the consent information is in, they are not.
  bool personalisedAds() const;
  // Banners drawn right now, by ad-unit id.
  std::vector<std::string> visibleBanners() const;
  // The settings component (created with the kept overlay object when missing).
  LocalAdProvider& provider();
  std::thread::id workerThread() const;
  std::thread::id mainThread() const { return mainThread_; }
  // Work waiting on the worker and on the main-thread queue.
  size_t pendingWork() const;

  // ---- System ----
  SystemOrder order() const override { return SystemOrder::Adverts; }
  const char* systemName() const override { return "ads"; }
  void beginFrame() override;
  void update() override;

  struct Core;
  struct BannerState;
  struct FullScreenState;

 private:
  friend class LocalAdProvider;
  template <typename Base>
  friend class LocalFullScreen;
  friend class LocalBanner;
  friend class LocalConsentForm;

  LoadOutcome decide(AdFormat format);
  double now() const;
  const LocalAdProvider* settings() const;
  float setting(float LocalAdProvider::*field, float fallback) const;
  Creative nextCreative();
  void requestBanner(const std::shared_ptr<BannerState>& banner);
  template <typename Ad, typename Impl>
  void loadFullScreen(AdFormat format, LoadCallback<Ad> done);
  void present(const std::shared_ptr<FullScreenState>& state, std::function<void(const Reward&)> earned);
  void showConsentForm(std::function<void(std::optional<FormError>)> dismissed);
  void syncBanners();
  void shadeBanner(GameObject& banner, bool dim);
  void syncFullScreen();
  GameObject& overlayRoot();
  void providerGone(LocalAdProvider* p);

  Engine& engine_;
  std::shared_ptr<Core> core_;
  std::thread::id mainThread_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::vector<std::function<void(const InitStatus&)>> initWaiters_;
  std::mt19937 rng_{20240601u};
  std::map<AdFormat, std::deque<LoadOutcome>> scripted_;
  std::map<AdFormat, int> requests_;
  size_t creativeIndex_ = 0;
  int nextBannerId_ = 1;
  Ref<LocalAdProvider> provider_;
  bool warnedStall_ = false;

  struct BannerView {
    std::weak_ptr<BannerState> state;
    Ref<GameObject> view;
    Ref<Text> title;
    Ref<Text> line;
    bool drawn = false;
    int shownCreative = -1;
  };
  std::vector<BannerView> banners_;

  std::shared_ptr<FullScreenState> showing_;
  Ref<GameObject> fullScreenView_;
  Ref<Text> rewardLabel_;
  double shownAt_ = 0;

  void readStoredConsent();

  ConsentStatus consent_ = ConsentStatus::Unknown;
  bool personalised_ = false;  // the player's answer (consent given)
  bool formAvailable_ = false;
  Ref<GameObject> consentView_;
  std::function<void(std::optional<FormError>)> consentDismissed_;
};

}  // namespace at::ads
