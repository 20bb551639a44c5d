#pragma once
// An engine with the local advert provider, stepped in 1/60 s frames, and a
// store that remembers which thread wrote each key.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "ads/AdsCallerManager.h"
#include "platform/ads/LocalAds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "support/Frames.h"

namespace adstest {

using testsupport::kFrame;

// A memory store that notes the thread of every write.
class ThreadNotingStore : public at::SettingsStore {
 public:
  int getInt(const std::string& k, int d) const override { return inner_->getInt(k, d); }
  float getFloat(const std::string& k, float d) const override { return inner_->getFloat(k, d); }
  std::string getString(const std::string& k, const std::string& d) const override {
    return inner_->getString(k, d);
  }
  void setInt(const std::string& k, int v) override {
    note();
    inner_->setInt(k, v);
  }
  void setFloat(const std::string& k, float v) override {
    note();
    inner_->setFloat(k, v);
  }
  void setString(const std::string& k, const std::string& v) override {
    note();
    inner_->setString(k, v);
  }
  bool hasKey(const std::string& k) const override { return inner_->hasKey(k); }
  std::vector<at::StoredSetting> entries() const override { return inner_->entries(); }
  void clear() override { inner_->clear(); }
  std::set<std::thread::id> writers() const {
    std::lock_guard lock(mutex_);
    return writers_;
  }

 private:
  void note() {
    std::lock_guard lock(mutex_);
    writers_.insert(std::this_thread::get_id());
  }
  std::unique_ptr<at::SettingsStore> inner_ = at::makeMemoryStore();
  mutable std::mutex mutex_;
  std::set<std::thread::id> writers_;
};

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    at::log::setEcho(false);
    auto s = std::make_unique<ThreadNotingStore>();
    store = s.get();
    engine.setPrefs(std::move(s));
    at::installPlugin(engine, "misc");
    at::installPlugin(engine, "ads");
    ads = &at::ads::LocalAds::of(engine);
  }
  ~AdsTest() override { at::log::setEcho(true); }

  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }
  // Frames until `done` holds; false after `limit` seconds of frames.
  bool until(const std::function<bool()>& done, double limit = 10) {
    return testsupport::runUntil(engine, done, limit);
  }
  at::SettingsStore& prefs() { return engine.prefs(); }
  at::ads::LocalAdProvider& provider() { return ads->provider(); }
  int requests(at::ads::AdFormat f) const { return ads->requests(f); }

  // A manager on its own object; its start step runs at the next frame.
  at::AdsCallerManager& addManager(const std::string& name = "Ads") {
    return engine.createObject(name).addComponent<at::AdsCallerManager>();
  }
  // A manager that has started and answered its start-up requests.
  at::AdsCallerManager& startedManager() {
    auto& m = addManager();
    EXPECT_TRUE(until([&] { return m.interstitialAd && m.rewardedInterstitialAd && m.appOpenAd; }));
    return m;
  }

  at::Engine engine;
  ThreadNotingStore* store = nullptr;
  at::ads::LocalAds* ads = nullptr;
};

}  // namespace adstest
