#pragma once
// A level button of a menu grid. Each time its object is activated (the grid
// is shown) it writes its level number, shows its lock when the level is not
// yet open and highlights the newest open level. The three kinds differ only
// in the progress counter they read.
#include <string>

#include "menu/mainMenuController.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace at {

class LevelButtonBase : public Component {
  AT_COMPONENT(LevelButtonBase, Component)
 public:
  static void describe(Type<LevelButtonBase>& t);

  int levelIndex = 1;  // counted from 1
  Ref<Button> button;
  Ref<Text> text;
  Ref<GameObject> lockObj;
  Ref<mainMenuController> mainMenuControllerInsl;
  Ref<GameObject> HoverImage;

  // The saved-settings key of the progress counter this kind of button reads.
  virtual const char* progressKey() const = 0;
  // Levels 1 to `counter` are open.
  bool lockedAt(int counter) const { return static_cast<long long>(levelIndex) - 1 >= counter; }

  void onEnable() override;
};

class LevelButton : public LevelButtonBase {
  AT_COMPONENT(LevelButton, LevelButtonBase)
 public:
  static void describe(Type<LevelButton>&) {}
  const char* progressKey() const override { return "levelsCleared"; }
};

class LevelButtonDog : public LevelButtonBase {
  AT_COMPONENT(LevelButtonDog, LevelButtonBase)
 public:
  static void describe(Type<LevelButtonDog>&) {}
  const char* progressKey() const override { return "levelsClearedDog"; }
};

class LevelButtonParking : public LevelButtonBase {
  AT_COMPONENT(LevelButtonParking, LevelButtonBase)
 public:
  static void describe(Type<LevelButtonParking>&) {}
  const char* progressKey() const override { return "levelsClearedParking"; }
};

}  // namespace at
