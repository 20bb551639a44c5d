/*
 * Supplies components that leave evidence of what the engine did to them: Recorder writes its
 * hooks to the journal, while Counter and LoudCounter change fields that tests read back. The
 * journal is shared by all recorders, so tests clear it before they compare its contents.
 */
#pragma once
// Small component types and helpers shared by the engine tests.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/reflect/Reflect.h"
#include "support/Frames.h"
#include "support/TempContent.h"

namespace enginetest {

// Every hook appends "<name>.<hook>" to one shared journal.
inline std::vector<std::string>& journal() {
  // Built on first use and never emptied here; entries stay until a test clears them.
  static std::vector<std::string> j;
  return j;
}

class Recorder : public at::Component {
  AT_COMPONENT(Recorder, at::Component)
 public:
  static void describe(at::Type<Recorder>& t);
  std::string label = "r";
  int ticks = 0;
  int fixedTicks = 0;
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override {
    // Only the first update is journaled, which keeps expected lists short. A tick() before it
    // also raises ticks and so suppresses the entry.
    if (ticks++ == 0) note("update");
  }
  void fixedUpdate() override { ++fixedTicks; }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void tick() { ++ticks; }
  void note(const std::string& hook) { journal().push_back(label + "." + hook); }
};

// Counts named calls and sequence steps.
class Counter : public at::Component {
  AT_COMPONENT(Counter, at::Component)
 public:
  static void describe(at::Type<Counter>& t);
  int count = 0;
  float amount = 0;
  std::string text;
  at::Ref<at::GameObject> other;
  at::Ref<Counter> peer;
  std::vector<int> numbers;
  void Bump() { ++count; }
  void Add(float a) { amount += a; }
  void Say(std::string s) { text = std::move(s); }
  bool IsBig() const { return count > 3; }
  void Fail() { throw std::runtime_error("boom"); }
  void Rearm() {
    ++count;
    // Asks for itself again by its registered name, so count shows how often it has run.
    invoke("Rearm", 0);
  }
  // The count tells how far the sequence got: 1 before the first wait, 2 between the waits, 3 at
  // the end.
  at::Task Steps() {
    ++count;
    co_await at::WaitSeconds(1);
    ++count;
    co_await at::WaitRealtime(1);
    ++count;
  }
};

// A component whose type derives from another registered one.
class LoudCounter : public Counter {
  AT_COMPONENT(LoudCounter, Counter)
 public:
  static void describe(at::Type<LoudCounter>& t);
  int volume = 11;
};

using testsupport::frames;
using testsupport::kFrame;

using TempContent = testsupport::TempContent;

}  // namespace enginetest
