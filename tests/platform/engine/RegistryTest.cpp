// The engine's per-type lists, per-phase update lists, start queue and system
// order: what they find and call must be what a walk over every object
// would find and call.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "Fixtures.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/System.h"

using namespace enginetest;

namespace {

// What findObjectsOfType found before the per-type lists: a walk over every
// object in scene order, each object's components in order.
template <typename T>
std::vector<T*> walkFind(const at::Engine& e, bool includeInactive) {
  std::vector<T*> out;
  for (auto* o : e.allObjects(includeInactive))
    if (includeInactive || o->activeInHierarchy())
      for (auto* c : o->getComponents<T>()) out.push_back(c);
  return out;
}

// A registered type that no scene below ever holds at first.
class Rare : public at::Component {
  AT_COMPONENT(Rare, at::Component)
 public:
  static void describe(at::Type<Rare>&) {}
};
AT_REGISTER(Rare)

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    journal().clear();
    content.write("buildlist.json", R"({"scenes": [{"name": "One", "file": "scenes/one.json"},
                                                   {"name": "Two", "file": "scenes/two.json"}]})");
    content.write("scenes/one.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Counter"}, {"type": "Recorder"}],
       "children": [{"name": "A1", "components": [{"type": "LoudCounter"}]},
                    {"name": "A2", "active": false, "components": [{"type": "Counter"}]}]},
      {"name": "B", "components": [{"type": "LoudCounter"}, {"type": "Counter"}]}]})");
    content.write("scenes/two.json", R"({"objects": [
      {"name": "C", "components": [{"type": "Counter"}],
       "children": [{"name": "C1", "components": [{"type": "LoudCounter"}]}]}]})");
    engine.setSceneSource(std::make_shared<at::ContentLibrary>(content.dir()));
  }

  // Every query the engine answers from its lists, against the walk.
  // forEachOfType may still visit what waits to be destroyed at the end of
  // the frame, so it is compared only when nothing does.
  void expectAgree(const char* when, bool destroyPending = false) {
    SCOPED_TRACE(when);
    for (bool inactive : {false, true}) {
      const auto counters = walkFind<Counter>(engine, inactive);
      EXPECT_EQ(engine.findObjectsOfType<Counter>(inactive), counters);
      EXPECT_EQ(engine.findObjectOfType<Counter>(inactive), counters.empty() ? nullptr : counters.front());
      EXPECT_EQ(engine.findObjectsOfType<LoudCounter>(inactive), walkFind<LoudCounter>(engine, inactive));
      EXPECT_EQ(engine.findObjectsOfType<Recorder>(inactive), walkFind<Recorder>(engine, inactive));
      EXPECT_EQ(engine.findObjectsOfType<Rare>(inactive), walkFind<Rare>(engine, inactive));
      EXPECT_EQ(engine.findObjectsOfType<at::Component>(inactive), walkFind<at::Component>(engine, inactive));
    }
    if (destroyPending) return;
    std::set<Counter*> visited;
    engine.forEachOfType<Counter>([&](Counter* c) { visited.insert(c); });
    const auto active = walkFind<Counter>(engine, false);
    EXPECT_EQ(visited, std::set<Counter*>(active.begin(), active.end()));
  }

  TempContent content;
  at::Engine engine;
};

