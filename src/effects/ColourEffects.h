#pragma once
// Colour and material effects: a blinking or pulsing light, a scrolling
// texture, paint of a random or chosen colour, a random look among several
// materials, and an interface toggle between two colours.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/looks/Material.h"
#include "platform/looks/Renderer.h"
#include "platform/reflect/Reflect.h"

namespace at {

// Every frame the renderer's colour goes back and forth between colorStart
// and colorEnd, one way in `duration` seconds of game time.
class LerPColor : public Component {
  AT_COMPONENT(LerPColor, Component)
 public:
  static void describe(Type<LerPColor>& t);

  Color colorStart{1, 0, 0, 1};
  Color colorEnd{1, 1, 1, 1};
  float duration = 0.1f;
  Ref<Renderer> rend;  // the renderer on the same object when not set

  void awake() override;
  void update() override;
};

// Every frame the main texture's offset := (game time x scrollSpeed, 0).
class materialOffsetChanger : public Component {
  AT_COMPONENT(materialOffsetChanger, Component)
 public:
  static void describe(Type<materialOffsetChanger>& t);

  float scrollSpeed = 0.5f;
  Ref<Renderer> rend;  // the renderer on the same object when not set

  void awake() override;
  void update() override;
};

// Paints every shown mesh below it whose material is one of `paintMat` in
// `wantedColor` (a random colour first with `randomcolor`), at start and
// on Change().
class ColorChanger : public Component {
  AT_COMPONENT(ColorChanger, Component)
 public:
  static void describe(Type<ColorChanger>& t);

  bool randomcolor = true;
  Color wantedColor{1, 0, 0, 1};
  std::vector<MaterialRef> paintMat;

  void start() override;
  void Change();
};

// Gives the renderer on its object one of `materialsList` at random at start.
class RandomMaterialSelection : public Component {
  AT_COMPONENT(RandomMaterialSelection, Component)
 public:
  static void describe(Type<RandomMaterialSelection>& t);

  std::vector<MaterialRef> materialsList;

  void start() override;
};

// An interface toggle: color_change() flips `changeColor` into the
// animator's "isChange"; modify_color() flips `modifyColor` and shows
// color1 or color2 on the object's image.
class toggle_color : public Component {
  AT_COMPONENT(toggle_color, Component)
 public:
  static void describe(Type<toggle_color>& t);

  Color color1{1, 1, 1, 1};
  Color color2{1, 1, 1, 1};
  bool changeColor = false;
  bool modifyColor = false;

  void color_change();
  void modify_color();
  void reset_color();
  void reset_anim();

 private:
  void setAnimatorFlag();
  void setImageColor(const Color& c);
};

}  // namespace at
