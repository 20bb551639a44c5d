// Pointer events through the event system: clicks, holds, topmost target,
// blocking, drags, several fingers, canvas scaling, navigation.
#include "UiFixture.h"

#include "platform/input/VirtualInput.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/UiLayout.h"

namespace uitest {
namespace {

using at::Vec2;
using Calls = std::vector<std::string>;

// Sends pointer, touch and key input through the event system and checks which objects hear of it
// and in what order. Buttons made with button() all report to one Probe, as "A down", "A up" and
// "A click", and tests compare its whole call list, so a surplus call fails as surely as a missing
// one. Input is given first and delivered by frame(), while calls made directly on a button act at
// once. DragRecorder sits on a parent object and logs the drags that reach it, and the later tests
// cover virtual buttons, canvas scaling and keyboard selection.
class DragRecorder : public at::Component, public at::DragHandler {
 public:
  std::vector<std::string> log;
  // Holds one entry for each "drag" in the log, in the same order.
  std::vector<Vec2> deltas;
  void onBeginDrag(const at::PointerEvent&) override { log.push_back("begin"); }
  void onDrag(const at::PointerEvent& e) override {
    log.push_back("drag");
    deltas.push_back(e.delta);
  }
  void onEndDrag(const at::PointerEvent&) override { log.push_back("end"); }
};

struct Events : UiTest {
  // Must stay above probe: members are initialised in the order they are declared, and probe is
  // added to this object.
  at::GameObject& probeObject = engine.createObject("Probe");
  Probe& probe = probeObject.addComponent<Probe>();
};

TEST_F(Events, ButtonClickAndHold) {
  struct Case {
    const char* name;
    Vec2 down, up;
    // With 0 the press and the release arrive in the same frame, and neither may be lost.
    int framesHeld;
    Calls expect;
  };
  const std::vector<Case> cases = {
      {"tap on the button", {150, 150}, {150, 150}, 0, {"A down", "A up", "A click"}},
      {"held, released on it", {150, 150}, {290, 190}, 3, {"A down", "A up", "A click"}},
      {"released outside", {150, 150}, {500, 150}, 1, {"A down", "A up"}},
      {"pressed outside, released on it", {500, 150}, {150, 150}, 1, {}},
  };
  // Covers x 100 to 300 and y 100 to 200, so {290, 190} is still on it. One button serves all
  // cases.
  button("A", {100, 100}, {200, 100}, probe);
  for (const auto& c : cases) {
    probe.calls.clear();
    input.pointerDown(c.down);
    if (c.framesHeld > 0) {
      for (int i = 0; i < c.framesHeld; ++i) frame();
      // While held only the down has happened.
      Calls soFar = c.expect.empty() ? Calls{} : Calls{c.expect.front()};
      EXPECT_EQ(probe.calls, soFar) << c.name;
      // The pointer may wander far before the release and still click, as long as it ends on the
      // button and no parent takes the drag.
      input.pointerMove(c.up);
    }
    input.pointerUp(c.up);
    frame();
    EXPECT_EQ(probe.calls, c.expect) << c.name;
  }
}

TEST_F(Events, TopmostRaycastTargetWins) {
  button("Back", {100, 100}, {200, 200}, probe);
  button("Front", {150, 150}, {200, 200}, probe);  // later sibling: drawn on top
  // Inside both buttons: Back reaches from 100 to 300, Front from 150 to 350.
  tap({200, 200});
  EXPECT_EQ(probe.calls, (Calls{"Front down", "Front up", "Front click"}));

  // An image that is no raycast target does not catch the pointer...
  auto& glass = box("Glass", {0, 0}, {1000, 1000});
  glass.getComponent<at::Image>()->raycastTarget = false;
  probe.calls.clear();
  tap({200, 200});
  EXPECT_EQ(probe.calls, (Calls{"Front down", "Front up", "Front click"}));
  // ...but one that is swallows it, though it has no handler.
  glass.getComponent<at::Image>()->raycastTarget = true;
  probe.calls.clear();
  tap({200, 200});
  EXPECT_TRUE(probe.calls.empty());

  // A canvas with a higher sorting order is on top of one that comes later.
  auto& overlayObj = engine.createObject("Overlay");
  overlayObj.addComponent<at::Canvas>().sortingOrder = 5;
  button("Top", {0, 0}, {400, 400}, probe, &overlayObj);
  glass.setActive(false);
  // The orders are now 1, 5 and 2. "Late" was created last, yet 5 beats 2, and the tapped point
  // lies on buttons of all three canvases.
  canvas.sortingOrder = 1;
  auto& lateObj = engine.createObject("Late");
  lateObj.addComponent<at::Canvas>().sortingOrder = 2;
  button("Late", {0, 0}, {400, 400}, probe, &lateObj);
  probe.calls.clear();
  tap({200, 200});
  EXPECT_EQ(probe.calls, (Calls{"Top down", "Top up", "Top click"}));
}

TEST_F(Events, BlockedButtonsStayQuiet) {
  struct Case {
    const char* name;
    std::function<void(at::Button&)> block;
    bool codeBlocked;  // a hidden canvas stops the pointer, not code
  };
  const std::vector<Case> cases = {
      {"not interactable", [](at::Button& b) { b.setInteractable(false); }, true},
      {"component disabled", [](at::Button& b) { b.setEnabled(false); }, true},
      {"object inactive", [](at::Button& b) { b.gameObject().setActive(false); }, true},
      {"canvas disabled", [this](at::Button&) { canvas.setEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    // Undoes the canvas case, so the cases can stand in any order.
    canvas.setEnabled(true);
    auto& b = button(c.name, {100, 100}, {100, 100}, probe);
    c.block(b);
    probe.calls.clear();
    tap({150, 150});
    EXPECT_TRUE(probe.calls.empty()) << c.name;
    // click() does not go through the raycast, so a disabled canvas does not hold it back; the
    // button's own state does.
    b.click();
    EXPECT_EQ(probe.calls.empty(), c.codeBlocked) << c.name;
    // Each case puts its button at the same spot, so the old one has to be gone before the next is
    // made.
    engine.destroyImmediate(&b.gameObject());
  }
}

TEST_F(Events, PressOnAChildReachesTheButton) {
  auto& b = button("A", {100, 100}, {200, 100}, probe);
  auto& label = box("Label", {10, 10}, {50, 50}, &b.gameObject());
  label.addComponent<at::Text>().text = "Go";
  // The label covers 110 to 160 on top of the button and is hit first. It does not handle the
  // press, which then climbs to the parent.
  tap({115, 115});
  EXPECT_EQ(probe.calls, (Calls{"A down", "A up", "A click"}));
}

TEST_F(Events, HeldButtonIsReleasedWhenItsPanelHides) {
  auto& panel = box("Panel", {0, 0}, {500, 500});
  button("A", {100, 100}, {100, 100}, probe, &panel);
  input.pointerDown({150, 150});
  frame();
  // The release comes from hiding the panel itself, before any frame runs. Without it whatever the
  // button drives would stay on.
  panel.setActive(false);
  EXPECT_EQ(probe.calls, (Calls{"A down", "A up"}));
  // The real release comes later and must add neither a second "up" nor a click.
  input.pointerUp({150, 150});
  frame();
  EXPECT_EQ(probe.calls, (Calls{"A down", "A up"}));
}

TEST_F(Events, CodeCanPressAndClick) {
  auto& b = button("A", {0, 0}, {10, 10}, probe);
  // From code, a press and a release make no click; the one click expected below comes from
  // click().
  b.pointerDown();
  b.pointerDown();  // already held
  EXPECT_TRUE(b.held());
  b.pointerUp();
  b.pointerUp();  // not held any more
  b.click();
  EXPECT_EQ(probe.calls, (Calls{"A down", "A up", "A click"}));
  // Through the registry, as scripts do.
  engine.call(b, "click");
  EXPECT_EQ(probe.calls.back(), "A click");
}

TEST_F(Events, DragGoesToTheParentAndStealsTheClick) {
  auto& list = box("List", {0, 0}, {1000, 1000});
  // The button does not handle drags, so they pass up to the list.
  auto& drag = list.addComponent<DragRecorder>();
  button("Item", {100, 100}, {200, 100}, probe, &list);
  input.pointerDown({150, 150});
  input.pointerMove({155, 150});  // within the drag threshold
  frame();
  EXPECT_TRUE(drag.log.empty());
  // Now 30 from the press, which starts the drag. The delta is counted from the last position, 180
  // - 155 = 25, not from the press. Begin and the first drag come in the same frame.
  input.pointerMove({180, 150});
  frame();
  EXPECT_EQ(drag.log, (Calls{"begin", "drag"}));
  EXPECT_EQ(drag.deltas.back(), Vec2(25, 0));
  // The list took the drag: the button was released and will not click.
  EXPECT_EQ(probe.calls, (Calls{"Item down", "Item up"}));
  // Move and release share a frame, yet the drag must be delivered before the end, with its own
  // delta of (0, -20).
  input.pointerMove({180, 130});
  input.pointerUp({180, 130});
  frame();
  EXPECT_EQ(drag.log, (Calls{"begin", "drag", "drag", "end"}));
  EXPECT_EQ(drag.deltas.back(), Vec2(0, -20));
  EXPECT_EQ(probe.calls, (Calls{"Item down", "Item up"}));
}

TEST_F(Events, EventTriggerPassesThePointerEvent) {
  auto& area = box("Area", {0, 0}, {400, 400});
  auto& trigger = area.addComponent<at::EventTrigger>();
  std::vector<at::Value> got;
  trigger.drag.addListener([&](const at::Value& v) { got.push_back(v); });
  input.pointerDown({100, 100});
  // A single move far enough to start the drag is delivered as a drag too, with the whole distance
  // as its delta: (30, 40).
  input.pointerMove({130, 140});
  input.pointerUp({130, 140});
  frame();
  ASSERT_EQ(got.size(), 1u);
  at::PointerEvent e;
  // The listener gets a generic Value; this turns it back into a PointerEvent. The press position
  // stays where the pointer went down.
  at::Reflect<at::PointerEvent>::set(e, got[0]);
  EXPECT_EQ(e.delta, Vec2(30, 40));
  EXPECT_EQ(e.pressPosition, Vec2(100, 100));
}

TEST_F(Events, FingersHoldButtonsIndependently) {
  button("Gas", {100, 100}, {100, 100}, probe);
  button("Left", {400, 100}, {100, 100}, probe);
  // Each finger has its own id and its own held button, so lifting finger 1 below leaves "Gas"
  // down.
  input.touchDown(0, {150, 150});
  input.touchDown(1, {450, 150});
  frame();
  EXPECT_EQ(probe.calls, (Calls{"Gas down", "Left down"}));
  input.touchUp(1, {450, 150});
  frame();
  EXPECT_EQ(probe.calls, (Calls{"Gas down", "Left down", "Left up", "Left click"}));
  input.touchCancel(0);
  frame();
  EXPECT_EQ(probe.calls.back(), "Gas up");  // cancelled: released, no click
}

TEST_F(Events, VirtualButtonHeldByAFinger) {
  auto& b = box("Jump", {0, 0}, {100, 100}).addComponent<at::VirtualButton>();
  b.buttonName = "Jump";
  auto& vi = at::VirtualInput::of(engine);
  input.touchDown(0, {50, 50});
  frame();
  frame();  // the virtual press lands at the next frame's start
  EXPECT_TRUE(vi.getButton("Jump"));
  input.touchUp(0, {50, 50});
  // The release takes the same two frames as the press: one to handle the touch, one for the
  // virtual button to change.
  frame();
  frame();
  EXPECT_FALSE(vi.getButton("Jump"));
  // Hidden while a finger holds it: the virtual button is let go as well.
  input.touchDown(1, {50, 50});
  frame();
  // No touchUp follows, so hiding the button is what ends the press here.
  b.gameObject().setActive(false);
  frame();
  frame();
  EXPECT_FALSE(vi.getButton("Jump"));
}

TEST_F(Events, HitTestFollowsCanvasScaling) {
  // A button in the top-right corner, 200 x 100 canvas units.
  auto& obj = box("Corner", {0, 0}, {200, 100});
  auto* rt = obj.getComponent<at::RectTransform>();
  // Anchors and pivot at (1, 1) keep the button's top-right corner on that of the canvas at any
  // screen size.
  rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(1, 1);
  auto& b = obj.addComponent<at::Button>();
  int clicks = 0;
  b.onClick.addListener([&] { ++clicks; });
  struct Case {
    Vec2 screen;
    float match;
    Vec2 point;
    at::UiRect rect;
  };
  // The canvas scale is screen size over 1920 x 1080. At 960 x 540 it is 0.5 and the button
  // measures 100 x 50, so its lower left is (860, 490). At 2400 x 1080 width and height disagree,
  // and match decides: 0 gives 1.25 and a button of 250 x 125, 1 gives 200 x 100.
  const std::vector<Case> cases = {
      {{1920, 1080}, 0.5f, {1800, 1000}, {{1720, 980}, {1920, 1080}}},
      {{960, 540}, 0.5f, {900, 500}, {{860, 490}, {960, 540}}},
      {{2400, 1080}, 0.0f, {2300, 1000}, {{2150, 955}, {2400, 1080}}},  // follows the width: 1.25
      {{2400, 1080}, 1.0f, {2300, 1000}, {{2200, 980}, {2400, 1080}}},  // follows the height: 1
  };
  for (const auto& c : cases) {
    input.setScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    canvas.matchWidthOrHeight = c.match;
    at::UiRect r = at::screenRectOf(obj, c.screen);
    EXPECT_NEAR(r.min.x, c.rect.min.x, 1e-3) << c.screen.x;
    EXPECT_NEAR(r.min.y, c.rect.min.y, 1e-3) << c.screen.x;
    EXPECT_NEAR(r.max.x, c.rect.max.x, 1e-3) << c.screen.x;
    EXPECT_NEAR(r.max.y, c.rect.max.y, 1e-3) << c.screen.x;
    clicks = 0;
    tap(c.point);
    EXPECT_EQ(clicks, 1) << c.screen.x << " match " << c.match;
    // Just off the lower-left corner. In the last row this is (2195, 975), which a button scaled
    // by width would still cover, so a wrong scale shows up here.
    tap(c.rect.min - Vec2(5, 5));
    EXPECT_EQ(clicks, 1) << "outside, " << c.screen.x;
  }
}

TEST_F(Events, NavigationMovesSelectionAndSubmits) {
  auto& a = button("A", {100, 100}, {100, 100}, probe);
  auto& b = button("B", {300, 100}, {100, 100}, probe);
  auto& c = button("C", {300, 400}, {100, 100}, probe);
  a.select();
  EXPECT_EQ(events.selected(), &a.gameObject());
  // B lies to the right of A at the same height, and C straight above B, since y grows upwards.
  input.setKey("right", true);
  frame();
  EXPECT_EQ(events.selected(), &b.gameObject());
  input.setKey("right", false);
  input.setKey("up", true);
  frame();
  EXPECT_EQ(events.selected(), &c.gameObject());
  // Submitting gives the click alone, without the down and up of a pointer press.
  input.setKey("return", true);
  frame();
  EXPECT_EQ(probe.calls, (Calls{"C click"}));
  // A press away from the selected control drops the selection.
  tap({1500, 900});
  EXPECT_EQ(events.selected(), nullptr);
}

}  // namespace
}  // namespace uitest
