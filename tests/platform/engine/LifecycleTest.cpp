// Creation, start, update, activation and destruction order.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "platform/content/ContentLibrary.h"
#include "platform/log/Log.h"

using namespace enginetest;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // The journal outlives each test and its engine, so entries left by an earlier test must go
  // before this one compares lists.
  void SetUp() override { journal().clear(); }
  at::Engine engine;
};

TEST_F(Lifecycle, StartComesBeforeTheFirstUpdateAndAfterCreation) {
  auto& go = engine.createObject("A");
  auto& r = go.addComponent<Recorder>();
  r.label = "a";
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.enable"}));  // label set after awake
  journal().clear();
  engine.frame(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.start", "a.update"}));
  engine.frame(kFrame);
  // Both updates are counted, although the journal holds only the first.
  EXPECT_EQ(r.ticks, 2);
}

TEST_F(Lifecycle, InactiveObjectsAreCreatedWhenFirstActivated) {
  auto& parent = engine.createObject("Parent");
  parent.setActive(false);
  // The child's own flag is on, but its parent is inactive, so adding the component runs no hooks
  // yet.
  auto& child = engine.createObject("Child", &parent);
  auto& r = child.addComponent<Recorder>();
  engine.frame(kFrame);
  EXPECT_TRUE(journal().empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  // Awake and enable run inside setActive(), before any frame; start still waits for the next
  // frame. Disabling below is just as immediate.
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.enable"}));
  engine.frame(kFrame);
  EXPECT_TRUE(r.started());
  journal().clear();
  parent.setActive(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.disable"}));
}

TEST_F(Lifecycle, DisabledComponentIsAwakenedButNotStartedOrUpdated) {
  auto& go = engine.createObject("A");
  // The component is built on its own so that it can be disabled before the object takes ownership
  // of it. Added first and disabled afterwards, it would already have journaled "r.enable".
  auto c = std::make_unique<Recorder>();
  c->setEnabled(false);
  auto& r = static_cast<Recorder&>(go.addComponent(std::move(c)));
  frames(engine, 3);
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake"}));
  EXPECT_EQ(r.ticks, 0);
  r.setEnabled(true);
  engine.frame(kFrame);
  // Awake is not repeated: it ran when the component joined an active object, while enable, start
  // and update waited for the component to be enabled.
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.enable", "r.start", "r.update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadEmpty) {
  auto& go = engine.createObject("A");
  auto& child = engine.createObject("Child", &go);
  child.addComponent<Recorder>();
  // These handles can be tested after their targets are gone. The plain references go and child
  // must not be used after the frame that carries out the destroy.
  at::Ref<at::GameObject> handle(&go);
  at::Ref<Recorder> childComp(child.getComponent<Recorder>());
  engine.frame(kFrame);
  engine.destroy(&go);
  EXPECT_TRUE(handle);                          // still there until the end of the frame
  EXPECT_EQ(engine.findObject("/A"), nullptr);  // but no longer found
  engine.frame(kFrame);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childComp);
  // Only the parent was destroyed by name; the child's component goes with it.
  EXPECT_EQ(journal().back(), "r.destroy");
  EXPECT_THROW(handle->name(), at::NullReference);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
  auto& go = engine.createObject("A");
  at::Ref<at::GameObject> handle(&go);
  at::destroy(&go, 0.5);  // the shortcut components use
  // 29 frames are 0.483 s, just short of the delay; the 30th reaches 0.5 s.
  frames(engine, 29);
  EXPECT_TRUE(handle);
  engine.frame(kFrame);
  EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  // This type is not registered, yet its update is still called.
  struct Thrower : at::Component {
    std::string describe() const override { return "Thrower"; }
    void update() override { throw std::runtime_error("kaput"); }
  };
  auto& a = engine.createObject("A");
  a.addComponent<Thrower>();
  auto& r = engine.createObject("B").addComponent<Recorder>();
  at::LogCapture log;
  // Echo is turned off so that expected errors don't clutter the test output; the capture still
  // receives them. The setting is global, so it has to be turned on again for later tests.
  at::log::setEcho(false);
  frames(engine, 2);
  at::log::setEcho(true);
  EXPECT_TRUE(log.containsError("update of"));
  EXPECT_TRUE(log.containsError("kaput"));
  // B was created after A, and its two ticks show that a throwing neighbour costs it no update in
  // either frame.
  EXPECT_EQ(r.ticks, 2);
}

TEST_F(Lifecycle, EmptyReferenceFollowedInAHookIsALogLine) {
  struct Follower : at::Component {
    at::Ref<at::GameObject> target;
    // The target is never set, so following it throws NullReference, which ends up in the log like
    // any other exception from a hook.
    void start() override { target->setActive(false); }
  };
  engine.createObject("A").addComponent<Follower>();
  at::LogCapture log;
  at::log::setEcho(false);
  engine.frame(kFrame);
  at::log::setEcho(true);
  EXPECT_TRUE(log.containsError("start of"));
}

TEST_F(Lifecycle, FindingComponentsAndObjects) {
  auto& root = engine.createObject("Root");
  auto& mid = engine.createObject("Mid", &root);
  auto& leaf = engine.createObject("Leaf", &mid);
  leaf.addComponent<Counter>();
  // This makes the leaf inactive in the hierarchy while its own flag stays on, so searches skip it
  // unless inactive objects are asked for.
  mid.setActive(false);
  leaf.setTag("Player");
  EXPECT_EQ(root.getComponentInChildren<Counter>(), nullptr);
  EXPECT_NE(root.getComponentInChildren<Counter>(true), nullptr);
  // The search upwards begins with the object itself.
  EXPECT_EQ(leaf.getComponentInParent<Counter>(), leaf.getComponent<Counter>());
  EXPECT_EQ(engine.findObjectOfType<Counter>(), nullptr);
  EXPECT_NE(engine.findObjectOfType<Counter>(true), nullptr);
  EXPECT_EQ(engine.findWithTag("Player"), nullptr);  // only active ones
  mid.setActive(true);
  EXPECT_EQ(engine.findWithTag("Player"), &leaf);
  EXPECT_EQ(engine.findObject("/Root/Mid/Leaf"), &leaf);
  EXPECT_EQ(leaf.path(), "/Root/Mid/Leaf");
  EXPECT_EQ(leaf.getComponent("Counter"), leaf.getComponent<Counter>());
}

TEST_F(Lifecycle, ReparentingKeepsOrResetsTheWorldPose) {
  auto& a = engine.createObject("A");
  auto& b = engine.createObject("B");
  a.transform().setPosition({10, 0, 0});
  a.transform().setEulerAngles({0, 90, 0});
  b.transform().setPosition({10, 0, 5});
  // Keeps the world pose: B stays 5 units along world +Z from A, which in A's turned frame is
  // local (-5, 0, 0).
  b.transform().setParent(&a.transform(), true);
  EXPECT_NEAR(b.transform().position().z, 5, 1e-4);
  EXPECT_NEAR(b.transform().localPosition().x, -5,
              1e-4);  // +Z in the world is -X locally after a 90 degree yaw
  // Without keeping the world pose, the local (-5, 0, 0) is taken over unchanged and becomes the
  // world position.
  b.transform().setParent(nullptr, false);
  EXPECT_NEAR(b.transform().position().x, -5, 1e-4);
  EXPECT_EQ(engine.activeScene()->roots().size(), 2u);
}

TEST_F(Lifecycle, TransformAxesAndEuler) {
  auto& a = engine.createObject("A");
  a.transform().setEulerAngles({0, 90, 0});
  EXPECT_NEAR(a.transform().forward().x, 1, 1e-5);  // yaw 90 turns +Z to +X
  // Pitch stays well away from 90 degrees, where different angles describe the same rotation and
  // could not be read back reliably.
  a.transform().setEulerAngles({30, 45, 10});
  auto e = a.transform().eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
  // The argument is a point, not a direction; the two agree here because the object stands at the
  // origin.
  a.transform().lookAt({0, 0, -10});
  EXPECT_NEAR(a.transform().forward().z, -1, 1e-5);
}

TEST_F(Lifecycle, SpawnedTemplateIsCreatedAtOnceAndStartedInTheNextStartStep) {
  TempContent content;
  content.write("buildlist.json", R"({"scenes": [{"name": "S", "file": "scenes/s.json"}]})");
  content.write(
      "scenes/s.json",
      R"({"objects": [{"name": "Spawner", "components": [{"type": "Recorder", "label": "spawner"}]}]})");
  content.write("templates/thing.json",
                R"({"name": "Thing", "components": [{"type": "Recorder", "label": "thing"}]})");
  engine.setSceneSource(std::make_shared<at::ContentLibrary>(content.dir()));
  ASSERT_TRUE(engine.loadSceneNow(0));
  // Lets the spawner start and update first, so that after the clear the journal holds only what
  // the spawned object adds.
  engine.frame(kFrame);
  journal().clear();
  // The template is found by its file name, "thing", not by the object name "Thing" inside it.
  auto* t = engine.instantiate(engine.findTemplate("thing"), {1, 2, 3}, at::kIdentity);
  ASSERT_NE(t, nullptr);
  // Created at once, with the pose given (the label is a field, set before awake).
  EXPECT_EQ(journal(), (std::vector<std::string>{"thing.awake", "thing.enable"}));
  EXPECT_EQ(t->transform().position(), at::Vec3(1, 2, 3));
  engine.frame(kFrame);
  EXPECT_EQ(journal()[2], "thing.start");
}

}  // namespace
