// Input state: frame edges of keys, pointer, touches and virtual buttons.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/log/Log.h"

namespace {

// Feeds raw input changes and checks what game code reads after a frame. Changes to keys, pointer
// and touches are queued, and frame() turns them into the state for that frame: held, plus the
// edges down and up, which last one frame. So each test follows the order feed, frame, read. Tilt,
// stick axes and screen size are plain values that can be read back at once. Virtual buttons keep
// their own state but follow the same frame rule.
struct InputTest : ::testing::Test {
  at::Engine engine;
  // Declared after the engine, because it is obtained from it.
  at::Input& in = at::Input::of(engine);
  void frame() { engine.frame(1.0 / 60); }
};

struct KeyState {
  bool down, held, up;
  // The comparison lets a step be checked as a whole, so a wrong edge cannot hide behind a right
  // held flag.
  bool operator==(const KeyState&) const = default;
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  // Each step feeds some changes, runs a frame, then reads "r".
  struct Step {
    std::vector<bool> feed;  // true = down, false = up, in order
    KeyState expect;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Edges record what happened and held records how it ended. A tap fed as down, up gives down and
  // up but not held; up, down on a held key sets all three.
  const std::vector<Case> cases = {
      {"press, hold, release",
       {{{true}, {true, true, false}},
        {{}, {false, true, false}},
        {{false}, {false, false, true}},
        {{}, {false, false, false}}}},
      {"tap within one frame", {{{true, false}, {true, false, true}}, {{}, {false, false, false}}}},
      {"repeat while held makes no new edge",
       {{{true}, {true, true, false}}, {{true}, {false, true, false}}}},
      {"release without press", {{{false}, {false, false, false}}}},
      {"release and press again in one frame",
       {{{true}, {true, true, false}}, {{false, true}, {true, true, true}}, {{}, {false, true, false}}}},
  };
  for (const auto& c : cases) {
    in.releaseAll();
    // The first frame applies the release and may show an up edge, the second clears it. With only
    // one, that edge could leak into the next case.
    frame();
    frame();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      // Everything fed before the next frame() counts as one frame, in the order given.
      for (bool d : c.steps[i].feed) in.setKey("r", d);
      frame();
      KeyState got{in.isKeyDown("r"), in.isKey("r"), in.isKeyUp("r")};
      EXPECT_EQ(got, c.steps[i].expect) << c.name << ", step " << i;
    }
  }
}

TEST_F(InputTest, FedChangesWaitForTheNextFrame) {
  in.setKey("space", true);
  EXPECT_FALSE(in.isKey("space"));
  frame();
  EXPECT_TRUE(in.isKeyDown("space"));
}

TEST_F(InputTest, KeyNamesIgnoreCaseAndSpacing) {
  in.setKey("LeftShift", true);
  in.setKey("Enter", true);
  in.setKey("F11", true);
  frame();
  EXPECT_TRUE(in.isKey("left shift"));
  // "Enter" and "return" are two names for one key.
  EXPECT_TRUE(in.isKeyDown("return"));
  EXPECT_TRUE(in.isKeyDown("f11"));
  EXPECT_FALSE(in.isKey("right shift"));
}

TEST_F(InputTest, UnknownKeyIsReportedOnceAndReadsUp) {
  // The capture has to exist before the first use of the name, because later uses are silent.
  at::LogCapture log;
  EXPECT_FALSE(in.setKey("banana", true));
  frame();
  EXPECT_FALSE(in.isKeyDown("banana"));
  EXPECT_FALSE(in.isKey("banana"));
  EXPECT_TRUE(log.containsError("unknown key \"banana\""));
  // The name is used three times, once to feed and twice to read, and still makes one log line.
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const at::LogLine& l) { return l.text.find("banana") != std::string::npos; }),
            1);
}

TEST_F(InputTest, PrimaryPointerFollowsMouseAndFirstFinger) {
  in.pointerDown({10, 20});
  frame();
  EXPECT_TRUE(in.pointerWentDown());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), at::Vec2(10, 20));
  in.pointerMove({15, 25});
  in.pointerUp({15, 25});
  frame();
  EXPECT_FALSE(in.pointerWentDown());
  EXPECT_TRUE(in.pointerWentUp());
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), at::Vec2(15, 25));

  // Fingers: the first one down is the primary pointer; a second finger
  // makes no new press, and lifting the first leaves the second holding.
  in.touchDown(7, {100, 100});
  frame();
  EXPECT_TRUE(in.pointerWentDown());
  // The lower id comes second on purpose: the primary pointer is chosen by order of touching, not
  // by number.
  in.touchDown(3, {300, 300});
  frame();
  EXPECT_FALSE(in.pointerWentDown());
  EXPECT_EQ(in.pointerPosition(), at::Vec2(100, 100));
  in.touchUp(7, {100, 100});
  frame();
  // The press as a whole goes on while any finger is down, so only the position jumps to the
  // remaining finger.
  EXPECT_FALSE(in.pointerWentUp());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), at::Vec2(300, 300));
  in.touchUp(3, {310, 300});
  frame();
  EXPECT_TRUE(in.pointerWentUp());
}

