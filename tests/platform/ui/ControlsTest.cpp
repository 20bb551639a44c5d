// Slider, scroll bar, image fill, colour picker and scroll view values and
// events, and controls loaded from a scene file.
#include "UiFixture.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/content/ContentLibrary.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

namespace uitest {
namespace {

using at::Vec2;

// Drives sliders, scroll bars, image fill, the colour picker and scroll views through their
// setters, pointer and keys, and checks both the resulting value and the events it raised. A test
// builds its controls with box, feeds input, and calls frame() before it reads what pointer or key
// input did; setters take effect at once. The slider tests share the changes list, filled by the
// listener that slider() attaches, so they clear it wherever earlier steps would blur the result.
// The last test builds the same kinds of control from JSON and checks that loading sets values
// without raising events.
struct Controls : UiTest {
  std::vector<float> changes;
  at::Slider& slider(float min, float max, bool whole) {
    auto& s = box("Slider", {100, 100}, {400, 40}).addComponent<at::Slider>();
    s.setMinValue(min);
    s.setMaxValue(max);
    s.setWholeNumbers(whole);
    // Added after the range is set, so nothing raised by the set-up itself lands in changes.
    s.onValueChanged.addListener(
        [this](const at::Value& v) { changes.push_back(static_cast<float>(v.asFloat())); });
    return s;
  }
};

TEST_F(Controls, SliderClampsRoundsAndNotifiesOnChange) {
  struct Case {
    float min, max;
    bool whole;
    float start, set, expect;
    bool fires;
  };
  const std::vector<Case> cases = {
      {0, 1, false, 0.5f, 0.25f, 0.25f, true},
      {0, 1, false, 0.5f, 1.7f, 1.0f, true},
      {0, 1, false, 0.5f, -3.0f, 0.0f, true},
      {0, 1, false, 1.0f, 2.0f, 1.0f, false},  // clamped to where it already is
      {0, 1, false, 0.5f, 0.5f, 0.5f, false},
      {0, 10, true, 2.0f, 6.4f, 6.0f, true},
      {0, 10, true, 6.0f, 5.6f, 6.0f, false},
      {-5, 5, false, 0.0f, -7.0f, -5.0f, true},
  };
  for (const auto& c : cases) {
    auto& s = slider(c.min, c.max, c.whole);
    // The start value goes in silently; the clear below drops what the previous case recorded.
    s.setValueWithoutNotify(c.start);
    changes.clear();
    // The new value is clamped and rounded before it is compared with the old one. From 2, 6.4
    // becomes 6 and fires; from 6, 5.6 also becomes 6, which is no change, so nothing fires.
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expect) << c.set;
    // Comparing whole lists checks the count as well: one event at most, carrying the final value
    // and not the one asked for.
    EXPECT_EQ(changes, c.fires ? std::vector<float>{c.expect} : std::vector<float>{}) << c.set;
    engine.destroyImmediate(&s.gameObject());
  }
}

TEST_F(Controls, SliderRangeChangeReclampsTheValue) {
  auto& s = slider(0, 10, false);
  s.setValue(8);
  changes.clear();
  // 8 lies above the new maximum, so the value drops to 5 and listeners hear of it, though nobody
  // called setValue. Normalized, that is (5 - 0) / (5 - 0) = 1.
  s.setMaxValue(5);
  EXPECT_FLOAT_EQ(s.value(), 5);
  EXPECT_EQ(changes, std::vector<float>{5});
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1);
}

TEST_F(Controls, SliderFollowsThePointerAndNavigation) {
  auto& s = slider(0, 1, false);  // 400 wide from x 100
  // The fill starts with no size; the slider shows its value by moving this rect's anchors.
  auto* fill = box("Fill", {0, 0}, {0, 0}, &s.gameObject()).getComponent<at::RectTransform>();
  s.fillRect.reset(fill);
  input.pointerDown({400, 120});
  frame();
  // (400 - 100) / 400 = 0.75.
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
  input.pointerMove({200, 500});  // dragging follows at once, wherever the finger goes
  frame();
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
  // x 0 is left of the track and would give -0.25, so the value stops at 0. The release at the
  // same point adds no further event.
  input.pointerMove({0, 120});
  input.pointerUp({0, 120});
  frame();
  EXPECT_FLOAT_EQ(s.value(), 0.0f);
  EXPECT_EQ(changes, (std::vector<float>{0.75f, 0.25f, 0.0f}));

  s.direction = at::SliderDirection::RightToLeft;
  // The same point gave 0.75 before; with the direction reversed it counts from the right end, 1 -
  // 0.75 = 0.25.
  tap({400, 120});
  EXPECT_FLOAT_EQ(s.value(), 0.25f);

  // Arrow keys act on the selected control, so the slider must be selected first. One press moves
  // it by 0.1 here.
  s.select();
  input.setKey("left", true);  // right to left: left raises the value
  frame();
  EXPECT_NEAR(s.value(), 0.35f, 1e-5);
}

