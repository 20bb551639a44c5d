/*
 * Plays the part of an advert network and a consent platform on the local machine. Requests are
 * decided on the main thread and posted as delayed jobs to the worker, which calls the advert
 * callbacks on its own thread; consent answers travel on through the queue back to the main
 * thread. beginFrame moves the worker's clock, waits for the due jobs and then drains the queue,
 * and update brings the overlay objects in line with the banner and full-screen states. Handles
 * and jobs share those states, whose changing fields are guarded by a mutex, and callbacks are
 * copied out so that they run without it.
 */
#include "platform/ads/LocalAds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ads/AdOverlay.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace at::ads {

// ---------------------------------------------------------------------------
// Names and creatives

// The names are the enumeration's own (AT_ENUM_CLASS in LocalAds.h).
const char* formatName(AdFormat f) {
  for (const auto& [name, value] : atEnumInfo(f).values)
    if (value == static_cast<long long>(f)) return name.c_str();
  // Reached only by a value that has no entry in the enumeration's table.
  return "?";
}

// Upper and lower case are treated alike, so "rewarded" finds Rewarded. An unknown name gives
// nullopt, which callers must check.
std::optional<AdFormat> parseFormat(const std::string& name) {
  auto lower = [](std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the step through
    // unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const auto& [known, value] : atEnumInfo(AdFormat{}).values)
    if (lower(known) == lower(name)) return static_cast<AdFormat>(value);
  return std::nullopt;
}

// The last number of an entry must equal its position in the list: requestBanner takes it plus one
// as the index of the next creative. The list is built once and never changed, so both threads may
// read it.
const std::vector<Creative>& houseCreatives() {
  static const std::vector<Creative> list{
      {"CAB TRUCK", "Carry army cars across the valley. Drive it free!", {0.24f, 0.33f, 0.18f, 1}, 0},
      {"CAB OVER TRUCK", "More grip, tighter turns. Unlock it in the garage.", {0.36f, 0.30f, 0.16f, 1}, 1},
      {"BONNETED CAB TRUCK", "The fastest carrier of the fleet. Play now!", {0.20f, 0.26f, 0.34f, 1}, 2},
  };
  return list;
}

// ---------------------------------------------------------------------------
// Shared state

struct LocalAds::Core {
  explicit Core()
      : worker([this](const std::string& fault) {
          // The log belongs to the main thread.
          queue.post([fault] { log::error("advert provider: {}", fault); });
        }) {}
  // Must stay declared before the worker. Members are destroyed in reverse order, so the thread is
  // joined while the queue its jobs post to still exists.
  MainThreadQueue queue;
  AdWorker worker;
};

// Shared by the handle the game holds and the jobs on the worker. The id, unit, size and position
// are set before the state is shared and not changed after, so they are read without the lock.
struct LocalAds::BannerState {
  int id = 0;
  std::string unit;
  BannerSize size = BannerSize::Standard;
  BannerPosition position = BannerPosition::TopRight;
  mutable std::mutex mutex;
  BannerEvents events;
  bool loaded = false;
  bool visible = false;
  bool destroyed = false;
  int generation = 0;  // bumped by every load request: older answers are dropped
  Creative creative;
  int creativeSerial = 0;  // bumped by every (re)load that brings a creative

  // Callers fire the copy with the mutex free. A callback may call show() or setEvents() on the
  // same banner, which would lock this non-recursive mutex a second time.
  BannerEvents copyEvents() const {
    std::lock_guard lock(mutex);
    return events;
  }
};

// The state of one loaded advert. It goes one way only: shown, then closed, with `rewarded` set in
// between if the reward time is reached; none of these flags is ever cleared, so an advert can be
// shown once.
struct LocalAds::FullScreenState {
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  Creative creative;
  // Stays 0 until the load answers, so canShow() is false before then.
  double expiresAt = 0;
  mutable std::mutex mutex;
  FullScreenEvents events;
  std::function<void(const Reward&)> earned;
  bool shown = false;
  bool destroyed = false;
  bool closed = false;
  bool rewarded = false;

  FullScreenEvents copyEvents() const {
    std::lock_guard lock(mutex);
    return events;
  }
};

namespace {

// Events are optional, so an empty callback is skipped instead of throwing std::bad_function_call.
template <typename F, typename... A>
void fire(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

// Any outcome but NoFill becomes a network error, so callers must deal with Fill and Empty before
// they come here.
AdError errorFor(LoadOutcome o) {
  if (o == LoadOutcome::NoFill) return {kErrorNoFill, "No fill."};
  return {kErrorNetwork, "Network error: the advert server could not be reached."};
}

}  // namespace

// ---------------------------------------------------------------------------
// Handles

class LocalBanner final : public Banner {
 public:
  LocalBanner(LocalAds& owner, std::weak_ptr<LocalAds::Core> core, std::shared_ptr<LocalAds::BannerState> s)
      : owner_(owner), core_(std::move(core)), s_(std::move(s)) {}
  // Dropping the last handle removes the banner: the next syncBanners destroys its view.
  ~LocalBanner() override { destroy(); }

  void setEvents(BannerEvents events) override {
    std::lock_guard lock(s_->mutex);
    s_->events = std::move(events);
  }
  void load(const AdRequest&) override {
    // The weak pointer tells whether the service still lives; owner_ may be used only after this
    // check.
    if (core_.expired()) return;
    owner_.requestBanner(s_);
  }
  // Only records the wish. The banner appears at the next update in which it is also loaded.
  void show() override {
    std::lock_guard lock(s_->mutex);
    if (!s_->destroyed) s_->visible = true;
  }
  void hide() override {
    std::lock_guard lock(s_->mutex);
    s_->visible = false;
  }
  // Touches no scene object. Pending jobs see the flag and stop, and syncBanners takes the view
  // down.
  void destroy() override {
    std::lock_guard lock(s_->mutex);
    s_->destroyed = true;
    s_->visible = false;
  }
  bool visible() const override {
    std::lock_guard lock(s_->mutex);
    return s_->visible;
  }
  bool loaded() const override {
    std::lock_guard lock(s_->mutex);
    return s_->loaded && !s_->destroyed;
  }

 private:
  LocalAds& owner_;
  std::weak_ptr<LocalAds::Core> core_;
  std::shared_ptr<LocalAds::BannerState> s_;
};

// What the three full-screen kinds have in common. The derived classes add only show(), whose
// signature differs for rewarded adverts.
template <typename Base>
class LocalFullScreen : public Base {
 public:
  LocalFullScreen(LocalAds& owner, std::weak_ptr<LocalAds::Core> core,
                  std::shared_ptr<LocalAds::FullScreenState> s)
      : owner_(owner), core_(std::move(core)), s_(std::move(s)) {}
  ~LocalFullScreen() override { destroy(); }

  void setEvents(FullScreenEvents events) override {
    std::lock_guard lock(s_->mutex);
    s_->events = std::move(events);
  }
  // Checks the advert itself only. present() can still refuse it because another one is on screen.
  bool canShow() const override {
    if (core_.expired()) return false;
    double now = owner_.now();
    std::lock_guard lock(s_->mutex);
    return !s_->shown && !s_->destroyed && now < s_->expiresAt;
  }
  void destroy() override {
    bool onScreen = false;
    {
      std::lock_guard lock(s_->mutex);
      if (s_->destroyed) return;
      s_->destroyed = true;
      onScreen = s_->shown && !s_->closed;
    }
    // Runs after the lock is released, because closeFullScreen locks the same mutex. The
    // comparison makes sure that an old handle does not close somebody else's advert.
    if (onScreen && !core_.expired() && owner_.showing_ == s_) owner_.closeFullScreen();
  }

 protected:
  // Once the service is gone this returns without firing any event.
  void present(std::function<void(const Reward&)> earned) {
    if (core_.expired()) return;
    owner_.present(s_, std::move(earned));
  }

 private:
  LocalAds& owner_;
  std::weak_ptr<LocalAds::Core> core_;
  std::shared_ptr<LocalAds::FullScreenState> s_;
};

class LocalInterstitial final : public LocalFullScreen<InterstitialAd> {
 public:
  using LocalFullScreen::LocalFullScreen;
  void show() override { present({}); }
};

class LocalAppOpen final : public LocalFullScreen<AppOpenAd> {
 public:
  using LocalFullScreen::LocalFullScreen;
  void show() override { present({}); }
};

class LocalRewarded final : public LocalFullScreen<RewardedInterstitialAd> {
 public:
  using LocalFullScreen::LocalFullScreen;
  void show(std::function<void(const Reward&)> earned) override { present(std::move(earned)); }
};

// Holds no form of its own: the view and the pending callback live in LocalAds, so several handles
// still share a single form.
class LocalConsentForm final : public ConsentForm {
 public:
  LocalConsentForm(LocalAds& owner, std::weak_ptr<LocalAds::Core> core)
      : owner_(owner), core_(std::move(core)) {}
  void show(std::function<void(std::optional<FormError>)> dismissed) override {
    if (core_.expired()) return;
    owner_.showConsentForm(std::move(dismissed));
  }

 private:
  LocalAds& owner_;
  std::weak_ptr<LocalAds::Core> core_;
};

// ---------------------------------------------------------------------------
// Service

AdService* AdService::of(Engine& engine) { return engine.service<AdService>(); }
ConsentService* ConsentService::of(Engine& engine) { return engine.service<ConsentService>(); }

LocalAds::LocalAds(Engine& engine)
    : engine_(engine), core_(std::make_shared<Core>()), mainThread_(std::this_thread::get_id()) {}

LocalAds::~LocalAds() {
  // Stop the worker before anything its jobs point at goes.
  core_.reset();
}

// Creates the provider on the first call and returns the same object afterwards.
LocalAds& LocalAds::of(Engine& engine) {
  if (auto* l = find(engine)) return *l;
  auto l = std::make_shared<LocalAds>(engine);
  engine.setService<LocalAds>(l);
  // The aliasing constructor shares ownership with `l` while pointing at its AdService part, so
  // the three service entries keep one object alive together.
  engine.setService<AdService>(std::shared_ptr<AdService>(l, static_cast<AdService*>(l.get())));
  engine.setService<ConsentService>(
      std::shared_ptr<ConsentService>(l, static_cast<ConsentService*>(l.get())));
  engine.addSystem(l.get());
  return *l;
}

LocalAds* LocalAds::find(Engine& engine) { return engine.service<LocalAds>(); }

// The one time base for the worker's clock, advert expiry and the on-screen timers, so their
// values can be compared directly.
double LocalAds::now() const { return engine_.time().realtime; }

std::thread::id LocalAds::workerThread() const { return core_->worker.threadId(); }

size_t LocalAds::pendingWork() const { return core_->worker.pending() + core_->queue.size(); }

const LocalAdProvider* LocalAds::settings() const { return provider_.get(); }

// Reads one setting through a member pointer. Without the settings component the fallback applies,
// so initDelay counts as 0.3 s then.
float LocalAds::setting(float LocalAdProvider::*field, float fallback) const {
  const LocalAdProvider* p = settings();
  return p ? p->*field : fallback;
}

LocalAdProvider& LocalAds::provider() {
  if (auto* p = provider_.get()) return *p;
  // Creates the settings component along with the overlay, so provider_ is set when it is
  // dereferenced below.
  overlayRoot();
  return *provider_;
}

// The settings component doubles as the mark that the overlay exists. If it has been destroyed,
// the next call builds a new one.
GameObject& LocalAds::overlayRoot() {
  if (auto* p = provider_.get()) return p->gameObject();
  GameObject& root = engine_.createObject("LocalAds");
  buildOverlayRoot(root);
  provider_.reset(&root.addComponent<LocalAdProvider>());
  // Keeps the overlay when the game changes scenes.
  engine_.dontDestroyOnLoad(root);
  return root;
}

void LocalAds::providerGone(LocalAdProvider* p) {
  // Compares first, so the late end of an old component cannot clear the reference to a newer one.
  if (provider_.get() == p) provider_.reset();
}

void LocalAds::runOnMainThread(std::function<void()> action) { core_->queue.post(std::move(action)); }

// Three cases: already started, answer through the worker; starting, join the waiters; first call,
// join them and post the start-up job.
void LocalAds::initialize(std::function<void(const InitStatus&)> done) {
  overlayRoot();
  if (initialized_) {
    if (done) core_->worker.post(0, [done] { done(InitStatus{true, "local adverts ready"}); });
    return;
  }
  if (done) initWaiters_.push_back(std::move(done));
  // Without this a second call during start-up would post the start-up job twice.
  if (initializing_) return;
  initializing_ = true;
  double delay = setting(&LocalAdProvider::initDelay, 0.3f);
  // Start-up finishes on the worker; the flag is the main thread's, set
  // through the queue before any waiter hears of it.
  core_->worker.post(delay, [this, c = core_.get()] {
    c->queue.post([this] {
      initialized_ = true;
      initializing_ = false;
      auto waiters = std::move(initWaiters_);
      initWaiters_.clear();
      // Posted from the queue, which drains after the worker's turn, so the waiters are called in
      // the next frame at the earliest, with initialized_ already true.
      for (auto& w : waiters) core_->worker.post(0, [w] { w(InitStatus{true, "local adverts ready"}); });
    });
  });
}

// Settles a request's fate at the moment it is made, on the main thread; the caller delivers the
// result later. It also updates the counters on the settings component, so call it exactly once
// per request.
LoadOutcome LocalAds::decide(AdFormat format) {
  int count = ++requests_[format];
  LocalAdProvider& p = provider();
  switch (format) {
    case AdFormat::Banner:
      p.bannerRequests = count;
      break;
    case AdFormat::Interstitial:
      p.interstitialRequests = count;
      break;
    case AdFormat::Rewarded:
      p.rewardedRequests = count;
      break;
    case AdFormat::AppOpen:
      p.appOpenRequests = count;
      break;
  }
  // The consent answer goes with every request, as a network's SDK sends it.
  if (personalisedAds())
    ++p.personalisedRequests;
  else
    ++p.nonPersonalisedRequests;
  auto& script = scripted_[format];
  // Scripted outcomes come before the network check and the dice, first in, first out, and one is
  // used up per request.
  if (!script.empty()) {
    LoadOutcome o = script.front();
    script.pop_front();
    return o;
  }
  if (!Device::of(engine_).internetReachable()) return LoadOutcome::Fail;
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  float failure = std::clamp(setting(&LocalAdProvider::failureRate, 0.0f), 0.0f, 1.0f);
  float fill = std::clamp(setting(&LocalAdProvider::fillRate, 1.0f), 0.0f, 1.0f);
  // The fill rate applies only to requests that did not fail. With a failure rate of 0.2 and a
  // fill rate of 0.5, 20% fail, 40% fill and 40% find no advert.
  if (u(rng_) < failure) return LoadOutcome::Fail;
  return u(rng_) < fill ? LoadOutcome::Fill : LoadOutcome::NoFill;
}

void LocalAds::queueOutcome(AdFormat format, LoadOutcome outcome) { scripted_[format].push_back(outcome); }

int LocalAds::requests(AdFormat format) const {
  // Uses find because operator[] would insert an entry and is not available on a const map.
  auto it = requests_.find(format);
  return it == requests_.end() ? 0 : it->second;
}

// Goes round the list for all formats together and moves on even when the request ends without an
// advert. With three creatives the fourth request gets the first one again.
Creative LocalAds::nextCreative() {
  const auto& list = houseCreatives();
  Creative c = list[creativeIndex_ % list.size()];
  ++creativeIndex_;
  return c;
}

// ---- banners ----

std::shared_ptr<Banner> LocalAds::createBanner(const std::string& adUnitId, BannerSize size,
                                               BannerPosition position) {
  overlayRoot();
  auto s = std::make_shared<BannerState>();
  s->id = nextBannerId_++;
  s->unit = adUnitId;
  s->size = size;
  s->position = position;
  // The view keeps only a weak reference, so the handle decides how long the banner lives. The -1
  // differs from any serial, which makes the first creative count as new.
  banners_.push_back(BannerView{s, {}, {}, {}, false, -1});
  return std::make_shared<LocalBanner>(*this, core_, s);
}

namespace {

// A loaded banner brings the next creative every `refresh` seconds, on the
// worker, for as long as it lives and no newer load replaced it.
void scheduleRefresh(const std::weak_ptr<LocalAds::BannerState>& weak, LocalAds::Core* core, int generation,
                     double refresh, size_t index);

}  // namespace

// Outcome, creative and delays are fixed here on the main thread and copied into the job, which
// therefore never reads the settings component.
void LocalAds::requestBanner(const std::shared_ptr<BannerState>& banner) {
  LoadOutcome outcome = decide(AdFormat::Banner);
  Creative creative = nextCreative();
  int generation;
  {
    std::lock_guard lock(banner->mutex);
    if (banner->destroyed) return;
    // Makes any answer still under way, and the refresh chain of an earlier load, stop at their
    // own generation check.
    generation = ++banner->generation;
  }
  double delay = setting(&LocalAdProvider::loadDelay, 0.8f);
  // Never under a second: a refresh of 0 would otherwise change the creative in every frame.
  double refresh = std::max(1.0f, setting(&LocalAdProvider::bannerRefresh, 60.0f));
  // Weak, so that a refresh waiting for a minute does not keep a dropped banner alive.
  std::weak_ptr<BannerState> weak = banner;
  // A plain pointer is enough, because Core joins the worker in its destructor and so outlives
  // every running job.
  Core* core = core_.get();
  core->worker.post(delay, [weak, core, generation, outcome, creative, refresh] {
    auto b = weak.lock();
    if (!b) return;
    {
      std::lock_guard lock(b->mutex);
      // An overtaken answer ends here and fires no event.
      if (b->destroyed || b->generation != generation) return;
      // Any other outcome leaves `loaded` and the creative alone, so a banner that already shows
      // something keeps showing it.
      if (outcome == LoadOutcome::Fill) {
        b->loaded = true;
        b->creative = creative;
        ++b->creativeSerial;
      }
    }
    // Taken after the block above has ended, since copyEvents locks the mutex itself.
    BannerEvents ev = b->copyEvents();
    if (outcome == LoadOutcome::Fill) {
      fire(ev.loaded);
      // Continues with the creative after this one: truck 2 gives index 3, which wraps to 3 % 3 =
      // 0.
      scheduleRefresh(weak, core, generation, refresh, static_cast<size_t>(creative.truck) + 1);
    } else if (outcome == LoadOutcome::Empty) {
      fire(ev.loadFailed, AdError{kErrorInternal, "The server answered with nothing."});
    } else {
      fire(ev.loadFailed, errorFor(outcome));
    }
  });
}

namespace {

void scheduleRefresh(const std::weak_ptr<LocalAds::BannerState>& weak, LocalAds::Core* core, int generation,
                     double refresh, size_t index) {
  core->worker.post(refresh, [weak, core, generation, refresh, index] {
    auto b = weak.lock();
    if (!b) return;
    {
      std::lock_guard lock(b->mutex);
      // Ends the chain: a destroyed or reloaded banner posts no further refresh.
      if (b->destroyed || b->generation != generation) return;
      const auto& list = houseCreatives();
      b->creative = list[index % list.size()];
      ++b->creativeSerial;
    }
    // Each refresh is reported as a load too, so `loaded` arrives repeatedly during a banner's
    // life.
    fire(b->copyEvents().loaded);
    // The next one is timed from this run's clock, so a late frame shifts the later refreshes
    // instead of bunching them.
    scheduleRefresh(weak, core, generation, refresh, index + 1);
  });
}

}  // namespace

// ---- full-screen adverts ----

template <typename Ad, typename Impl>
void LocalAds::loadFullScreen(AdFormat format, LoadCallback<Ad> done) {
  overlayRoot();
  LoadOutcome outcome = decide(format);
  auto state = std::make_shared<FullScreenState>();
  state->format = format;
  state->creative = nextCreative();
  double delay = setting(&LocalAdProvider::loadDelay, 0.8f);
  double lifetime = setting(&LocalAdProvider::adLifetime, 3600.0f);
  std::shared_ptr<Ad> ad;
  // The handle exists only for a filled request. The job holds it until the callback has had it,
  // and a callback that does not keep it lets the advert be destroyed.
  if (outcome == LoadOutcome::Fill) ad = std::make_shared<Impl>(*this, core_, state);
  Core* core = core_.get();
  core->worker.post(delay, [core, state, ad, outcome, done, lifetime] {
    if (outcome == LoadOutcome::Fill) {
      {
        // This lock and the worker's own, taken inside clock(), do not clash: run() releases its
        // mutex before it calls a job.
        std::lock_guard lock(state->mutex);
        // Lifetime counts from the answer (the clock is this frame's time).
        state->expiresAt = core->worker.clock() + lifetime;
      }
      fire(done, ad, std::nullopt);
    } else if (outcome == LoadOutcome::Empty) {
      // Neither an advert nor an error, the rare case that callers of a load have to handle.
      fire(done, nullptr, std::nullopt);
    } else {
      fire(done, nullptr, errorFor(outcome));
    }
  });
}

// The unit id and the request are ignored; the format alone selects counters and scripted
// outcomes.
void LocalAds::loadInterstitial(const std::string&, const AdRequest&, LoadCallback<InterstitialAd> done) {
  loadFullScreen<InterstitialAd, LocalInterstitial>(AdFormat::Interstitial, std::move(done));
}

void LocalAds::loadRewardedInterstitial(const std::string&, const AdRequest&,
                                        LoadCallback<RewardedInterstitialAd> done) {
  loadFullScreen<RewardedInterstitialAd, LocalRewarded>(AdFormat::Rewarded, std::move(done));
}

void LocalAds::loadAppOpen(const std::string&, Orientation, const AdRequest&, LoadCallback<AppOpenAd> done) {
  loadFullScreen<AppOpenAd, LocalAppOpen>(AdFormat::AppOpen, std::move(done));
}

// Shows an advert or refuses it. The tests run from the most lasting reason to the passing one, so
// a destroyed advert is reported as destroyed even if another is on screen.
void LocalAds::present(const std::shared_ptr<FullScreenState>& state,
                       std::function<void(const Reward&)> earned) {
  std::optional<AdError> refused;
  {
    std::lock_guard lock(state->mutex);
    if (state->destroyed)
      refused = AdError{kErrorNotReady, "The advert was destroyed."};
    else if (state->shown)
      refused = AdError{kErrorAlreadyShown, "The advert was already shown."};
    else if (now() >= state->expiresAt)
      refused = AdError{kErrorNotReady, "The advert has expired."};
    else if (showing_)
      refused = AdError{kErrorNotReady, "Another advert is on screen."};
    else {
      // Set only when every test has passed: an advert refused because another is showing can be
      // tried again later.
      state->shown = true;
      state->earned = std::move(earned);
    }
  }
  if (refused) {
    // The refusal also arrives on the worker, never inside the show() call.
    core_->worker.post(0, [state, err = *refused] { fire(state->copyEvents().failedToShow, err); });
    return;
  }
  // Keeps the state alive while the advert is on screen, and blocks a second advert until
  // closeFullScreen clears it.
  showing_ = state;
  shownAt_ = now();
  provider().onScreen = formatName(state->format);
  FullScreenParts parts = buildFullScreen(
      overlayRoot(), state->creative, state->format == AdFormat::Rewarded, [this] { closeFullScreen(); },
      [this] { clickFullScreen(); });
  fullScreenView_.reset(parts.root);
  rewardLabel_.reset(parts.rewardLabel);
  // One job for all three, so their order is fixed. The value is in millionths: 1500 is 0.0015
  // USD.
  core_->worker.post(0, [state] {
    FullScreenEvents ev = state->copyEvents();
    fire(ev.opened);
    fire(ev.impression);
    fire(ev.paid, AdValue{1500, "USD"});
  });
  if (state->format == AdFormat::Rewarded) {
    // A negative setting counts as 0, which grants the reward in the next frame.
    double after = std::max(0.0f, setting(&LocalAdProvider::rewardAfter, 5.0f));
    core_->worker.post(after, [state] {
      std::function<void(const Reward&)> earnedNow;
      {
        std::lock_guard lock(state->mutex);
        // Closing early forfeits the reward: with rewardAfter at 5, an advert closed after 4 s is
        // marked closed when this job runs, and nothing is paid.
        if (state->closed || state->rewarded) return;
        state->rewarded = true;
        // Copied so that the callback runs with the mutex free.
        earnedNow = state->earned;
      }
      fire(earnedNow, Reward{"coins", 1});
    });
  }
}

// The one way an advert leaves the screen, used by the close button, the automatic close,
// destroy() and the settings component. With nothing showing it only clears what is already empty.
void LocalAds::closeFullScreen() {
  // Taken out first: the state is still needed below, after showing_ has been emptied.
  auto state = std::move(showing_);
  showing_.reset();
  if (auto* p = provider_.get()) p->onScreen.clear();
  if (auto* v = fullScreenView_.get()) engine_.destroy(v);
  fullScreenView_.reset();
  rewardLabel_.reset();
  if (!state) return;
  {
    std::lock_guard lock(state->mutex);
    // Marked at once, not in the job, so that a reward falling due in the next frame already sees
    // it.
    state->closed = true;
  }
  core_->worker.post(0, [state] { fire(state->copyEvents().closed); });
}

void LocalAds::clickFullScreen() {
  if (!showing_) return;
  // Only reports the click; the advert stays on screen until it is closed.
  core_->worker.post(0, [state = showing_] { fire(state->copyEvents().clicked); });
}

void LocalAds::clickBanner() {
  for (auto& b : banners_) {
    auto s = b.state.lock();
    // Only a standard banner that is really on screen counts. The first match takes the click, and
    // large rectangles are passed over.
    if (!s || !b.drawn || s->size != BannerSize::Standard) continue;
    core_->worker.post(0, [s] { fire(s->copyEvents().clicked); });
    return;
  }
}

std::optional<AdFormat> LocalAds::showingFormat() const {
  if (!showing_) return std::nullopt;
  return showing_->format;
}

// Goes by what the last update drew, so a banner that was shown but has not loaded is left out.
std::vector<std::string> LocalAds::visibleBanners() const {
  std::vector<std::string> out;
  for (auto& b : banners_)
    if (auto s = b.state.lock(); s && b.drawn) out.push_back(s->unit);
  return out;
}

// ---- consent ----

namespace {
// Where the answer is kept. Any other stored status than "obtained" asks again.
constexpr const char* kConsentStatusKey = "ConsentStatus";              // int, ConsentStatus
constexpr const char* kConsentPersonalisedKey = "ConsentPersonalised";  // int, 1 consented
}  // namespace

// Leaves both fields as they are unless a finished answer is stored. A missing second key reads as
// 0, which means no consent.
void LocalAds::readStoredConsent() {
  SettingsStore& store = engine_.prefs();
  if (store.getInt(kConsentStatusKey, 0) != static_cast<int>(ConsentStatus::Obtained)) return;
  consent_ = ConsentStatus::Obtained;
  personalised_ = store.getInt(kConsentPersonalisedKey, 0) == 1;
}

// While the status is Unknown or Required the answer is no, so requests made before the player has
// answered count as not personalised.
bool LocalAds::personalisedAds() const {
  return consent_ == ConsentStatus::NotRequired || (consent_ == ConsentStatus::Obtained && personalised_);
}

void LocalAds::requestInfoUpdate(const ConsentRequest& request,
                                 std::function<void(std::optional<FormError>)> done) {
  overlayRoot();
  bool eea = (settings() && settings()->inEEA) || Device::of(engine_).consentRegion();
  // The debug setting overrides both the settings component and the device, in either direction.
  if (request.debug && request.debug->geography == DebugGeography::EEA) eea = true;
  if (request.debug && request.debug->geography == DebugGeography::NotEEA) eea = false;
  // Network and region are sampled at the call, not when the answer arrives after the delay.
  bool reachable = Device::of(engine_).internetReachable();
  double delay = setting(&LocalAdProvider::consentDelay, 0.3f);
  core_->worker.post(delay, [this, eea, reachable, done, c = core_.get()] {
    // The worker serves only as the timer; the hop through the queue brings the state changes and
    // `done` to the main thread, in the frame in which the delay ran out.
    c->queue.post([this, eea, reachable, done] {
      // Without a network the status and the form's availability stay as they were.
      if (!reachable) {
        fire(done, FormError{kErrorNetwork, "Consent information could not be updated: no network."});
        return;
      }
      if (eea) {
        // An answer given in this run wins, then a stored one; only when both are missing must the
        // player be asked.
        if (consent_ != ConsentStatus::Obtained) readStoredConsent();
        if (consent_ != ConsentStatus::Obtained) consent_ = ConsentStatus::Required;
      } else {
        consent_ = ConsentStatus::NotRequired;
      }
      // Depends on the region alone, so the form can be loaded even after an answer; status()
      // tells whether it must be shown.
      formAvailable_ = eea;
      fire(done, std::nullopt);
    });
  });
}

void LocalAds::loadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
  double delay = setting(&LocalAdProvider::consentDelay, 0.3f);
  core_->worker.post(delay, [this, done, c = core_.get()] {
    c->queue.post([this, done] {
      // Tested when the delay is over, not at the call. An earlier requestInfoUpdate must have
      // succeeded in a consent region, or this reports an error.
      if (!formAvailable_) {
        fire(done, nullptr, FormError{kErrorInternal, "No consent form is available."});
        return;
      }
      fire(done, std::make_shared<LocalConsentForm>(*this, core_), std::nullopt);
    });
  });
}

void LocalAds::showConsentForm(std::function<void(std::optional<FormError>)> dismissed) {
  // Only the second caller gets the error; the form on screen and its waiting callback are not
  // touched.
  if (consentView_) {
    // Queued so that the answer does not arrive inside the show() call.
    core_->queue.post([dismissed] {
      fire(dismissed, FormError{kErrorInternal, "A consent form is already on screen."});
    });
    return;
  }
  consentDismissed_ = std::move(dismissed);
  consentView_.reset(buildConsentForm(
      overlayRoot(), [this] { answerConsent(true); }, [this] { answerConsent(false); }));
}

bool LocalAds::consentFormShown() const { return static_cast<bool>(consentView_); }

void LocalAds::answerConsent(bool consent) {
  // Ignores an answer when no form is up, such as a second press in the same frame or a call from
  // a script.
  if (!consentView_) return;
  engine_.destroy(consentView_.get());
  consentView_.reset();
  // Either answer is an answer: the form is not needed again, in this run
  // or the next. Both keys are written in this frame, so they commit together.
  consent_ = ConsentStatus::Obtained;
  personalised_ = consent;
  SettingsStore& store = engine_.prefs();
  store.setInt(kConsentStatusKey, static_cast<int>(ConsentStatus::Obtained));
  store.setInt(kConsentPersonalisedKey, consent ? 1 : 0);
  // Taken out before it is posted, so that a callback which opens another form can store its own.
  // A moved-from std::function has an unspecified value, hence the explicit nullptr.
  auto dismissed = std::move(consentDismissed_);
  consentDismissed_ = nullptr;
  core_->queue.post([dismissed] { fire(dismissed, std::nullopt); });
}

// ---- frame ----

void LocalAds::beginFrame() {
  // The settings object is there from the first frame, so that scenes and
  // scripts can set it before the first request.
  if (!provider_) overlayRoot();
  // The worker goes first and the queue after it, so what a due job hands over still runs in this
  // frame. The flag keeps a stuck callback from filling the log with a line per frame.
  if (!core_->worker.advanceTo(now()) && !warnedStall_) {
    warnedStall_ = true;
    log::error("advert provider: a callback on the advert thread did not return within 2 s");
  }
  // What was handed over so far; work that it queues waits for the next frame.
  core_->queue.drain();
}

void LocalAds::shadeBanner(GameObject& banner, bool dim) {
  // Found by name, so the string must match the one used to create it below.
  Transform* shade = banner.transform().find("Shade");
  if (!shade) {
    // A banner that has never been dimmed gets no shade object at all.
    if (!dim) return;
    GameObject& obj = engine_.createObject("Shade", &banner);
    obj.addComponent<RectTransform>().stretch();
    obj.addComponent<Image>().color = Color{0, 0, 0, 0.68f};
    shade = &obj.transform();
  }
  if (shade->gameObject().activeSelf() != dim) shade->gameObject().setActive(dim);
}

void LocalAds::update() {
  syncBanners();
  syncFullScreen();
}

// Compares the wanted state of the banners with what is on screen and makes up the difference:
// removes views, builds them on first need, switches them on or off, and reports impressions.
void LocalAds::syncBanners() {
  // Over a dialog that dims the screen the banner is dimmed too, and takes no clicks.
  const auto* events = engine_.service<EventSystem>();
  const bool dim = events && events->navigator().dimmed();
  for (auto it = banners_.begin(); it != banners_.end();) {
    auto s = it->state.lock();
    bool gone = !s;
    bool draw = false;
    Creative creative;
    int serial = -1;
    if (s) {
      // The fields are copied under the lock and the engine calls below work on the copies, so the
      // mutex is not held while objects are built.
      std::lock_guard lock(s->mutex);
      gone = s->destroyed;
      draw = s->visible && s->loaded && !s->destroyed;
      creative = s->creative;
      serial = s->creativeSerial;
    }
    if (gone) {
      if (auto* v = it->view.get()) engine_.destroy(v);
      // erase returns the next element, and `continue` skips the increment at the loop's end, so
      // no banner is missed.
      it = banners_.erase(it);
      continue;
    }
    // Built the first time the banner is drawn; afterwards hiding and showing only toggles the
    // object.
    if (draw && !it->view) {
      BannerParts parts = buildBanner(overlayRoot(), s->size, s->position, [this, weak = it->state] {
        // The button holds the banner weakly, so its own view does not keep a dropped banner
        // alive.
        if (auto b = weak.lock()) core_->worker.post(0, [b] { fire(b->copyEvents().clicked); });
      });
      it->view.reset(parts.root);
      it->title.reset(parts.title);
      it->line.reset(parts.line);
    }
    if (auto* v = it->view.get()) {
      if (v->activeSelf() != draw) v->setActive(draw);
      shadeBanner(*v, dim);
      if (serial != it->shownCreative) {
        if (auto* t = it->title.get()) t->setText(creative.title);
        if (auto* l = it->line.get()) l->setText(creative.line);
      }
    }
    // An impression for every creative that comes on screen.
    bool fresh = draw && (!it->drawn || serial != it->shownCreative);
    // `fresh` has to be worked out before these two are overwritten. A first creative with serial
    // 1 differs from -1 and counts once; in the next frame 1 equals 1 and nothing is sent. A
    // refresh to 2, or hiding and showing again, counts anew.
    if (draw) it->shownCreative = serial;
    it->drawn = draw;
    if (fresh) {
      core_->worker.post(0, [s] {
        BannerEvents ev = s->copyEvents();
        fire(ev.impression);
        // In millionths, so 200 is 0.0002 USD per impression.
        fire(ev.paid, AdValue{200, "USD"});
      });
    }
    ++it;
  }
}

void LocalAds::syncFullScreen() {
  if (!showing_) return;
  if (!fullScreenView_) {  // the overlay was destroyed from outside: that closes the advert
    closeFullScreen();
    return;
  }
  double onScreen = now() - shownAt_;
  float autoClose = setting(&LocalAdProvider::autoClose, 0.0f);
  if (showing_->format == AdFormat::Rewarded) {
    if (auto* label = rewardLabel_.get()) {
      bool paid;
      {
        std::lock_guard lock(showing_->mutex);
        // The worker sets this flag, so it is read under the lock.
        paid = showing_->rewarded;
      }
      double left = setting(&LocalAdProvider::rewardAfter, 5.0f) - onScreen;
      // Rounded up and held at 0: with 5 s to wait and 3.2 s gone, 1.8 is left and the label says
      // 2.
      label->setText(paid ? std::string("Reward earned - close the advert")
                          : fmt::format("Reward in {} s", static_cast<int>(std::ceil(std::max(0.0, left)))));
    }
  }
  // Comes last because it empties showing_. Zero turns it off, and a time shorter than rewardAfter
  // closes a rewarded advert before its reward.
  if (autoClose > 0 && onScreen >= autoClose) closeFullScreen();
}

// ---------------------------------------------------------------------------
// The settings component

AT_REGISTER(LocalAdProvider)

void LocalAdProvider::describe(Type<LocalAdProvider>& t) {
  // The strings are the names scripts and scenes go by. The four counters per format are
  // overwritten from LocalAds' own counts at the next request, so setting them by hand does not
  // last.
  t.field("loadDelay", &LocalAdProvider::loadDelay)
      .field("fillRate", &LocalAdProvider::fillRate)
      .field("failureRate", &LocalAdProvider::failureRate)
      .field("bannerRefresh", &LocalAdProvider::bannerRefresh)
      .field("rewardAfter", &LocalAdProvider::rewardAfter)
      .field("autoClose", &LocalAdProvider::autoClose)
      .field("adLifetime", &LocalAdProvider::adLifetime)
      .field("initDelay", &LocalAdProvider::initDelay)
      .field("consentDelay", &LocalAdProvider::consentDelay)
      .field("inEEA", &LocalAdProvider::inEEA)
      .field("bannerRequests", &LocalAdProvider::bannerRequests)
      .field("interstitialRequests", &LocalAdProvider::interstitialRequests)
      .field("rewardedRequests", &LocalAdProvider::rewardedRequests)
      .field("appOpenRequests", &LocalAdProvider::appOpenRequests)
      .field("personalisedRequests", &LocalAdProvider::personalisedRequests)
      .field("nonPersonalisedRequests", &LocalAdProvider::nonPersonalisedRequests)
      .field("onScreen", &LocalAdProvider::onScreen)
      .op("closeAdvert", &LocalAdProvider::closeAdvert)
      .op("clickAdvert", &LocalAdProvider::clickAdvert)
      .op("showing", &LocalAdProvider::showing)
      .op("consentFormShown", &LocalAdProvider::consentFormShown)
      .op("answerConsent", &LocalAdProvider::answerConsent)
      .op("personalisedAds", &LocalAdProvider::personalisedAds)
      .op("failNext", &LocalAdProvider::failNext)
      .op("noFillNext", &LocalAdProvider::noFillNext)
      .op("emptyNext", &LocalAdProvider::emptyNext)
      .op("requests", &LocalAdProvider::requests);
}

namespace {
// Null when the service is not installed; the operations below then do nothing or return an empty
// answer.
LocalAds* localAds() { return LocalAds::find(engine()); }

void queue(const std::string& format, LoadOutcome o) {
  auto f = parseFormat(format);
  // A misspelt format is logged and dropped, so it does not turn into an outcome for some other
  // format.
  if (!f) {
    log::error("LocalAdProvider: unknown advert format \"{}\" (Banner, Interstitial, Rewarded, AppOpen)",
               format);
    return;
  }
  if (auto* l = localAds()) l->queueOutcome(*f, o);
}
}  // namespace

void LocalAdProvider::closeAdvert() {
  if (auto* l = localAds()) l->closeFullScreen();
}

void LocalAdProvider::clickAdvert() {
  auto* l = localAds();
  if (!l) return;
  // A full-screen advert covers the banners, so it takes the click first.
  if (l->showingFormat())
    l->clickFullScreen();
  else
    l->clickBanner();
}

std::string LocalAdProvider::showing() const {
  auto* l = localAds();
  auto f = l ? l->showingFormat() : std::nullopt;
  return f ? formatName(*f) : "";
}

bool LocalAdProvider::consentFormShown() const {
  auto* l = localAds();
  return l && l->consentFormShown();
}

bool LocalAdProvider::personalisedAds() const {
  auto* l = localAds();
  return l && l->personalisedAds();
}

void LocalAdProvider::answerConsent(bool consent) {
  if (auto* l = localAds()) l->answerConsent(consent);
}

// Scripts one outcome per call: calling it twice for a format makes its next two requests fail.
void LocalAdProvider::failNext(const std::string& format) { queue(format, LoadOutcome::Fail); }
void LocalAdProvider::noFillNext(const std::string& format) { queue(format, LoadOutcome::NoFill); }
void LocalAdProvider::emptyNext(const std::string& format) { queue(format, LoadOutcome::Empty); }

int LocalAdProvider::requests(const std::string& format) const {
  auto f = parseFormat(format);
  auto* l = localAds();
  // An unknown name or a missing service counts as 0 and is not logged.
  return f && l ? l->requests(*f) : 0;
}

void LocalAdProvider::onDestroy() {
  // The engine may already be gone when the component is destroyed, so both lookups can come back
  // null.
  if (auto* e = Engine::currentOrNull())
    if (auto* l = LocalAds::find(*e)) l->providerGone(this);
}

}  // namespace at::ads

// The returned reference can be dropped here, because the engine's service entries own the object.
AT_PLUGIN(ads, 70, [](at::Engine& e) { at::ads::LocalAds::of(e); })
