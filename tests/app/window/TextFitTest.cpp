// Every label of the menu and of the level's display fits its box, at the
// desktop's usual window sizes: a text that would spill past its panel must
// wrap or shrink (best fit).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/reflect/Value.h"
#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiLayout.h"

namespace at {
namespace {

// The fonts are static, shared by both tests, while each test builds its own apps, one for each
// window size.
class TextFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // With no font found, both pointers stay null and SetUp skips the tests instead of failing
    // them.
    if (gfx::findDejaVuFont().empty()) return;
    regular_ = gfx::Font::loadDefault();
    bold_ = gfx::Font::loadDefault(true);
  }
  static void TearDownTestSuite() {
    regular_.reset();
    bold_.reset();
  }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so overflowing() is not reached without a
    // regular font.
    if (!regular_) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  }

  // The labels now on screen that spill out of their boxes, as the renderer lays them out.
  std::vector<std::string> overflowing(Engine& e, Vec2 screen) {
    std::vector<std::string> out;
    for (const UiItem& item : collectUi(e, screen)) {
      const auto* text = dynamic_cast<const Text*>(item.graphic);
      // The cast gives null for graphics that are not text; empty and clipped labels are left out
      // too.
      if (!text || text->text.empty() || item.clipped) continue;
      gfx::TextStyle style;
      // Sizes are scaled to pixels, with a floor of one: a font size of 30 at a pixelScale of 0.5
      // is measured at 15.
      style.fontSize = std::max(1.0f, text->fontSize * item.pixelScale);
      style.bold = text->fontStyle == FontStyle::Bold || text->fontStyle == FontStyle::BoldAndItalic;
      style.wrap = text->wrap;
      style.bestFit = text->bestFit;
      style.minSize = std::max(1.0f, text->minFontSize * item.pixelScale);
      // Only the width and height are compared below, so the box's top can stay at 0.
      const gfx::Rect box{item.rect.min.x, 0, item.rect.width(), item.rect.height()};
      const gfx::TextLayout l =
          gfx::layoutText(style.bold ? *bold_ : *regular_, nullptr, text->text, box, style);
      // A pixel of slack for rounding; the line's descent may brush the box.
      const bool wide = l.extent.x > box.w + 1.5f;
      // A box 40 high lets the text reach 40 * 1.25 + 1.5 = 51.5, while a width of 200 allows only
      // 201.5.
      const bool tall = l.extent.y > box.h * 1.25f + 1.5f;
      if (wide || tall)
        out.push_back(text->gameObject().path() + " \"" + text->text + "\" " + std::to_string(l.extent.x) +
                      "x" + std::to_string(l.extent.y) + " in " + std::to_string(box.w) + "x" +
                      std::to_string(box.h));
    }
    return out;
  }

  static inline std::unique_ptr<gfx::Font> regular_, bold_;
};

TEST_F(TextFit, EveryMenuScreenAtEverySize) {
  // Two window shapes, 16:9 and 4:3, each in a smaller and a larger size.
  const Vec2 sizes[] = {{1280, 720}, {800, 600}, {1920, 1080}, {1024, 768}};
  const char* screens[] = {"/Canvas/Landing",     "/Canvas/Settings",      "/Canvas/Modes",
                           "/Canvas/TruckScreen", "/Canvas/TrailerScreen", "/Canvas/Levels",
                           "/Overlay/Loading",    "/Dialogs/Quit",         "/Dialogs/TruckCoins"};
  for (Vec2 size : sizes) {
    AppOptions o;
    o.headless = true;
    o.scene = 2;
    App app(o, "/proc/self/exe");
    // Set before launch, so the scene starts at the same size that overflowing() is given later.
    Input::of(app.engine()).setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    ASSERT_TRUE(app.launch());
    app.runFrames(2);
    for (const char* path : screens) {
      // The lookup must also find inactive objects, as the pass before switched this screen off.
      GameObject* s = app.engine().findObject(path);
      ASSERT_NE(s, nullptr) << path;
      // One screen is active at a time, so a label that spills is reported under its own path.
      for (const char* other : screens)
        if (GameObject* o2 = app.engine().findObject(other)) o2->setActive(o2 == s);
      app.runFrames(1);
      // The garage's longest names are on its second and third pages.
      const int pages = std::string(path) == "/Canvas/TruckScreen" ? 3 : 1;
      // Page 0 is measured as the screen opens; pages 1 and 2 each follow one more IncrementTruck
      // call.
      for (int page = 0; page < pages; ++page) {
        if (page > 0)
          app.engine().call(*app.engine().findObject("/Menu")->getComponent("mainMenuController"),
                            "IncrementTruck", Value(1));
        app.runFrames(1);
        for (const std::string& bad : overflowing(app.engine(), size))
          ADD_FAILURE() << size.x << "x" << size.y << " " << path << ": " << bad;
      }
    }
  }
}

}  // namespace
}  // namespace at

namespace at {
namespace {

TEST_F(TextFit, EveryLevelPanelAtEverySize) {
  const Vec2 sizes[] = {{1280, 720}, {800, 600}, {1920, 1080}, {1024, 768}};
  const char* panels[] = {"/HUD/GamePlay",        "/HUD/Instructions",  "/HUD/PausePanel",
                          "/HUD/LevelClearPanel", "/HUD/GameOverPanel", "/HUD/ControlDialog"};
  // The longest instruction of the career, as the mission panel and the pause panel show it.
  const std::string longest =
      "Work the port crane: lower the hook onto the car on the trailer, lift it over the ship and set it "
      "down in the green frame.";
  // A fresh app for each size keeps switched panels and replaced texts from carrying over.
  for (Vec2 size : sizes) {
    AppOptions o;
    o.headless = true;
    o.scene = 1;
    App app(o, "/proc/self/exe");
    Input::of(app.engine()).setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    ASSERT_TRUE(app.launch());
    app.runFrames(120);
    Engine& e = app.engine();
    // The loading cover is not among the panels, so the loop below would leave it on and its
    // labels would count under each of them.
    if (GameObject* loading = e.findObject("/HUD/Loading")) loading->setActive(false);
    for (const char* path : {"/HUD/Instructions/Box/Text", "/HUD/PausePanel/Box/Objective/Text"})
      if (GameObject* t = e.findObject(path)) t->getComponent<Text>()->setText(longest);
    for (const char* path : panels) {
      // The comparison goes through std::string to match the characters, not the pointers.
      for (const char* other : panels)
        if (GameObject* p = e.findObject(other)) p->setActive(std::string(other) == path);
      app.runFrames(1);
      // The frame just run may have let the game write its own instruction here, so the long one
      // is put back. No frame runs between this and the measuring, which reads the text directly.
      if (GameObject* t = e.findObject("/HUD/Instructions/Box/Text"))
        t->getComponent<Text>()->setText(longest);
      // ADD_FAILURE lets the loops go on, so one run lists the spilling labels of the remaining
      // panels and sizes too.
      for (const std::string& bad : overflowing(e, size))
        ADD_FAILURE() << size.x << "x" << size.y << " " << path << ": " << bad;
    }
  }
}

}  // namespace
}  // namespace at
