#pragma once
// Component types for the engine's scenario tests. Each does one plain thing
// a test can watch from a script: count named calls, hold values of every
// field kind, carry a label or a fill amount, count launches in the store.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at::testkit {

AT_ENUM_CLASS(TestMode, Idle, Running, Done)

struct TestInfo {
  std::string title;
  int level = 0;
  Vec3 spot{0.0f};
  static void describe(Type<TestInfo>& t);
};

// Counts calls of Bump. With autoTick it schedules Bump by name at start:
// once after tickDelay seconds, or repeating every tickInterval seconds when
// that is positive. With prefsKey set it counts its starts in the store.
class TestCounter : public Component {
  AT_COMPONENT(TestCounter, Component)
 public:
  static void describe(Type<TestCounter>& t);

  int count = 0;
  float amount = 0;
  std::string label;
  bool autoTick = false;
  float tickDelay = 1;
  float tickInterval = 0;
  bool keepAcrossLoads = false;
  std::string prefsKey;
  int steps = 0;
  TestMode mode = TestMode::Idle;
  Ref<GameObject> other;
  Ref<TestCounter> peer;
  std::vector<int> numbers;
  std::vector<Ref<GameObject>> friends;
  TestInfo info;
  std::vector<TestInfo> infos;

  void awake() override;
  void start() override;

  void Bump() { ++count; }
  void Add(float a) { amount += a; }
  void Say(std::string s) { label = std::move(s); }
  void BumpAfter(float delay) { invoke("Bump", delay); }
  void StartTicking() { invokeRepeating("Bump", tickDelay, tickInterval); }
  void StopTicking() { cancelInvoke("Bump"); }
  bool IsBig() const { return count > 3; }
  int Twice(int n) const { return 2 * n; }
  void Point(GameObject* target) { other.reset(target); }
  void Follow(TestCounter* target) { peer.reset(target); }
  // Follows `peer` without checking it: with no peer the engine catches the
  // null reference and logs it.
  void BumpPeer() { peer->Bump(); }
  void Fail();
  void Note(std::string text);
  void LoadScene(int index);
  void DestroySelf();
  // Three steps: at once, after one second of game time, after one second of
  // real time.
  Task Walk();
};

// A text label (what the `text` command reads on objects without an
// interface Text).
class TestLabel : public Component {
  AT_COMPONENT(TestLabel, Component)
 public:
  static void describe(Type<TestLabel>& t);
  std::string text;
};

// A gauge with a fill amount (what the `fill` command reads), kept in 0..1.
class TestGauge : public Component {
  AT_COMPONENT(TestGauge, Component)
 public:
  static void describe(Type<TestGauge>& t);
  float fillAmount() const { return fill_; }
  void setFillAmount(float f) { fill_ = f < 0 ? 0 : f > 1 ? 1 : f; }
  void Drain(float by) { setFillAmount(fill_ - by); }

 private:
  float fill_ = 1;
};

// Watches the player's keys and pointer (what `key` and `tap` feed).
class TestKeys : public Component {
  AT_COMPONENT(TestKeys, Component)
 public:
  static void describe(Type<TestKeys>& t);
  int escapes = 0;      // frames in which escape went down
  int spaceFrames = 0;  // frames with space held
  int taps = 0;         // frames in which the primary pointer went down
  void update() override;
};

// Stands in for a rigid body: what `place` must bring to rest.
class TestBody : public Component {
  AT_COMPONENT(TestBody, Component)
 public:
  static void describe(Type<TestBody>& t);
  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};
};

// Counts what enters and leaves its trigger.
class TestTrigger : public Component {
  AT_COMPONENT(TestTrigger, Component)
 public:
  static void describe(Type<TestTrigger>& t);
  int enters = 0;
  int exits = 0;
  Ref<GameObject> last;  // the object that entered last
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace at::testkit
