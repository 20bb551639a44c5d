/*
 * Shows a driver line in two places at once: as a new entry in the chat list and on a timed
 * banner. showDriverMsg does both and schedules hidePassengerMsg; ShowMsgForTimeline goes through
 * it unless a saved setting suppresses cutscene lines. Other components reach the feed through the
 * static instance, which awake fills. The interface references are tested before use, so a scene
 * may leave some of them unset.
 */
#include "world/PassengerMsgsController.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace at {

Ref<PassengerMsgsController> PassengerMsgsController::instance;

AT_REGISTER(PassengerMsgsController)

void PassengerMsgsController::describe(Type<PassengerMsgsController>& t) {
  t.field("instance", &PassengerMsgsController::instance)
      .field("chatTransform", &PassengerMsgsController::chatTransform)
      .field("MsgContainerParent", &PassengerMsgsController::MsgContainerParent)
      .field("driverMsgTemplate", &PassengerMsgsController::driverMsgTemplate)
      .field("sliderBar", &PassengerMsgsController::sliderBar)
      .field("notificationIcon", &PassengerMsgsController::notificationIcon)
      .field("psngrFeedBacksMsgsDt", &PassengerMsgsController::psngrFeedBacksMsgsDt)
      .field("psngrFeedBacksMsgsText", &PassengerMsgsController::psngrFeedBacksMsgsText)
      .field("selectedDriverSprite", &PassengerMsgsController::selectedDriverSprite)
      .op("showDriverMsg", &PassengerMsgsController::showDriverMsg)
      .op("ShowMsgForTimeline", &PassengerMsgsController::ShowMsgForTimeline)
      .op("createNewDriverMsg", &PassengerMsgsController::createNewDriverMsg)
      .op("hidePassengerMsg", &PassengerMsgsController::hidePassengerMsg)
      .op("hidechat", &PassengerMsgsController::hidechat);
}

// A controller that awakes later takes the place of the earlier one.
void PassengerMsgsController::awake() { instance = this; }

void PassengerMsgsController::showDriverMsg(const std::string& Msg) {
  createNewDriverMsg(Msg);
  // Drops the hide still pending from an earlier line. With lines at 0 s and 4 s, the banner would
  // otherwise close at 6 s instead of 10 s.
  cancelInvoke("hidePassengerMsg");
  if (psngrFeedBacksMsgsText) psngrFeedBacksMsgsText->setText(Msg);
  if (psngrFeedBacksMsgsDt) psngrFeedBacksMsgsDt->restartById(kShowBannerId);
  invoke("hidePassengerMsg", kBannerSeconds);
}

void PassengerMsgsController::ShowMsgForTimeline(const std::string& Msg) {
  if (engine().prefs().getInt(keys::SkipCutScene, 0) == 1) return;
  showDriverMsg(Msg);
}

void PassengerMsgsController::createNewDriverMsg(std::string Msg) {
  // A missing template costs only the chat entry; the scrollbar, the icon and the banner of
  // showDriverMsg still react.
  if (!driverMsgTemplate) {
    log::error("PassengerMsgsController: driverMsgTemplate is not set; \"{}\" is not added to the chat", Msg);
  } else if (GameObject* entry = engine().instantiate(driverMsgTemplate, MsgContainerParent.get())) {
    Transform& tr = entry->transform();
    if (Transform* picture = tr.child(0))
      if (auto* image = picture->gameObject().getComponent<Image>()) image->setSprite(selectedDriverSprite);
    if (Transform* line = tr.child(1))
      if (auto* text = line->gameObject().getComponent<Text>()) text->setText(Msg);
  }
  if (sliderBar) sliderBar->setValue(0);
  if (notificationIcon) notificationIcon->setActive(true);
}

void PassengerMsgsController::hidePassengerMsg() {
  if (psngrFeedBacksMsgsDt) psngrFeedBacksMsgsDt->restartById(kHideBannerId);
}

void PassengerMsgsController::hidechat() {
  // Zero width hides the panel while its object stays active, so showing it again means restoring
  // the x scale.
  if (chatTransform) chatTransform->transform().setLocalScale(Vec3(0, 1, 1));
}

}  // namespace at