TEST_F(Registry, AgreesWithAWalkAfterAddsRemovalsActivationAndLoads) {
  expectAgree("empty");
  ASSERT_TRUE(engine.loadSceneNow(0));
  expectAgree("loaded");

  // Components added later to an object early in the scene, a type first
  // seen now, objects spawned under others.
  engine.findObject("/B")->addComponent<Counter>();
  engine.findObject("/A")->addComponent<Rare>();
  auto& spawned = engine.createObject("Spawned", engine.findObject("/A"));
  spawned.addComponent<LoudCounter>();
  expectAgree("after adds");

  // Activation both ways; a disabled component is still found.
  engine.findObject("/A/A2")->setActive(true);
  engine.findObject("/A")->setActive(false);
  engine.findObject("/B")->getComponent<Counter>()->setEnabled(false);
  expectAgree("after activation changes");
  engine.findObject("/A")->setActive(true);

  // The hierarchy reordered: reparenting, sibling order, kept objects last.
  engine.findObject("/B")->transform().setParent(&engine.findObject("/A/A1")->transform());
  engine.findObject("/A/Spawned")->transform().setSiblingIndex(0);
  auto& kept = engine.createObject("Kept");
  kept.addComponent<Counter>();
  kept.dontDestroyOnLoad();
  engine.createObject("Late").addComponent<Counter>();
  expectAgree("after reordering");

  // A destroy that waits for the end of the frame hides the object and
  // everything below it at once; a component alone too.
  engine.destroy(engine.findObject("/A/A1"));
  engine.destroy(engine.findObject("/A")->getComponent<Counter>());
  expectAgree("destroy asked for", true);
  engine.frame(kFrame);
  expectAgree("destroyed");
  engine.destroyImmediate(engine.findObject("/A/A2"));
  expectAgree("destroyed at once");
  for (auto* r : engine.findObjectsOfType<Rare>(true)) engine.destroy(r);
  engine.frame(kFrame);
  expectAgree("the last of a type gone");
  engine.findObject("/Late")->addComponent<Rare>();
  expectAgree("the type back");

  // Loads: additive on top, then replacing (the kept object stays).
  engine.loadSceneAdditive(1);
  engine.frame(kFrame);
  expectAgree("additive load");
  ASSERT_TRUE(engine.loadSceneNow(1));
  expectAgree("replacing load");
  EXPECT_EQ(engine.findObjectsOfType<Counter>().back(), kept.getComponent<Counter>());
}

// World values are kept between changes; each change above must reach them,
// and the watchers of the objects below, however deep and whether or not
// anything below was asked for its pose.
TEST_F(Registry, KeptWorldPosesAndWatchersFollowEveryChangeAbove) {
  auto& root = engine.createObject("Root");
  auto& mid = engine.createObject("Mid", &root);
  auto& leaf = engine.createObject("Leaf", &mid);
  auto& other = engine.createObject("Other");
  leaf.transform().setLocalPosition({0, 0, 1});
  leaf.watchChanges(at::ChangeWatch::Physics, true);
  auto changed = [&] {
    auto list = engine.takeChanges(at::ChangeWatch::Physics);
    return std::count(list.begin(), list.end(), &leaf);
  };
  changed();
  const unsigned revision = leaf.transform().revision();

  // Nothing below asked yet: the move still reaches the watcher.
  root.transform().setLocalPosition({10, 0, 0});
  EXPECT_EQ(changed(), 1);
  EXPECT_NE(leaf.transform().revision(), revision);
  EXPECT_EQ(leaf.transform().position(), at::Vec3(10, 0, 1));
  // Asked, then moved again from two levels up, turned and scaled.
  mid.transform().setLocalRotation(at::quatFromEuler({0, 90, 0}));
  EXPECT_EQ(changed(), 1);
  EXPECT_NEAR(leaf.transform().position().x, 11, 1e-5);
  root.transform().setLocalScale({2, 2, 2});
  EXPECT_NEAR(leaf.transform().position().x, 12, 1e-5);
  EXPECT_EQ(leaf.transform().lossyScale(), at::Vec3(2));
  // A new parent; a watcher that stops watching hears nothing more.
  leaf.transform().setParent(&other.transform(), false);
  EXPECT_EQ(changed(), 1);
  EXPECT_EQ(leaf.transform().position(), at::Vec3(0, 0, 1));
  other.transform().setPositionAndRotation({0, 5, 0}, at::quatFromEuler({0, 0, 0}));
  EXPECT_EQ(changed(), 1);
  EXPECT_EQ(leaf.transform().position(), at::Vec3(0, 5, 1));
  leaf.watchChanges(at::ChangeWatch::Physics, false);
  other.transform().setLocalPosition({1, 0, 0});
  EXPECT_EQ(changed(), 0);
  EXPECT_EQ(leaf.transform().position(), at::Vec3(1, 0, 1));

  // Unwatched, each kind of value asked below a root, then the root changed.
  auto& top = engine.createObject("Top");
  auto& child = engine.createObject("Child", &top);
  auto& grandchild = engine.createObject("Grandchild", &child);
  grandchild.transform().setLocalPosition({0, 0, 1});
  EXPECT_EQ(child.transform().rotation(), at::Quat(1, 0, 0, 0));
  EXPECT_EQ(grandchild.transform().lossyScale(), at::Vec3(1));
  EXPECT_EQ(grandchild.transform().position(), at::Vec3(0, 0, 1));
  top.transform().setLocalRotation(at::quatFromEuler({0, 180, 0}));
  top.transform().setLocalScale({3, 3, 3});
  EXPECT_NEAR(glm::angle(child.transform().rotation()), glm::radians(180.0f), 1e-5);
  EXPECT_EQ(grandchild.transform().lossyScale(), at::Vec3(3));
  EXPECT_NEAR(grandchild.transform().position().z, -3, 1e-5);
}

