// Colour and material effects: the blink, the texture scroll, the paint
// changer, the random look and the interface toggle.
#include <gtest/gtest.h>

#include <set>

#include "effects/ColourEffects.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Plugin.h"
#include "platform/looks/Material.h"
#include "platform/ui/Graphic.h"
#include "support/EngineTest.h"

namespace {

using at::Color;

// Drives each colour or material component through its effect and compares the result with colours
// worked out by hand. The fixture supplies an engine with plugins, plus helpers that build
// renderers around shared materials. Tests of tinting read the drawn material of a renderer and
// then the shared one, because an effect must change only what its own renderer draws. Time-based
// effects are advanced by running frames, while the toggle's methods are called directly and take
// effect without a frame.
void expectColor(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-3);
  EXPECT_NEAR(a.g, b.g, 1e-3);
  EXPECT_NEAR(a.b, b.b, 1e-3);
  EXPECT_NEAR(a.a, b.a, 1e-3);
}

class ColourEffects : public at::test::EngineTest {
 protected:
  ColourEffects() { at::installPlugins(engine); }
  // Meshes given the same MaterialRef share one material, which is what lets a test tell a
  // renderer's own tinted copy from the untouched original.
  at::MeshRenderer& mesh(const char* name, at::GameObject* parent, const at::MaterialRef& m) {
    auto& r = engine.createObject(name, parent).addComponent<at::MeshRenderer>();
    r.setSharedMaterial(m);
    return r;
  }
  at::MaterialRef material(const char* name) { return std::make_shared<at::Material>(name); }
};

TEST_F(ColourEffects, LerPColorGoesBackAndForthOverItsDuration) {
  auto lamp = material("Lamp");
  auto& r = mesh("Beacon", nullptr, lamp);
  auto& blink = r.gameObject().addComponent<at::LerPColor>();  // finds the renderer itself
  blink.colorStart = {1, 0, 0, 1};
  blink.colorEnd = {1, 1, 1, 1};
  blink.duration = 0.5f;
  // A quarter second is half of the 0.5 s duration, so green and blue are halfway from 0 to 1
  // while red is 1 at both ends.
  testsupport::runUntil(engine, 0.25);
  expectColor(r.drawnMaterial(0)->color(), {1, 0.5f, 0.5f, 1});
  // At 0.75 s the blink is 0.25 s into its way back, so it shows the same halfway colour; at 1.0 s
  // the full cycle of twice the duration ends on the start colour.
  testsupport::runUntil(engine, 0.75);
  expectColor(r.drawnMaterial(0)->color(), {1, 0.5f, 0.5f, 1});
  testsupport::runUntil(engine, 1.0);
  expectColor(r.drawnMaterial(0)->color(), {1, 0, 0, 1});
  expectColor(lamp->color(), {1, 1, 1, 1});  // the shared lamp material is left alone
  // A zero duration must give the start colour rather than a NaN from a division; EXPECT_NEAR
  // would fail on NaN.
  blink.duration = 0;
  frames(1);
  expectColor(r.drawnMaterial(0)->color(), {1, 0, 0, 1});
}

TEST_F(ColourEffects, MaterialOffsetScrollsWithGameTime) {
  auto& r = mesh("Belt", nullptr, material("Belt"));
  auto& scroll = r.gameObject().addComponent<at::materialOffsetChanger>();
  scroll.scrollSpeed = 0.5f;
  testsupport::runUntil(engine, 2.0);
  const at::Vec2 offset = r.drawnMaterial(0)->textureOffset("_MainTex");
  // The expected value uses the engine's clock instead of 2.0, so it holds for whatever frame time
  // the run ended on; it is about 0.5 * 2 = 1.
  EXPECT_NEAR(offset.x, 0.5 * engine.time().time, 1e-4);
  EXPECT_EQ(offset.y, 0);
}

