// The consent manager over the local consent service: the form appears only
// where consent is needed, answering it keeps a fresh form and is remembered
// for the next start, the answer decides the adverts, errors are logged.
#include <optional>

#include "AdsFixture.h"
#include "ads/ConsentManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

using namespace adstest;
using at::ads::ConsentStatus;

namespace {

class ConsentTest : public AdsTest {
 protected:
  at::ConsentManager& addConsent(bool testBool) {
    auto& c = engine.createObject("Consent").addComponent<at::ConsentManager>();
    c.TestBool = testBool;
    return c;
  }
};

TEST_F(ConsentTest, FormIsShownOnlyWhereConsentIsNeeded) {
  struct Case {
    const char* what;
    bool inEEA;
    bool testBool;
    bool form;
  };
  for (Case c : {Case{"outside", false, false, false}, Case{"inside", true, false, true},
                 Case{"debug region", false, true, true}}) {
    SCOPED_TRACE(c.what);
    at::Engine fresh;
    at::installPlugin(fresh, "misc");
    at::installPlugin(fresh, "ads");
    auto& local = at::ads::LocalAds::of(fresh);
    local.provider().inEEA = c.inEEA;
    auto& m = fresh.createObject("Consent").addComponent<at::ConsentManager>();
    m.TestBool = c.testBool;
    for (int i = 0; i < 90; ++i) fresh.frame(kFrame);
    EXPECT_EQ(local.consentFormShown(), c.form);
    EXPECT_EQ(local.status(), c.form ? ConsentStatus::Required : ConsentStatus::NotRequired);
    EXPECT_EQ(m.hasConsentForm(), c.form);
  }
}

TEST_F(ConsentTest, AnsweringTheFormKeepsAFreshOneAndAsksNoMore) {
  auto& m = addConsent(true);
  ASSERT_TRUE(until([&] { return ads->consentFormShown(); }));
  auto* consent = engine.findObject("/LocalAds/ConsentForm/Panel/Consent");
  ASSERT_NE(consent, nullptr);
  auto first = m._consentForm;
  EXPECT_FALSE(ads->personalisedAds());  // not before the answer
  consent->getComponent<at::Button>()->click();
  EXPECT_FALSE(ads->consentFormShown());
  EXPECT_EQ(ads->status(), ConsentStatus::Obtained);
  EXPECT_TRUE(ads->personalisedAds());
  EXPECT_EQ(prefs().getInt("ConsentStatus", 0), 3);
  EXPECT_EQ(prefs().getInt("ConsentPersonalised", -1), 1);
  ASSERT_TRUE(until([&] { return m._consentForm != first; }));  // a fresh form is loaded
  seconds(2);
  EXPECT_FALSE(ads->consentFormShown());  // and not shown: consent is no longer required
}

TEST_F(ConsentTest, DeclineIsAnAnswerToo) {
  addConsent(true);
  ASSERT_TRUE(until([&] { return ads->consentFormShown(); }));
  engine.findObject("/LocalAds/ConsentForm/Panel/DoNotConsent")->getComponent<at::Button>()->click();
  EXPECT_FALSE(ads->consentFormShown());
  EXPECT_NE(ads->status(), ConsentStatus::Required);
  EXPECT_FALSE(ads->personalisedAds());
  EXPECT_EQ(prefs().getInt("ConsentStatus", 0), 3);
  EXPECT_EQ(prefs().getInt("ConsentPersonalised", -1), 0);
  // Adverts asked for from now on go out without personalisation.
  startedManager();
  EXPECT_GT(provider().nonPersonalisedRequests, 0);
  const int before = provider().personalisedRequests;
  seconds(2);
  EXPECT_EQ(provider().personalisedRequests, before);
}

// The next start reads what an earlier one stored: an answer is not asked
// again and decides the adverts; no answer, or a damaged one, asks again.
TEST_F(ConsentTest, TheStoredAnswerDecidesTheNextStart) {
  struct Case {
    const char* what;
    std::optional<int> status, personalised;
    bool form;
    bool personalisedAds;
  };
  for (const Case& c :
       {Case{"consented", 3, 1, false, true}, Case{"declined", 3, 0, false, false},
        Case{"nothing stored", std::nullopt, std::nullopt, true, false},
        Case{"damaged status", 7, 1, true, false}, Case{"damaged choice", 3, 12, false, false}}) {
    SCOPED_TRACE(c.what);
    at::Engine fresh;
    fresh.setPrefs(at::makeMemoryStore());
    if (c.status) fresh.prefs().setInt("ConsentStatus", *c.status);
    if (c.personalised) fresh.prefs().setInt("ConsentPersonalised", *c.personalised);
    at::installPlugin(fresh, "misc");
    at::installPlugin(fresh, "ads");
    at::Device::of(fresh).setConsentRegion(true);
    auto& local = at::ads::LocalAds::of(fresh);
    fresh.createObject("Consent").addComponent<at::ConsentManager>();
    testsupport::seconds(fresh, 1.5);
    EXPECT_EQ(local.consentFormShown(), c.form);
    EXPECT_EQ(local.personalisedAds(), c.personalisedAds);
  }
}

// The form answers the keyboard too: N declines (Y consents).
TEST_F(ConsentTest, TheFormIsAnsweredByItsKeys) {
  addConsent(true);
  ASSERT_TRUE(until([&] { return ads->consentFormShown(); }));
  at::Input& in = at::Input::of(engine);
  in.setKey("n", true);
  seconds(0.05);
  in.setKey("n", false);
  seconds(0.05);
  EXPECT_FALSE(ads->consentFormShown());
  EXPECT_NE(ads->status(), ConsentStatus::Required);
}

TEST_F(ConsentTest, UpdateErrorIsLoggedAndStops) {
  at::Device::of(engine).setInternetReachable(false);
  at::LogCapture log;
  auto& m = addConsent(true);
  seconds(2);
  EXPECT_TRUE(log.containsError("Consent information could not be updated"));
  EXPECT_FALSE(m.hasConsentForm());
  EXPECT_FALSE(ads->consentFormShown());
}

TEST_F(ConsentTest, ManagerGoneBeforeTheAnswerIsHarmless) {
  auto& m = addConsent(true);
  frames(2);  // the request is out
  engine.destroy(&m.gameObject());
  seconds(2);
  EXPECT_FALSE(ads->consentFormShown());
}

}  // namespace