// A subclass that is not registered itself: the engine cannot know which
// hooks it overrides, so it calls them all.
class QuietCounter : public Counter {
 public:
  void update() override { ++updates; }
  void lateUpdate() override { ++lateUpdates; }
  int updates = 0, lateUpdates = 0;
};

TEST_F(Registry, EveryOverriddenHookIsCalledAndOnlyThose) {
  auto& go = engine.createObject("Go");
  auto& recorder = go.addComponent<Recorder>();  // update and fixed update
  auto& quiet = go.addComponent<QuietCounter>();
  frames(engine, 4);  // 4 frames of 1/60 s: 3 fixed steps of 1/50 s
  EXPECT_EQ(recorder.ticks, 4);
  EXPECT_EQ(recorder.fixedTicks, 3);
  EXPECT_EQ(quiet.updates, 4);
  EXPECT_EQ(quiet.lateUpdates, 4);
}

// Wakes other objects from start(), as scene logic does.
class Starter : public at::Component {
  AT_COMPONENT(Starter, at::Component)
 public:
  static void describe(at::Type<Starter>&) {}
  std::string label;
  std::vector<at::GameObject*> wake;
  void start() override {
    journal().push_back(label + ".start");
    for (auto* g : wake) g->setActive(true);
  }
};
AT_REGISTER(Starter)

TEST_F(Registry, TheStartStepGoesThroughComponentsInCreationOrder) {
  // Made in this order; all but mid wait inactive.
  at::GameObject* objects[4];
  const char* labels[4] = {"early", "mid", "waker", "late"};
  Starter* starters[4];
  for (int i = 0; i < 4; ++i) {
    objects[i] = &engine.createObject(labels[i]);
    starters[i] = &objects[i]->addComponent<Starter>();
    starters[i]->label = labels[i];
    if (i != 1) objects[i]->setActive(false);
  }
  starters[2]->wake = {objects[0], objects[3]};
  engine.frame(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"mid.start"}));
  // Woken during a start step: the one made later than the waker starts in
  // that step, the one made earlier in the next.
  journal().clear();
  objects[2]->setActive(true);
  engine.frame(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"waker.start", "late.start"}));
  engine.frame(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"waker.start", "late.start", "early.start"}));
}

class OrderedSystem : public at::System {
 public:
  OrderedSystem(at::SystemOrder order, const char* name, std::vector<std::string>& log)
      : order_(order), name_(name), log_(log) {}
  at::SystemOrder order() const override { return order_; }
  const char* systemName() const override { return name_; }
  void update() override { log_.push_back(name_); }

 private:
  at::SystemOrder order_;
  const char* name_;
  std::vector<std::string>& log_;
};

TEST_F(Registry, SystemsRunInTheirOrderAndNoTwoShareAPlace) {
  std::vector<std::string> log;
  OrderedSystem cameras(at::SystemOrder::Cameras, "cameras", log);
  OrderedSystem input(at::SystemOrder::Input, "input", log);
  OrderedSystem physics(at::SystemOrder::Physics, "physics", log);
  OrderedSystem tweens(at::SystemOrder::Tweens, "tweens", log);
  OrderedSystem secondPhysics(at::SystemOrder::Physics, "second physics", log);
  for (auto* s : {&cameras, &physics, &input, &tweens}) engine.addSystem(s);
  EXPECT_THROW(engine.addSystem(&secondPhysics), std::logic_error);
  engine.frame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"input", "tweens", "physics", "cameras"}));
  for (auto* s : {&cameras, &physics, &input, &tweens}) engine.removeSystem(s);
}

}  // namespace
