#pragma once
// The weather and lighting controller of a gameplay scene: the time of day
// (sky material, ambient colour, the scene calls of each time of day), the
// headlights switched on after dusk, and rain with its darker sun, thunder at
// random intervals, drops on the screen, a pulsing wiper button and driver
// messages. Reached by everyone through `instance`.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/looks/Light.h"
#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"

namespace at {

// One time of day.
struct SkyBoxData {
  MaterialRef mySkybox;
  Color ambientColorToSet{1, 1, 1, 1};
  SceneEvent myEvent;  // run when this time of day is set
  static void describe(Type<SkyBoxData>& t);
};

class SkyboxChanger : public Component {
  AT_COMPONENT(SkyboxChanger, Component)
 public:
  static void describe(Type<SkyboxChanger>& t);

  // The live controller, set when one is created (the last one wins).
  static Ref<SkyboxChanger> instance;

  SkyBoxData DaySkybox;
  SkyBoxData EveningSkybox;
  SkyBoxData NightSkybox;
  Ref<Light> directionalLight;
  Ref<Animator> rainAnimator;       // states "StartTheRain", "StopTheRain"
  Ref<Animator> rainDropsAnimator;  // integer "Value": 1 drops shown, 0 none
  Ref<FeedbackPlayer> thunderFeedBack;
  // Pressing it toggles the player's headlights (wired in the scene).
  Ref<Button> FrontLightButton;
  Ref<GameObject> WipersOnButton;  // carries the pulsing tween animation
  Ref<GameObject> WipersOffButton;

  void awake() override;
  void update() override;

  void setDayMode();
  void setEveningMode();
  void setNightMode();
  void startRain();
  void stopRain();
  void frontLightsOn();
  void frontLightsOff();
  void playThunderStorm();
  void startRainDropsOnScreen();
  void stopRainDropsOnScreen();
  void showWiperMsg();
  void showRandomMode();
  void startRainRandomly();

  // The sun's target intensities and how long the sun takes to reach them.
  static constexpr float kRainSunIntensity = 0.2f;
  static constexpr float kRainDarkenSeconds = 10.0f;
  static constexpr float kClearSunIntensity = 1.0f;
  static constexpr float kClearBrightenSeconds = 15.0f;
  // Headlight press after dusk, after the rain.
  static constexpr double kLightsOnDelay = 1.0;
  static constexpr double kLightsOffDelay = 3.0;
  static constexpr double kWiperMessageDelay = 4.0;

 private:
  void applyTimeOfDay(const SkyBoxData& data, bool dusk);
  void pressHeadlights();
  void tweenSun(float intensity, float seconds);
  void driverMessage(const std::string& text);
};

}  // namespace at
