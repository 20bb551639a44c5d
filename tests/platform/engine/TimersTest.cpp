// Named calls, timed sequences and the time scale.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "platform/log/Log.h"

using namespace enginetest;

namespace {

// Runs named calls and coroutine sequences against a clock that moves only when the test calls
// frame(). Each test gets a fresh engine with one Counter, whose count shows how often something
// ran. Calls and sequences are started from the component and carried out by the engine's frames,
// so a test starts them, steps an exact number of frames and compares the count. With sixty frames
// to the second, 30 frames make 0.5 s. The time scale changes game time only, and real time goes
// on.
class Timers : public ::testing::Test {
 protected:
  Timers() : counter(engine.createObject("C").addComponent<Counter>()) {}
  // The engine must be declared before the counter: members are initialised in this order, and the
  // counter is created inside the engine.
  at::Engine engine;
  Counter& counter;
};

TEST_F(Timers, NamedCallFiresOnGameTime) {
  counter.invoke("Bump", 0.5);
  // 29 frames give 29/60 = 0.483 s, just short of the delay; the next one reaches 0.5 s.
  frames(engine, 29);
  EXPECT_EQ(counter.count, 0);
  engine.frame(kFrame);
  EXPECT_EQ(counter.count, 1);
  frames(engine, 60);
  EXPECT_EQ(counter.count, 1);
}

TEST_F(Timers, DelayZeroRunsAtTheNextTimerPassNotSynchronously) {
  counter.invoke("Bump", 0);
  EXPECT_EQ(counter.count, 0);
  engine.frame(kFrame);
  EXPECT_EQ(counter.count, 1);
  // A call that re-arms itself with delay 0 runs once per frame, not forever.
  counter.invoke("Rearm", 0);
  engine.frame(kFrame);
  EXPECT_EQ(counter.count, 2);
  engine.frame(kFrame);
  EXPECT_EQ(counter.count, 3);
}

TEST_F(Timers, RepeatingCallsAndCancel) {
  counter.invokeRepeating("Bump", 0, 1);
  engine.frame(kFrame);
  EXPECT_EQ(counter.count, 1);
  frames(engine, 120);  // t = 121/60
  // One call went out in the first frame and one for each full second since: 121/60 = 2.017 s
  // gives three.
  EXPECT_EQ(counter.count, 3);
  EXPECT_TRUE(counter.isInvoking("Bump"));
  counter.cancelInvoke("Bump");
  EXPECT_FALSE(counter.isInvoking("Bump"));
  frames(engine, 120);
  EXPECT_EQ(counter.count, 3);
}

TEST_F(Timers, CancelAllAndUnknownOperation) {
  counter.invoke("Bump", 1);
  counter.invoke("Add", 1);
  counter.cancelInvoke();
  EXPECT_FALSE(counter.isInvoking());
  at::LogCapture log;
  at::log::setEcho(false);
  counter.invoke("NoSuchThing", 1);
  at::log::setEcho(true);
  // The unknown name is reported by invoke() itself, before any frame has run and not when the
  // call would be due.
  EXPECT_TRUE(log.containsError("NoSuchThing"));
  // 90 frames are 1.5 s, well past the due time of everything asked for above.
  frames(engine, 90);
  EXPECT_EQ(counter.count, 0);
}

TEST_F(Timers, NamedCallsRunWhileInactiveAndEndWhenDestroyed) {
  counter.invokeRepeating("Bump", 0.1, 0.1);
  counter.gameObject().setActive(false);
  // 7 frames are 0.117 s, so the call due at 0.1 s has run and the one at 0.2 s has not.
  frames(engine, 7);
  EXPECT_EQ(counter.count, 1);
  engine.destroy(&counter.gameObject());
  // The counter reference is dead by now, so its count must not be read after this point.
  frames(engine, 60);  // nothing left to call, nothing crashes
  SUCCEED();
}

TEST_F(Timers, TimeScaleZeroFreezesFixedStepsCallsAndGameWaitsButNotRealWaits) {
  auto& rec = engine.createObject("R").addComponent<Recorder>();
  counter.invoke("Bump", 0.5);
  counter.startSequence(counter.Steps(), "Steps");
  EXPECT_EQ(counter.count, 1);  // ran synchronously up to its first wait
  // One frame before the freeze gives game time a value other than zero, so the check below can
  // tell standing still from being reset.
  engine.frame(kFrame);
  int fixedBefore = rec.fixedTicks;
  engine.setTimeScale(0);
  frames(engine, 120);
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(rec.fixedTicks, fixedBefore);
  EXPECT_NEAR(engine.time().time, kFrame, 1e-9);
  engine.setTimeScale(1);
  frames(engine, 60);  // the call (at 0.5 s) and the 1 s game wait are reached
  // 1 from the start, 1 from the named call and 1 from the sequence after its game wait.
  EXPECT_EQ(counter.count, 3);
  // The real-time wait runs at time scale 0.
  engine.setTimeScale(0);
  frames(engine, 61);
  EXPECT_EQ(counter.count, 4);
}

TEST_F(Timers, FixedStepsFollowScaledTime) {
  auto& rec = engine.createObject("R").addComponent<Recorder>();
  engine.frame(kFrame);
  int before = rec.fixedTicks;
  frames(engine, 60);  // one second: 50 steps of 0.02 s
  // A frame is shorter than a fixed step, so some frames run no step at all; only the sum over the
  // second is exact.
  EXPECT_EQ(rec.fixedTicks - before, 50);
  engine.setTimeScale(0.5);
  frames(engine, 60);
  // At half speed 60 frames make 0.5 s of game time, which adds 25 steps to the 50.
  EXPECT_EQ(rec.fixedTicks - before, 75);
}

TEST_F(Timers, LongFramesAreClamped) {
  // One huge frame moves game time by the maximum only, while real time takes the full 5 s.
  engine.frame(5.0);
  EXPECT_NEAR(engine.time().time, engine.time().maximumDeltaTime, 1e-9);
  EXPECT_NEAR(engine.time().realtime, 5.0, 1e-9);
}

TEST_F(Timers, SequenceEndsWhenItsObjectIsDeactivatedButNotWhenDisabled) {
  counter.startSequence(counter.Steps(), "Steps");
  counter.setEnabled(false);
  frames(engine, 61);
  EXPECT_EQ(counter.count, 2);  // still running
  counter.gameObject().setActive(false);
  counter.gameObject().setActive(true);
  // 120 frames are more than the second wait needs, so a sequence that had survived would have
  // raised the count.
  frames(engine, 120);
  EXPECT_EQ(counter.count, 2);  // stopped for good
  EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(Timers, SequenceWaitsFramesEndOfFrameAndNestedSequences) {
  std::vector<std::string> seen;
  struct Host : at::Component {
    std::vector<std::string>* seen = nullptr;
    at::Task inner() {
      seen->push_back("inner");
      co_await at::NextFrame();
      seen->push_back("inner done");
    }
    at::Task outer() {
      seen->push_back("start");
      co_await at::NextFrame();
      seen->push_back("frame " + std::to_string(at::Time::frameCount()));
      co_await inner();
      co_await at::EndOfFrame();
      seen->push_back("end of frame " + std::to_string(at::Time::frameCount()));
      // The list never gets that long, so the sequence is still waiting when stopAllSequences() is
      // called.
      co_await at::WaitUntil([this] { return seen->size() > 100; });
    }
  };
  auto& host = engine.createObject("H").addComponent<Host>();
  // This must be set before the sequence starts, since startSequence() runs the body at once up to
  // its first wait.
  host.seen = &seen;
  host.startSequence(host.outer(), "outer");
  EXPECT_EQ(seen, (std::vector<std::string>{"start"}));
  frames(engine, 3);
  // Frame 1 resumes outer, which runs inner up to its wait. Frame 2 ends inner, and outer goes on
  // in the same frame to its end.
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "frame 1", "inner", "inner done", "end of frame 2"}));
  host.stopAllSequences();
  EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(Timers, SequenceStartedOnAnInactiveObjectIsRefused) {
  counter.gameObject().setActive(false);
  at::LogCapture log;
  at::log::setEcho(false);
  // Calling Steps() only creates the task. The refusal returns 0 and the body never runs, so the
  // count stays 0.
  EXPECT_EQ(counter.startSequence(counter.Steps(), "Steps"), 0u);
  at::log::setEcho(true);
  EXPECT_TRUE(log.containsError("inactive"));
  EXPECT_EQ(counter.count, 0);
}

TEST_F(Timers, ExceptionInASequenceIsLogged) {
  struct Bad : at::Component {
    at::Task run() {
      co_await at::NextFrame();
      throw std::runtime_error("sequence broke");
    }
  };
  auto& b = engine.createObject("B").addComponent<Bad>();
  b.startSequence(b.run(), "run");
  at::LogCapture log;
  at::log::setEcho(false);
  frames(engine, 2);
  at::log::setEcho(true);
  EXPECT_TRUE(log.containsError("sequence broke"));
  // A sequence that throws is ended as well as logged, and frame() itself does not throw.
  EXPECT_EQ(engine.runningSequences(), 0u);
}

TEST_F(Timers, MessagesReachEveryComponentWithTheOperation) {
  auto& go = counter.gameObject();
  auto& second = go.addComponent<LoudCounter>();
  go.addComponent<Recorder>();
  engine.sendMessage(go, "Bump");
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(second.count, 1);  // inherited operation
  engine.sendMessage(go, "Add", at::Value(2.5));
  EXPECT_FLOAT_EQ(counter.amount, 2.5f);
}

}  // namespace
