/*
 * Gives the scenario tests components whose effects show up in plain fields. The describe methods
 * publish fields and operations under string names, and TestCounter schedules its own Bump through
 * the same name. Its other operations pass straight to the engine: loading a scene, destroying an
 * object, waiting in a task. The remaining components hold values or count what the engine reports
 * to them, such as keys, pointer presses and trigger contacts.
 */
#include "testkit/TestKit.h"

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/store/SettingsStore.h"

namespace at::testkit {

void TestInfo::describe(Type<TestInfo>& t) {
  t.name("TestInfo")
      .field("title", &TestInfo::title)
      .field("level", &TestInfo::level)
      .field("spot", &TestInfo::spot);
}

AT_REGISTER(TestCounter)

void TestCounter::describe(Type<TestCounter>& t) {
  // "Bump" must stay spelled as it is here, because start, BumpAfter, StartTicking and StopTicking
  // refer to it by that string.
  t.field("count", &TestCounter::count)
      .field("amount", &TestCounter::amount)
      .field("label", &TestCounter::label)
      .field("autoTick", &TestCounter::autoTick)
      .field("tickDelay", &TestCounter::tickDelay)
      .field("tickInterval", &TestCounter::tickInterval)
      .field("keepAcrossLoads", &TestCounter::keepAcrossLoads)
      .field("prefsKey", &TestCounter::prefsKey)
      .field("steps", &TestCounter::steps)
      .field("mode", &TestCounter::mode)
      .field("other", &TestCounter::other)
      .field("peer", &TestCounter::peer)
      .field("numbers", &TestCounter::numbers)
      .field("friends", &TestCounter::friends)
      .field("info", &TestCounter::info)
      .field("infos", &TestCounter::infos)
      .op("Bump", &TestCounter::Bump)
      .op("Add", &TestCounter::Add)
      .op("Say", &TestCounter::Say)
      .op("BumpAfter", &TestCounter::BumpAfter)
      .op("StartTicking", &TestCounter::StartTicking)
      .op("StopTicking", &TestCounter::StopTicking)
      .op("IsBig", &TestCounter::IsBig)
      .op("Twice", &TestCounter::Twice)
      .op("Point", &TestCounter::Point)
      .op("Follow", &TestCounter::Follow)
      .op("BumpPeer", &TestCounter::BumpPeer)
      .op("Fail", &TestCounter::Fail)
      .op("Note", &TestCounter::Note)
      .op("LoadScene", &TestCounter::LoadScene)
      .op("DestroySelf", &TestCounter::DestroySelf)
      .op("Walk", &TestCounter::Walk);
}

void TestCounter::awake() {
  if (keepAcrossLoads) engine().dontDestroyOnLoad(gameObject());
}

void TestCounter::start() {
  if (autoTick) {
    // With the default delay of 1 and interval of 0 this gives a single Bump after one second; a
    // negative interval also takes the single call.
    if (tickInterval > 0)
      invokeRepeating("Bump", tickDelay, tickInterval);
    else
      invoke("Bump", tickDelay);
  }
  // An empty key switches the start count off, so the store is left untouched.
  if (!prefsKey.empty()) {
    auto& prefs = engine().prefs();
    addToInt(prefs, prefsKey, 1);
  }
}

// Throws on purpose, to let a test see how an exception leaving an operation is handled.
void TestCounter::Fail() { throw std::runtime_error("TestCounter failed on purpose"); }

void TestCounter::Note(std::string text) { log::info("note from {}: {}", name(), text); }

void TestCounter::LoadScene(int index) { engine().loadScene(index); }

// Removes the whole object, and with it the components beside this one.
void TestCounter::DestroySelf() { engine().destroy(&gameObject()); }

Task TestCounter::Walk() {
  ++steps;
  co_await WaitSeconds(1);
  ++steps;
  co_await WaitRealtime(1);
  ++steps;
}

AT_REGISTER(TestLabel)

void TestLabel::describe(Type<TestLabel>& t) { t.field("text", &TestLabel::text); }

AT_REGISTER(TestGauge)

void TestGauge::describe(Type<TestGauge>& t) {
  t.property("fillAmount", &TestGauge::fillAmount, &TestGauge::setFillAmount).op("Drain", &TestGauge::Drain);
}

AT_REGISTER(TestKeys)

void TestKeys::describe(Type<TestKeys>& t) {
  t.field("escapes", &TestKeys::escapes)
      .field("spaceFrames", &TestKeys::spaceFrames)
      .field("taps", &TestKeys::taps);
}

void TestKeys::update() {
  Input& in = Input::of(engine());
  if (in.isKeyDown("escape")) ++escapes;
  if (in.isKey("space")) ++spaceFrames;
  if (in.pointerWentDown()) ++taps;
}

AT_REGISTER(TestBody)

void TestBody::describe(Type<TestBody>& t) {
  t.field("velocity", &TestBody::velocity).field("angularVelocity", &TestBody::angularVelocity);
}

AT_REGISTER(TestTrigger)

void TestTrigger::describe(Type<TestTrigger>& t) {
  t.field("enters", &TestTrigger::enters)
      .field("exits", &TestTrigger::exits)
      .field("last", &TestTrigger::last);
}

void TestTrigger::onTriggerEnter(Collider& other) {
  ++enters;
  // Replaced on every enter and left alone on exit, so it still names the last arrival after that
  // object has gone.
  last.reset(&other.gameObject());
}

void TestTrigger::onTriggerExit(Collider&) { ++exits; }

}  // namespace at::testkit
