#pragma once
// Small fixes that parking scenes put on their objects:
//   TurnOFFGate       hides the sliding gate (tagged "SlidingGate") at start;
//   SideWallRemoval   half a second after start hides the side wall (tagged
//                     "SideWall"), once the environment is in;
//   PlayParkAnimation plays its object's "UpDownAnim" clip at a quarter
//                     speed (the bobbing parking marker).
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class TurnOFFGate : public Component {
  AT_COMPONENT(TurnOFFGate, Component)
 public:
  static void describe(Type<TurnOFFGate>& t);
  void start() override;
};

class SideWallRemoval : public Component {
  AT_COMPONENT(SideWallRemoval, Component)
 public:
  static void describe(Type<SideWallRemoval>& t);
  Ref<GameObject> sideWall;
  static constexpr double kSearchDelay = 0.5;
  void start() override;
  void searchForSideWall();
};

class PlayParkAnimation : public Component {
  AT_COMPONENT(PlayParkAnimation, Component)
 public:
  static void describe(Type<PlayParkAnimation>& t);
  static constexpr float kSpeed = 0.25f;
  void start() override;
};

}  // namespace at
