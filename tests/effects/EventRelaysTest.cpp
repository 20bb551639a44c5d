// The event relays: a call that fires a scene event, and the event some time
// after an object is hidden.
#include <gtest/gtest.h>

#include "effects/EventRelays.h"
#include "support/EngineTest.h"

namespace {

// Counts how often each relay's listeners run. The caller must fire once per call and at no other
// time, while the disable relay must fire once, on game time, although its own object is hidden by
// then.
class EventRelays : public at::test::EngineTest {};

TEST_F(EventRelays, CustomEventCallerFiresOnEveryCall) {
  auto& caller = engine.createObject("Caller").addComponent<at::CustomEventCaller>();
  int fired = 0;
  caller.eventToCAll.addListener([&] { ++fired; });
  // Setting the blur must not fire the event as a side effect.
  caller.setIntensityOfBlur(0.7f);
  EXPECT_EQ(fired, 0);
  caller.callTheEvent();
  caller.callTheEvent();
  EXPECT_EQ(fired, 2);
}

TEST_F(EventRelays, OnDisableEventFiresTheDelayAfterHidingWhileHidden) {
  auto& panel = engine.createObject("Panel");
  auto& relay = panel.addComponent<at::OnDisableEvent>();
  relay.TimeDelayToExecute = 0.5f;
  std::vector<double> fired;
  relay.TaskToPerform.addListener([&] { fired.push_back(engine.time().time); });
  frames(3);
  EXPECT_TRUE(fired.empty());
  const double hiddenAt = engine.time().time;
  panel.setActive(false);
  // The two waits bracket the 0.5 s delay: nothing at 0.4 s, exactly one event by 0.6 s.
  seconds(0.4);
  EXPECT_TRUE(fired.empty());
  seconds(0.2);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0], hiddenAt + 0.5, testsupport::kFrame + 1e-9);
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
