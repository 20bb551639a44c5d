#include "world/SkyboxChanger.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/looks/RenderSettings.h"
#include "platform/misc/Device.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"
#include "world/PassengerMsgsController.h"

namespace at {

Ref<SkyboxChanger> SkyboxChanger::instance;

void SkyBoxData::describe(Type<SkyBoxData>& t) {
  t.name("SkyBoxData")
      .field("mySkybox", &SkyBoxData::mySkybox)
      .field("ambientColorToSet", &SkyBoxData::ambientColorToSet)
      .field("myEvent", &SkyBoxData::myEvent);
}

AT_REGISTER(SkyboxChanger)

void SkyboxChanger::describe(Type<SkyboxChanger>& t) {
  t.field("instance", &SkyboxChanger::instance)
      .field("DaySkybox", &SkyboxChanger::DaySkybox)
      .field("EveningSkybox", &SkyboxChanger::EveningSkybox)
      .field("NightSkybox", &SkyboxChanger::NightSkybox)
      .field("directionalLight", &SkyboxChanger::directionalLight)
      .field("rainAnimator", &SkyboxChanger::rainAnimator)
      .field("rainDropsAnimator", &SkyboxChanger::rainDropsAnimator)
      .field("thunderFeedBack", &SkyboxChanger::thunderFeedBack)
      .field("FrontLightButton", &SkyboxChanger::FrontLightButton)
      .field("WipersOnButton", &SkyboxChanger::WipersOnButton)
      .field("WipersOffButton", &SkyboxChanger::WipersOffButton)
      .op("setDayMode", &SkyboxChanger::setDayMode)
      .op("setEveningMode", &SkyboxChanger::setEveningMode)
      .op("setNightMode", &SkyboxChanger::setNightMode)
      .op("startRain", &SkyboxChanger::startRain)
      .op("stopRain", &SkyboxChanger::stopRain)
      .op("frontLightsOn", &SkyboxChanger::frontLightsOn)
      .op("frontLightsOff", &SkyboxChanger::frontLightsOff)
      .op("playThunderStorm", &SkyboxChanger::playThunderStorm)
      .op("startRainDropsOnScreen", &SkyboxChanger::startRainDropsOnScreen)
      .op("stopRainDropsOnScreen", &SkyboxChanger::stopRainDropsOnScreen)
      .op("showWiperMsg", &SkyboxChanger::showWiperMsg)
      .op("showRandomMode", &SkyboxChanger::showRandomMode)
      .op("startRainRandomly", &SkyboxChanger::startRainRandomly);
}

void SkyboxChanger::awake() { instance = this; }

// Developer shortcuts (--debug-keys only: a player steering with WASD must
// not turn a night level into day), one per key going down, in a fixed order.
void SkyboxChanger::update() {
  if (!Device::current().debugKeys()) return;
  const Input& in = input();
  if (in.isKeyDown("r")) startRain();
  if (in.isKeyDown("t")) stopRain();
  if (in.isKeyDown("d")) setDayMode();
  if (in.isKeyDown("e")) setEveningMode();
  if (in.isKeyDown("n")) setNightMode();
}

void SkyboxChanger::setDayMode() { applyTimeOfDay(DaySkybox, false); }
void SkyboxChanger::setEveningMode() { applyTimeOfDay(EveningSkybox, true); }
void SkyboxChanger::setNightMode() { applyTimeOfDay(NightSkybox, true); }

// Day only stops a press that is still pending; it never switches the lights
// off. Dusk replaces a pending press with its own, so evening then night
// within a second presses the toggle once.
void SkyboxChanger::applyTimeOfDay(const SkyBoxData& data, bool dusk) {
  cancelInvoke("frontLightsOn");
  RenderSettings& sky = RenderSettings::current();
  sky.setSkybox(data.mySkybox);
  sky.setAmbientLight(data.ambientColorToSet);
  data.myEvent.invoke();
  if (dusk) invoke("frontLightsOn", kLightsOnDelay);
}

void SkyboxChanger::startRain() {
  cancelInvoke("playThunderStorm");
  if (rainAnimator) rainAnimator->play("StartTheRain");
  tweenSun(kRainSunIntensity, kRainDarkenSeconds);
  // A fresh rhythm of thunder for every shower.
  const float firstDelay = engine().randomRange(1.0f, 4.0f);
  const float interval = engine().randomRange(5.0f, 10.0f);
  invokeRepeating("playThunderStorm", firstDelay, interval);
  driverMessage("Be careful! Rain is about to start.");
  startRainDropsOnScreen();
  invoke("showWiperMsg", kWiperMessageDelay);
  log::error("start rain");
}

// Not refused when it is dry: the sun still brightens, the message is shown
// and the headlight toggle is pressed.
void SkyboxChanger::stopRain() {
  cancelInvoke("playThunderStorm");
  if (rainAnimator) rainAnimator->play("StopTheRain");
  tweenSun(kClearSunIntensity, kClearBrightenSeconds);
  driverMessage("Rain will stop soon.");
  stopRainDropsOnScreen();
  if (WipersOnButton) WipersOnButton->setActive(true);
  if (WipersOffButton) WipersOffButton->setActive(false);
  invoke("frontLightsOff", kLightsOffDelay);
  log::error("stop rain");
}

void SkyboxChanger::frontLightsOn() { pressHeadlights(); }
void SkyboxChanger::frontLightsOff() { pressHeadlights(); }

// The button's own calls run whether or not the HUD is showing (the opening
// of a night level hides it), as a press by code does.
void SkyboxChanger::pressHeadlights() {
  if (!FrontLightButton) {
    log::error("SkyboxChanger: FrontLightButton is not set");
    return;
  }
  FrontLightButton->onClick.invoke();
}

void SkyboxChanger::playThunderStorm() {
  if (thunderFeedBack) thunderFeedBack->play();
}

void SkyboxChanger::startRainDropsOnScreen() {
  if (rainDropsAnimator) rainDropsAnimator->setInteger("Value", 1);
  if (WipersOnButton)
    if (auto* pulse = WipersOnButton->getComponent<TweenAnimation>()) pulse->play();
}

void SkyboxChanger::stopRainDropsOnScreen() {
  if (rainDropsAnimator) rainDropsAnimator->setInteger("Value", 0);
  if (WipersOnButton) {
    if (auto* pulse = WipersOnButton->getComponent<TweenAnimation>()) pulse->pause();
    WipersOnButton->transform().setLocalScale(Vec3(1, 1, 1));
  }
}

void SkyboxChanger::showWiperMsg() { driverMessage("Use wipers for clear view."); }

void SkyboxChanger::showRandomMode() {
  switch (engine().randomRange(0, 3)) {
    case 0:
      setDayMode();
      break;
    case 1:
      setNightMode();
      break;
    default:
      setEveningMode();
      break;
  }
}

// Rain with a chance of 2 in 7; one of those two also brings the night.
void SkyboxChanger::startRainRandomly() {
  switch (engine().randomRange(0, 7)) {
    case 4:
      setNightMode();
      invoke("startRain", 5);
      break;
    case 0:
      invoke("startRain", 5);
      break;
    default:
      break;
  }
}

void SkyboxChanger::tweenSun(float intensity, float seconds) {
  if (!directionalLight) return;
  Ref<Light> sun = directionalLight;
  tween::to<float>(
      sun.get(), "intensity", [sun] { return sun ? sun->intensity() : 0.0f; },
      [sun](const float& v) {
        if (sun) sun->setIntensity(v);
      },
      intensity, seconds);
}

void SkyboxChanger::driverMessage(const std::string& text) {
  if (!PassengerMsgsController::instance) {
    log::error("SkyboxChanger: no PassengerMsgsController for \"{}\"", text);
    return;
  }
  PassengerMsgsController::instance->showDriverMsg(text);
}

}  // namespace at
