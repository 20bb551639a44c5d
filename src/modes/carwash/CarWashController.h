#pragma once
// The car wash of a level: which kind of work the spray does to the cars
// (plain wash, repaint, polish, clean-repaint-polish or clean-and-polish)
// and the colour a repaint aims at, copied every frame from the HUD's colour
// picker. One per scene; the cars reach it through `_instace`.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ColorPicker;

// What one water hit does to a car, by the level's flags (the first set, in
// this order, decides).
enum class WashKind { Repaint, Polish, CleanRepaintPolish, CleanAndPolish, PlainWash };

class CarWashController : public Component {
  AT_COMPONENT(CarWashController, Component)
 public:
  static void describe(Type<CarWashController>& t);

  // The scene's controller, set at start.
  static Ref<CarWashController> _instace;

  Color color{1, 1, 1, 1};  // the target of a repaint
  Ref<ColorPicker> colorPicker;
  bool isColorChangerLevel = false;  // repaint
  bool isPolishLevel = false;        // polish only
  bool polishAndColor = false;       // clean, repaint, polish
  bool onlyPolishAndClean = false;   // clean, polish

  void isColorLevelMethod(bool on) { isColorChangerLevel = on; }
  void isPolishLevelMethod(bool on) { isPolishLevel = on; }
  void isPolishAndColorLevelMethod(bool on) { polishAndColor = on; }
  void isPolishAndCleanLevelMethod(bool on) { onlyPolishAndClean = on; }

  WashKind kind() const;

  void start() override;
  void update() override;
};

}  // namespace at