TEST_F(Controls, ImageFillAmountIsClamped) {
  auto& img = *box("Bar", {0, 0}, {100, 10}).getComponent<at::Image>();
  const at::FieldInfo* field = img.typeInfo()->findField("fillAmount");
  ASSERT_NE(field, nullptr);
  struct Case {
    float set, expect;
  };
  for (const auto& c : std::vector<Case>{{-0.5f, 0}, {0.3f, 0.3f}, {2, 1}, {1, 1}}) {
    // Starting from 0.5 each time keeps a result of the previous row from passing for this one:
    // both of the last two rows expect 1.
    img.setFillAmount(0.5f);
    img.setFillAmount(c.set);
    EXPECT_FLOAT_EQ(img.fillAmount(), c.expect) << c.set;
    img.setFillAmount(0.5f);
    // Writing through the reflected field must clamp just as the setter does: -0.5 becomes 0 and 2
    // becomes 1.
    field->set(at::Target{&img, nullptr}, at::Value(c.set));  // as a scene file or script sets it
    EXPECT_FLOAT_EQ(img.fillAmount(), c.expect) << c.set;
  }
}

TEST_F(Controls, ScrollbarStepsAndEvents) {
  auto& bar = box("Bar", {0, 0}, {20, 400}).addComponent<at::Scrollbar>();
  std::vector<float> got;
  bar.onValueChanged.addListener([&](const at::Value& v) { got.push_back(static_cast<float>(v.asFloat())); });
  bar.setValue(0.7f);
  // Same value again: no event. The 3 below is clamped to 1 and does fire, which leaves two
  // entries.
  bar.setValue(0.7f);
  bar.setValue(3);
  EXPECT_EQ(got, (std::vector<float>{0.7f, 1.0f}));
  bar.setNumberOfSteps(5);  // 0, 0.25, 0.5, 0.75, 1
  // With five steps the spacing is 0.25; 0.6 is nearer to 0.5 than to 0.75.
  bar.setValue(0.6f);
  EXPECT_FLOAT_EQ(bar.value(), 0.5f);
}

TEST_F(Controls, ColourPickerConvertsAndPicks) {
  struct Case {
    float h, s, v;
    at::Color rgb;
  };
  // Hue runs from 0 to 1 for the full circle, so a third is green. In the last row the largest
  // channel is the value, 0.8, and the smallest is 0.8 * (1 - 0.5) = 0.4. Grey has no hue of its
  // own and must come back as 0.
  const std::vector<Case> cases = {
      {0, 1, 1, {1, 0, 0, 1}},
      {1.0f / 3, 1, 1, {0, 1, 0, 1}},
      {2.0f / 3, 1, 1, {0, 0, 1, 1}},
      {1.0f / 6, 1, 1, {1, 1, 0, 1}},
      {0, 0, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
      {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f, 1}},
  };
  for (const auto& c : cases) {
    at::Color got = at::hsvToColor(c.h, c.s, c.v);
    EXPECT_NEAR(got.r, c.rgb.r, 1e-5);
    EXPECT_NEAR(got.g, c.rgb.g, 1e-5);
    EXPECT_NEAR(got.b, c.rgb.b, 1e-5);
    // Converts the expected colour, not the one just computed, so an error in one direction cannot
    // cancel out in the other.
    at::Vec3 back = at::colorToHsv(c.rgb);
    EXPECT_NEAR(back.x, c.h, 1e-5);
    EXPECT_NEAR(back.y, c.s, 1e-5);
    EXPECT_NEAR(back.z, c.v, 1e-5);
  }

  auto& area = box("Picker", {0, 0}, {200, 200});
  auto& picker = area.addComponent<at::ColorPicker>();
  auto& hue = box("Hue", {300, 0}, {200, 20}).addComponent<at::Slider>();
  picker.hueSlider.reset(&hue);
  std::vector<at::Color> got;
  picker.onColorChanged.addListener([&](const at::Value& v) { got.push_back(v.asColor()); });
  frame();  // start: listens to the hue slider
  hue.setValue(2.0f / 3);
  EXPECT_NEAR(picker.hue(), 2.0f / 3, 1e-6);
  // Across the 200 x 200 area x gives saturation, 100 / 200, and y gives value, 150 / 200.
  tap({100, 150});  // half saturation, three quarters value
  EXPECT_FLOAT_EQ(picker.saturation(), 0.5f);
  EXPECT_FLOAT_EQ(picker.value(), 0.75f);
  // One event from the hue slider and one from the tap.
  ASSERT_EQ(got.size(), 2u);
  // At hue 2/3 blue carries the value, 0.75, and red is 0.75 * (1 - 0.5) = 0.375.
  EXPECT_NEAR(got.back().b, 0.75f, 1e-5);
  EXPECT_NEAR(got.back().r, 0.375f, 1e-5);
  EXPECT_EQ(picker.color(), got.back());
}