TEST_F(InputTest, TouchPhasesAndDeltas) {
  in.touchDown(1, {50, 50});
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].phase, at::TouchPhase::Began);
  frame();
  EXPECT_EQ(in.touch(1)->phase, at::TouchPhase::Stationary);
  in.touchMove(1, {60, 45});
  in.touchMove(1, {70, 40});
  frame();
  EXPECT_EQ(in.touch(1)->phase, at::TouchPhase::Moved);
  // The delta covers the whole frame: from (50, 50) over (60, 45) to (70, 40) makes (20, -10), not
  // just the last move.
  EXPECT_EQ(in.touch(1)->deltaPosition, at::Vec2(20, -10));
  in.touchUp(1, {70, 40});
  // An ended touch stays in the list for one frame so that its end can be seen, and is gone after
  // the next.
  frame();
  EXPECT_EQ(in.touch(1)->phase, at::TouchPhase::Ended);
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  // The frame's pointer changes keep their order for the event system.
  in.touchDown(2, {1, 1});
  in.touchUp(2, {1, 1});
  frame();
  ASSERT_EQ(in.pointerChanges().size(), 2u);
  EXPECT_EQ(in.pointerChanges()[0].kind, at::PointerChange::Kind::Down);
  EXPECT_EQ(in.pointerChanges()[1].kind, at::PointerChange::Kind::Up);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  in.setKey("w", true);
  in.touchDown(4, {5, 5});
  in.setGamepadButton("a", true);
  frame();
  in.releaseAll();
  frame();
  EXPECT_TRUE(in.isKeyUp("w"));
  EXPECT_TRUE(in.gamepadButtonUp("A"));
  EXPECT_TRUE(in.pointerWentUp());
  // Canceled and not Ended, so a forced release can be told from a finger that was really lifted.
  EXPECT_EQ(in.touch(4)->phase, at::TouchPhase::Canceled);
}

TEST_F(InputTest, TiltGamepadAxesAndScreen) {
  in.setAcceleration({0.2f, -0.1f, -0.97f});
  EXPECT_EQ(in.acceleration(), at::Vec3(0.2f, -0.1f, -0.97f));
  in.setGamepadAxis("LeftX", 3.0f);
  // Axis values are limited, so 3 reads as 1, and the axis name ignores case.
  EXPECT_FLOAT_EQ(in.gamepadAxis("leftx"), 1.0f);
  EXPECT_EQ(in.screenSize(), at::Vec2(1920, 1080));
  in.setScreenSize(800, 0);
  // A size of 0 is raised to 1, which keeps a division by the height defined.
  EXPECT_EQ(in.screenSize(), at::Vec2(800, 1));
}

TEST_F(InputTest, VirtualButtonsHaveFrameEdges) {
  auto& vi = at::VirtualInput::of(engine);
  // Pressed and released in one call (an animation event): seen as down and
  // up in the next frame, not held.
  vi.pressButton("OpenTop");
  vi.releaseButton("OpenTop");
  EXPECT_FALSE(vi.getButtonDown("OpenTop"));
  frame();
  EXPECT_TRUE(vi.getButtonDown("OpenTop"));
  EXPECT_TRUE(vi.getButtonUp("OpenTop"));
  EXPECT_FALSE(vi.getButton("OpenTop"));
  frame();
  EXPECT_FALSE(vi.getButtonDown("OpenTop"));
  EXPECT_FALSE(vi.getButtonUp("OpenTop"));

  vi.pressButton("Jump");
  frame();
  // The second frame ends the down edge while the button stays held.
  frame();
  EXPECT_TRUE(vi.getButton("Jump"));
  EXPECT_FALSE(vi.getButtonDown("Jump"));
  // A button nobody has pressed simply reads as up.
  EXPECT_FALSE(vi.getButton("Never"));
}

}  // namespace