TEST_F(ColourEffects, ColorChangerPaintsTheShownPaintMeshesEveryTime) {
  auto paint = material("CarPaint");
  auto glass = material("Glass");
  auto& car = engine.createObject("Car");
  auto& body = mesh("Body", &car, paint);
  auto& door = mesh("Door", &car, paint);
  auto& window = mesh("Window", &car, glass);
  auto& hidden = mesh("Spare", &car, paint);
  hidden.gameObject().setActive(false);
  auto& changer = car.addComponent<at::ColorChanger>();
  changer.randomcolor = false;
  changer.wantedColor = {0.1f, 0.6f, 0.2f, 1};
  // The null entry checks that an empty slot in the list is skipped without stopping the paint
  // after it from matching. Glass is not listed, so the window has to stay white.
  changer.paintMat = {nullptr, paint};
  frames(1);  // start paints once
  expectColor(body.drawnMaterial(0)->color(), changer.wantedColor);
  expectColor(door.drawnMaterial(0)->color(), changer.wantedColor);
  expectColor(window.drawnMaterial(0)->color(), {1, 1, 1, 1});
  expectColor(hidden.drawnMaterial(0)->color(), {1, 1, 1, 1});
  expectColor(paint->color(), {1, 1, 1, 1});
  // A second change repaints the body that now draws its own copy of the paint.
  changer.randomcolor = true;
  changer.wantedColor.a = 0.5f;
  changer.Change();
  expectColor(body.drawnMaterial(0)->color(), changer.wantedColor);
  EXPECT_EQ(changer.wantedColor.a, 0.5f) << "a random colour keeps the alpha";
}

TEST_F(ColourEffects, RandomMaterialSelectionCanPickEveryEntry) {
  auto a = material("A"), b = material("B"), c = material("C");
  std::set<std::string> picked;
  // The seeds are fixed, so the outcome repeats from run to run. With an even pick, the chance
  // that 60 draws miss a given entry is (2/3)^60, about 3 in 10^11, so a missing name points to an
  // entry that cannot be reached.
  for (int i = 0; i < 60; ++i) {
    at::Engine e;
    e.random().seed(static_cast<unsigned>(i));
    auto& r = e.createObject("Car").addComponent<at::MeshRenderer>();
    r.gameObject().addComponent<at::RandomMaterialSelection>().materialsList = {a, b, c};
    e.frame(testsupport::kFrame);
    picked.insert(r.sharedMaterial()->name());
  }
  EXPECT_EQ(picked, (std::set<std::string>{"A", "B", "C"}));
  // With a single entry there is no choice left, so this shows that the old material really is
  // replaced.
  auto& only = mesh("Only", nullptr, material("Old"));
  only.gameObject().addComponent<at::RandomMaterialSelection>().materialsList = {b};
  frames(1);
  EXPECT_EQ(only.sharedMaterial(), b);
}

TEST_F(ColourEffects, ToggleColorFlipsTheImageColourAndTheAnimatorFlag) {
  auto& button = engine.createObject("Toggle");
  auto& image = button.addComponent<at::Image>();
  auto& animator = button.addComponent<at::Animator>();
  auto& toggle = button.addComponent<at::toggle_color>();
  toggle.color1 = {1, 0, 0, 1};
  toggle.color2 = {0, 0, 1, 1};
  toggle.modify_color();  // was false: color2
  EXPECT_EQ(image.color, toggle.color2);
  EXPECT_TRUE(toggle.modifyColor);
  toggle.modify_color();  // was true: color1
  EXPECT_EQ(image.color, toggle.color1);
  // This third flip leaves the flag true and color2 showing, so that reset_color has something to
  // undo; after the second flip both were already at their reset values.
  toggle.modify_color();
  toggle.reset_color();
  EXPECT_FALSE(toggle.modifyColor);
  EXPECT_EQ(image.color, toggle.color1);
  toggle.color_change();
  EXPECT_TRUE(animator.getBool("isChange"));
  toggle.color_change();
  EXPECT_FALSE(animator.getBool("isChange"));
  // Turns the flag on again, since two changes have cancelled out and reset_anim would otherwise
  // be checked against a state that is already false.
  toggle.color_change();
  toggle.reset_anim();
  EXPECT_FALSE(toggle.changeColor);
  EXPECT_FALSE(animator.getBool("isChange"));
}

}  // namespace