TEST_F(Controls, ScrollViewFollowsItsScrollbarAndDrags) {
  // A 100-high viewport over 400-high content.
  auto& view = box("View", {0, 0}, {300, 100});
  view.addComponent<at::RectMask2D>();
  auto& content = box("Content", {0, 0}, {300, 400}, &view);
  auto& item = box("Item", {0, 0}, {300, 50}, &content);  // bottom of the content
  auto& bar = box("Bar", {400, 0}, {20, 100}).addComponent<at::Scrollbar>();
  bar.direction = at::ScrollbarDirection::BottomToTop;
  auto& scroll = view.addComponent<at::ScrollRect>();
  scroll.content.reset(content.getComponent<at::RectTransform>());
  scroll.horizontal = false;
  scroll.verticalScrollbar.reset(&bar);
  frame();
  // The handle shows the visible share of the content, 100 / 400. Position 0 is the bottom end,
  // where the content's lower edge meets the viewport's.
  EXPECT_FLOAT_EQ(bar.size(), 0.25f);
  EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 0);
  EXPECT_EQ(events.raycast({150, 25}), &item);

  // The content can travel 400 - 100 = 300, so 0.7 moves it down by 210. No frame is needed: the
  // view follows the bar's event directly.
  bar.setValue(0.7f);
  EXPECT_NEAR(scroll.normalizedPosition().y, 0.7f, 1e-5);
  EXPECT_NEAR(at::screenRectOf(content, input.screenSize()).min.y, -210, 1e-3);
  // The item is scrolled out of the viewport: the mask hides it from the pointer.
  EXPECT_NE(events.raycast({150, 25}), &item);

  // The drag asks for 450 upwards where only 210 are left, so the content stops at position 0, and
  // the bar is moved along with it.
  input.pointerDown({150, 50});
  input.pointerMove({150, 500});  // far past the top end: stops there
  input.pointerUp({150, 500});
  frame();
  EXPECT_NEAR(scroll.normalizedPosition().y, 0.0f, 1e-5);
  EXPECT_NEAR(bar.value(), 0.0f, 1e-5);
}

TEST_F(Controls, ControlsLoadFromASceneFile) {
  // The random suffix keeps runs at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("at-ui-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // library is made.
  std::ofstream(dir / "buildlist.json") << R"({"layers": ["Default"], "scenes": []})";
  auto library = std::make_shared<at::ContentLibrary>(dir);
  std::string error;
  // "value" comes before "maxValue" and the event is bound: loading neither
  // clamps the value to the default range nor fires the event.
  auto built = library->buildFromText(R"({"objects": [
    {"name": "Probe", "components": [{"type": "Probe"}]},
    {"name": "Menu", "components": [{"type": "Canvas", "sortingOrder": 3, "matchWidthOrHeight": 1}],
     "children": [
       {"name": "Music", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [0, 0], "sizeDelta": [100, 20]},
          {"type": "Image", "fillMethod": "Radial360", "fillAmount": 0.5},
          {"type": "Slider", "value": 5, "maxValue": 10,
           "onValueChanged": [{"target": "/Probe", "component": "Probe", "op": "take"}]}]},
       {"name": "Go", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [200, 0], "sizeDelta": [100, 100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "/Probe", "component": "Probe", "op": "hit"}],
           "onPointerDown": [{"target": "/Probe", "component": "Probe", "op": "press", "arg": 2}],
           "onPointerUp": [{"target": "/Probe", "component": "Probe", "op": "release"}]}]}]}]})",
                                      "menu.json", error);
  ASSERT_TRUE(built) << error;
  // The objects can be found by path only once they are attached to the engine. The built result
  // is moved from and must not be used afterwards.
  engine.attach(std::move(*built), &engine.createScene("menu"));
  std::filesystem::remove_all(dir);

  auto* probe = engine.findObject("/Probe")->getComponent<Probe>();
  auto* music = engine.findObject("/Menu/Music");
  auto* s = music->getComponent<at::Slider>();
  EXPECT_FLOAT_EQ(s->value(), 5);
  EXPECT_TRUE(probe->values.empty());
  EXPECT_EQ(music->getComponent<at::Image>()->fillMethod, at::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(music->getComponent<at::Image>()->fillAmount(), 0.5f);
  // The binding from the file works now: the change reaches the probe, and 7 stands because the
  // loaded maximum is 10.
  s->setValue(7);
  EXPECT_EQ(probe->values, std::vector<float>{7});

  // The middle of "Go", which spans x 200 to 300. The bound argument 2 arrives with the press, and
  // the release comes before the click.
  tap({250, 50});
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"press 2", "release", "hit"}));
}

}  // namespace
}  // namespace uitest
