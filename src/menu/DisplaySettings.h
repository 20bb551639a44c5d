#pragma once
// The display row of the settings screen: fullscreen or a window, the
// window's size (among those the display has room for) and the quality the
// world is drawn in. Each choice is kept in the saved settings ("fullscreen",
// "windowSize", "graphics") and asked of the device at once; the window
// client applies it, and again at the next launch.
#include <string>

#include "platform/engine/Component.h"
#include "platform/misc/Device.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Text;

class DisplaySettings : public Component {
  AT_COMPONENT(DisplaySettings, Component)
 public:
  static void describe(Type<DisplaySettings>& t);

  Ref<Text> fullscreenText;
  Ref<Text> windowText;
  Ref<Text> qualityText;

  void toggleFullscreen();
  // The next (+1) or previous (-1) window size, wrapping round.
  void changeWindowSize(int step);
  // The next (+1) or previous (-1) quality: STANDARD, SMOOTH, FAST.
  void changeQuality(int step);
  // The labels for the device as it is now.
  void refresh();

  static const char* qualityName(int level);

  void onEnable() override { refresh(); }
  void update() override;

 private:
  // What the labels show, to rewrite them only on a change.
  bool shownFullscreen_ = false;
  Device::WindowSize shownSize_;
  int shownQuality_ = -1;
};

}  // namespace at
