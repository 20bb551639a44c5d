#pragma once
// The advertising interface the game's advert manager talks to. A provider
// (the local one of LocalAds.h on the desktop, a mobile network's SDK on a
// phone) implements it and installs itself as the engine service AdService.
//
// Threads: every callback and event below may arrive on a thread of the
// provider's own. Nothing that touches scene objects, the settings store or
// game state may run there: hand the work to the main thread with
// runOnMainThread(), which runs it at the start of the next frame.
//
// The operations themselves (create, load, show, hide, destroy, canShow) are
// called on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace at {

class Engine;

namespace ads {

// Why a load or a show did not work.
struct AdError {
  int code = 0;
  std::string message;
};
// Error codes the local provider reports (mobile networks use the same kinds).
inline constexpr int kErrorInternal = 0;
inline constexpr int kErrorInvalidRequest = 1;
inline constexpr int kErrorNetwork = 2;
inline constexpr int kErrorNoFill = 3;
inline constexpr int kErrorAlreadyShown = 4;
inline constexpr int kErrorNotReady = 5;

// An advert request; the game sends empty ones.
struct AdRequest {};

enum class BannerSize { Standard, MediumRectangle };  // 320 x 50 and 300 x 250 points
enum class BannerPosition { TopRight, BottomLeft, Top, Bottom, TopLeft, BottomRight, Center };
enum class Orientation { LandscapeLeft, LandscapeRight, Portrait };

// What a paid event reports: the value in millionths of the currency.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// Events of a banner. Each is optional; all arrive on the provider's thread.
struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> loadFailed;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> fullScreenOpened;
  std::function<void()> fullScreenClosed;
  std::function<void(const AdValue&)> paid;
};

// A banner slot: loads a creative, refreshes it by itself once loaded, and
// draws it while shown. show() and hide() change visibility only.
class Banner {
 public:
  virtual ~Banner() = default;
  virtual void setEvents(BannerEvents events) = 0;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
  virtual bool visible() const = 0;
  virtual bool loaded() const = 0;
};

// Events of a full-screen advert (interstitial, rewarded, app-open).
struct FullScreenEvents {
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void(const AdError&)> failedToShow;
  std::function<void(const AdValue&)> paid;
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual void setEvents(FullScreenEvents events) = 0;
  // True while the advert may still be shown (loaded, not shown yet, not
  // expired, not destroyed).
  virtual bool canShow() const = 0;
  virtual void destroy() = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  // `earned` runs (on the provider's thread) once the player has earned the reward.
  virtual void show(std::function<void(const Reward&)> earned) = 0;
};

// Exactly one call per load: an advert, or an error (or, rarely, neither).
template <typename Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

struct InitStatus {
  bool ready = true;
  std::string description;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // The engine's provider, or nullptr when none is installed.
  static AdService* of(Engine& engine);

  // Starts the provider; `done` runs once it is ready.
  virtual void initialize(std::function<void(const InitStatus&)> done) = 0;
  virtual bool initialized() const = 0;
  // Runs `action` on the main thread at the start of the next frame. Safe
  // from any thread.
  virtual void runOnMainThread(std::function<void()> action) = 0;

  virtual std::shared_ptr<Banner> createBanner(const std::string& adUnitId, BannerSize size,
                                               BannerPosition position) = 0;
  virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<InterstitialAd> done) = 0;
  virtual void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                        LoadCallback<RewardedInterstitialAd> done) = 0;
  virtual void loadAppOpen(const std::string& adUnitId, Orientation orientation, const AdRequest& request,
                           LoadCallback<AppOpenAd> done) = 0;
};

}  // namespace ads
}  // namespace at
