#pragma once
// Utilities of the screen and the camera: a frame-rate readout, a button
// that sets the chase view's distance, height and pitch, the canvas's
// instance link, and the music that carries on across scene loads.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/DrivingCamera.h"

namespace at {

// Shows "FPS: n" on `_fpsText`, refreshed at most every `_hudRefreshRate`
// seconds of real time (also while the game is paused).
class HUDFPS : public Component {
  AT_COMPONENT(HUDFPS, Component)
 public:
  static void describe(Type<HUDFPS>& t);

  Ref<Text> _fpsText;
  float _hudRefreshRate = 1;
  float _timer = 0;

  void update() override;
};

// ChangeCamera() gives the follow camera (the DrivingCamera on the object
// tagged kFollowCameraTag, found at start) these chase-view settings.
class CheckingButtonScript : public Component {
  AT_COMPONENT(CheckingButtonScript, Component)
 public:
  static void describe(Type<CheckingButtonScript>& t);
  static constexpr const char* kFollowCameraTag = "FollowCamera";

  Ref<DrivingCamera> drivingCamera;
  float tpsDistance = 0;
  float tpsHieght = 0;
  float tpsPitchAngle = 0;

  void start() override;
  void ChangeCamera();
};

// The scene's canvas of on-screen inputs, reachable by other components.
class CanvasInputs : public Component {
  AT_COMPONENT(CanvasInputs, Component)
 public:
  static void describe(Type<CanvasInputs>& t);

  static Ref<CanvasInputs> _instance;
  Ref<GameObject> finalStops;

  void start() override;
};

// The first music object survives scene loads and plays at its own volume
// (the master volume does not touch it); one that a later scene brings is
// destroyed at once, so the music never starts over on a scene change.
class MusicSoundController : public Component {
  AT_COMPONENT(MusicSoundController, Component)
 public:
  static void describe(Type<MusicSoundController>& t);

  static Ref<GameObject> _instanceMusiccontroller;

  void start() override;
};

}  // namespace at
