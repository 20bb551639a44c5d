#pragma once
// The scene's message feed: short lines spoken in the cab (weather warnings,
// cutscene lines) are appended to a scrolling chat list and flashed on a
// feedback banner for six seconds. A newer line replaces the banner text and
// restarts its six seconds; the chat list keeps every line.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Scrollbar.h"

namespace at {

class PassengerMsgsController : public Component {
  AT_COMPONENT(PassengerMsgsController, Component)
 public:
  static void describe(Type<PassengerMsgsController>& t);

  // The live feed, set when one is created.
  static Ref<PassengerMsgsController> instance;

  Ref<GameObject> chatTransform;       // the chat panel, collapsed by hidechat()
  Ref<GameObject> MsgContainerParent;  // parent of the chat entries
  // One chat entry: child 0 holds the speaker's picture, child 1 the text.
  TemplateRef driverMsgTemplate;
  Ref<Scrollbar> sliderBar;
  Ref<GameObject> notificationIcon;
  // The banner's show ("psf11") and hide ("psf22") tween animations.
  Ref<TweenAnimation> psngrFeedBacksMsgsDt;
  Ref<Text> psngrFeedBacksMsgsText;
  std::string selectedDriverSprite;

  void awake() override;

  void showDriverMsg(const std::string& Msg);
  // Dropped while cutscene messages are switched off ("SkipCutScene" = 1).
  void ShowMsgForTimeline(const std::string& Msg);
  void createNewDriverMsg(std::string Msg);
  void hidePassengerMsg();
  void hidechat();

  static constexpr double kBannerSeconds = 6.0;
  static constexpr const char* kShowBannerId = "psf11";
  static constexpr const char* kHideBannerId = "psf22";
};

}  // namespace at
