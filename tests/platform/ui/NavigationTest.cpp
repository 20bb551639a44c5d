// The interface by keyboard and pad: screens and their focus, the back key,
// the keys of buttons and their hints, the focus mark.
#include "UiFixture.h"

#include "platform/log/Log.h"
#include "platform/ui/ButtonKey.h"
#include "platform/ui/UiScreen.h"

namespace uitest {
namespace {

using at::Vec2;
using Calls = std::vector<std::string>;

struct Navigation : UiTest {
  at::GameObject& probeObject = engine.createObject("Probe");
  Probe& probe = probeObject.addComponent<Probe>();

  // A full-screen panel with a UiScreen.
  at::UiScreen& screen(const std::string& name, bool modal = true) {
    auto& obj = engine.createObject(name, &canvasObject);
    obj.addComponent<at::RectTransform>().stretch();
    auto& s = obj.addComponent<at::UiScreen>();
    s.modal = modal;
    return s;
  }
  at::ButtonKey& keys(at::Button& b, std::vector<std::string> k, std::vector<std::string> pad = {}) {
    auto& bk = b.gameObject().addComponent<at::ButtonKey>();
    bk.keys = std::move(k);
    bk.padButtons = std::move(pad);
    return bk;
  }
  void key(const char* name, bool down) {
    input.setKey(name, down);
    frame();
  }
  void tapKey(const char* name) {
    key(name, true);
    key(name, false);
  }
  void tapPad(const char* name) {
    input.setGamepadConnected(true);
    input.setGamepadButton(name, true);
    frame();
    input.setGamepadButton(name, false);
    frame();
  }
  at::GameObject* selected() { return events.selected(); }
};

TEST_F(Navigation, TheTopScreenTakesTheFocusAndGivesItBack) {
  auto& menu = screen("Menu");
  auto& play = button("Play", {100, 600}, {300, 100}, probe, &menu.gameObject());
  auto& settings = button("Settings", {100, 400}, {300, 100}, probe, &menu.gameObject());
  frame();
  // The control nearest the top left takes the focus; the mark frames it.
  EXPECT_EQ(selected(), &play.gameObject());
  ASSERT_NE(events.navigator().focusMark(), nullptr);
  EXPECT_EQ(events.navigator().focusMark()->transform().parent(), &play.transform());
  tapKey("down");
  EXPECT_EQ(selected(), &settings.gameObject());

  // A dialog over the menu: the focus stays inside it, whatever the arrows say.
  auto& dialog = screen("Dialog");
  auto& ok = button("OK", {800, 500}, {200, 100}, probe, &dialog.gameObject());
  frame();
  EXPECT_EQ(selected(), &ok.gameObject());
  for (const char* k : {"left", "up", "down"}) {
    tapKey(k);
    EXPECT_EQ(selected(), &ok.gameObject()) << k;
  }
  tapKey("return");
  EXPECT_EQ(probe.calls, (Calls{"OK click"}));

  // It goes: the menu has its focus back where it was.
  dialog.gameObject().setActive(false);
  frame();
  EXPECT_EQ(selected(), &settings.gameObject());

  // firstSelected picks the focus of a screen that comes up.
  auto& other = screen("Other");
  button("First", {100, 600}, {300, 100}, probe, &other.gameObject());
  auto& chosen = button("Chosen", {100, 200}, {300, 100}, probe, &other.gameObject());
  other.firstSelected.reset(&chosen);
  other.gameObject().setActive(false);
  other.gameObject().setActive(true);
  frame();
  EXPECT_EQ(selected(), &chosen.gameObject());
}

// The frame never hides a control's own key cap: it lies beneath it from the
// first frame it is made on, and after it moves on. Its own ENTER cap shows
// only where the control's cap does not say Return already.
TEST_F(Navigation, TheFocusFrameLiesUnderTheControlsKeyCap) {
  auto& panel = screen("Panel");
  auto& go = button("Go", {100, 600}, {300, 100}, probe, &panel.gameObject());
  auto& quit = button("Quit", {100, 400}, {300, 100}, probe, &panel.gameObject());
  keys(go, {"return"});
  keys(quit, {"q"});
  frame();
  auto below = [](at::Button& b) {
    at::Transform* cap = b.transform().find("KeyHint");
    at::Transform* mark = b.transform().find("FocusMark");
    return cap && mark && mark->siblingIndex() < cap->siblingIndex();
  };
  auto markCapShown = [&] {
    return events.navigator().focusMark()->transform().find("Key")->gameObject().activeSelf();
  };
  ASSERT_EQ(selected(), &go.gameObject());
  EXPECT_TRUE(below(go));
  EXPECT_FALSE(markCapShown());  // one ENTER, the button's own
  tapKey("down");
  ASSERT_EQ(selected(), &quit.gameObject());
  EXPECT_TRUE(below(quit));
  EXPECT_TRUE(markCapShown());
}

TEST_F(Navigation, AFocusLostToTheMouseComesBackWithTheFirstMove) {
  auto& menu = screen("Menu");
  auto& play = button("Play", {100, 600}, {300, 100}, probe, &menu.gameObject());
  button("Exit", {100, 400}, {300, 100}, probe, &menu.gameObject());
  frame();
  tap({1500, 100});  // on no control
  EXPECT_EQ(selected(), nullptr);
  EXPECT_FALSE(events.navigator().focusMark()->activeSelf());
  tapKey("down");
  EXPECT_EQ(selected(), &play.gameObject());
}

TEST_F(Navigation, BackGoesToTheTopScreenThatHasABackAction) {
  struct Case {
    const char* name;
    bool lowerHasBack, upperModal, upperHasBack;
    Calls calls;
    bool leftToGame;
  };
  const Case cases[] = {
      {"the upper screen's back", true, true, true, {"press 2"}, false},
      {"a modal screen without one swallows it", true, true, false, {}, false},
      {"a plain screen lets it through", true, false, false, {"press 1"}, false},
      {"nobody takes it: the game's", false, false, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& lower = screen("Lower", false);
    auto& upper = screen("Upper", c.upperModal);
    auto bind = [&](at::UiScreen& s, int n) {
      at::EventBinding b;
      b.target.reset(&probeObject);
      b.component = "Probe";
      b.op = "press";
      b.arg = at::Value(n);
      s.onBack.addBinding(b);
    };
    if (c.lowerHasBack) bind(lower, 1);
    if (c.upperHasBack) bind(upper, 2);
    frame();
    probe.calls.clear();
    input.setKey("escape", true);
    frame();
    EXPECT_EQ(probe.calls, c.calls);
    EXPECT_EQ(events.backPressed(), c.leftToGame);
    input.setKey("escape", false);
    frame();
    EXPECT_FALSE(events.backPressed());
    at::destroy(&lower.gameObject());
    at::destroy(&upper.gameObject());
    frame();
  }
  // The pad's B is the back key too.
  frame();
  input.setGamepadConnected(true);
  input.setGamepadButton("b", true);
  frame();
  EXPECT_TRUE(events.backPressed());
}

TEST_F(Navigation, KeysPressButtonsAsAFingerWould) {
  auto& horn = button("Horn", {100, 100}, {100, 100}, probe);
  keys(horn, {"h"}, {"x"});
  frame();
  // A tap: down, up and click in the frame of the key.
  tapKey("h");
  EXPECT_EQ(probe.calls, (Calls{"Horn down", "Horn up", "Horn click"}));
  // Held: the button stays down until the key comes up.
  probe.calls.clear();
  key("h", true);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(horn.held());
  EXPECT_EQ(probe.calls, (Calls{"Horn down"}));
  key("h", false);
  EXPECT_EQ(probe.calls, (Calls{"Horn down", "Horn up", "Horn click"}));
  // The pad button does the same.
  probe.calls.clear();
  tapPad("x");
  EXPECT_EQ(probe.calls, (Calls{"Horn down", "Horn up", "Horn click"}));
  // Hidden while held: let go, no click.
  probe.calls.clear();
  key("h", true);
  horn.gameObject().setActive(false);
  frame();
  EXPECT_EQ(probe.calls, (Calls{"Horn down", "Horn up"}));
  key("h", false);
  horn.gameObject().setActive(true);
  // Not interactable: nothing.
  probe.calls.clear();
  horn.setInteractable(false);
  tapKey("h");
  EXPECT_TRUE(probe.calls.empty());
}

// One key let go and another pressed in the same frame: the first button is
// released before the second is pressed (a crane's stop for the one must not
// cancel the other's start), whatever order the buttons were made in.
TEST_F(Navigation, AKeyLetGoReleasesBeforeAKeyPressedInTheSameFrame) {
  auto& later = button("Later", {400, 100}, {100, 100}, probe);
  auto& first = button("First", {100, 100}, {100, 100}, probe);
  keys(later, {"j"});
  keys(first, {"k"});
  frame();
  key("k", true);
  probe.calls.clear();
  input.setKey("k", false);
  input.setKey("j", true);
  frame();
  EXPECT_EQ(probe.calls, (Calls{"First up", "First click", "Later down"}));
  key("j", false);
}

TEST_F(Navigation, AModalScreenMutesTheKeysBeneathIt) {
  auto& horn = button("Horn", {100, 100}, {100, 100}, probe);
  keys(horn, {"h"});
  auto& pause = screen("Pause");
  auto& resume = button("Resume", {800, 500}, {200, 100}, probe, &pause.gameObject());
  keys(resume, {"escape"});
  frame();
  tapKey("h");
  EXPECT_TRUE(probe.calls.empty());
  // The pause panel's own key works, and takes the back key with it.
  tapKey("escape");
  EXPECT_EQ(probe.calls, (Calls{"Resume down", "Resume up", "Resume click"}));
  pause.gameObject().setActive(false);
  frame();
  probe.calls.clear();
  tapKey("h");
  EXPECT_EQ(probe.calls, (Calls{"Horn down", "Horn up", "Horn click"}));
}

TEST_F(Navigation, AKeyTakenByAButtonIsNotUsedTwice) {
  auto& menu = screen("Menu");
  auto& go = button("Go", {100, 600}, {300, 100}, probe, &menu.gameObject());
  auto& other = button("Other", {100, 400}, {300, 100}, probe, &menu.gameObject());
  keys(other, {"return"});
  auto& twin = button("Twin", {600, 400}, {300, 100}, probe, &menu.gameObject());
  keys(twin, {"return"});
  frame();
  ASSERT_EQ(selected(), &go.gameObject());
  // Return belongs to "Other": the focused "Go" is not pressed, nor the twin.
  tapKey("return");
  EXPECT_EQ(probe.calls, (Calls{"Other down", "Other up", "Other click"}));
  // Escape on a button is that screen's back: it does not reach the game.
  keys(go, {"escape"});
  probe.calls.clear();
  input.setKey("escape", true);
  frame();
  EXPECT_FALSE(events.backPressed());
  key("escape", false);
  EXPECT_EQ(probe.calls, (Calls{"Go down", "Go up", "Go click"}));
}

TEST_F(Navigation, HintsNameTheKeyAndThePadOnceItIsUsed) {
  struct Case {
    std::vector<std::string> keys, pad;
    const char* hint;
    const char* keyText;
    const char* padText;
  };
  const Case cases[] = {
      {{"escape"}, {"b"}, "", "ESC", "B"},
      {{"h"}, {"x"}, "", "H", "X"},
      {{"up", "w"}, {"righttrigger"}, "", "↑", "RT"},
      {{"q"}, {"leftshoulder"}, "", "Q", "LB"},
      {{"space"}, {}, "", "SPACE", ""},
      {{"return"}, {"a"}, "GO", "GO", "A"},
  };
  std::vector<at::ButtonKey*> made;
  float y = 50;
  for (const Case& c : cases) {
    auto& b = button("B", {100, y}, {200, 80}, probe);
    y += 120;
    auto& k = keys(b, c.keys, c.pad);
    k.hint = c.hint;
    made.push_back(&k);
  }
  frame();
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_NE(made[i]->hintLabel(), nullptr);
    EXPECT_EQ(made[i]->hintLabel()->text, cases[i].keyText);
    EXPECT_TRUE(made[i]->hintLabel()->gameObject().activeInHierarchy());
  }
  tapPad("y");
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i]->hintLabel()->text, cases[i].padText);
    EXPECT_EQ(made[i]->hintLabel()->gameObject().activeInHierarchy(), *cases[i].padText != 0);
  }
  tapKey("k");
  EXPECT_EQ(made[0]->hintLabel()->text, "ESC");
  // No hint when asked for none.
  auto& quiet = button("Quiet", {800, 50}, {200, 80}, probe);
  auto& qk = quiet.gameObject().addComponent<at::ButtonKey>();
  qk.keys = {"m"};
  qk.showHint = false;
  frame();
  EXPECT_FALSE(qk.hintLabel()->gameObject().activeInHierarchy());
}

TEST_F(Navigation, UnknownKeysAreReportedWithTheButton) {
  at::LogCapture log;
  auto& b = button("Odd", {100, 100}, {100, 100}, probe);
  keys(b, {"banana"}, {"z"});
  frame();
  EXPECT_TRUE(log.containsError("ButtonKey on /Canvas/Odd: no key \"banana\""));
  EXPECT_TRUE(log.containsError("ButtonKey on /Canvas/Odd: no pad button \"z\""));
}

}  // namespace
}  // namespace uitest
