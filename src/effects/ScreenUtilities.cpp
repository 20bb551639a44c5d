/*
 * Refreshes a frame-rate label, copies chase-view settings to the follow camera, publishes a
 * canvas instance and keeps one music object across scenes. The four components do not call one
 * another. The canvas and the music each set a static link in start, so code that reads a link
 * must allow for it being unset before then.
 */
#include "effects/ScreenUtilities.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(HUDFPS)
AT_REGISTER(CheckingButtonScript)
AT_REGISTER(CanvasInputs)
AT_REGISTER(MusicSoundController)

Ref<CanvasInputs> CanvasInputs::_instance;
Ref<GameObject> MusicSoundController::_instanceMusiccontroller;

void HUDFPS::describe(Type<HUDFPS>& t) {
  t.field("_fpsText", &HUDFPS::_fpsText)
      .field("_hudRefreshRate", &HUDFPS::_hudRefreshRate)
      .range(0, 1e6)
      .field("_timer", &HUDFPS::_timer);
}

void HUDFPS::update() {
  const TimeState& time = engine().time();
  const double now = time.realtime;
  // _timer holds the real time of the next refresh, not a countdown. With a rate of 1, a refresh
  // at 12.3 s stores 13.3, and the frames up to then return here.
  if (!(now > _timer)) return;
  const double frame = time.unscaledDeltaTime;
  // Leaves _timer as it is, so the next frame tries again.
  if (!(frame > 0)) return;  // no frame time to measure yet
  if (Text* label = _fpsText.get())
    label->setText("FPS: " + std::to_string(static_cast<long>(std::min(1.0 / frame, 1e6))));
  _timer = static_cast<float>(now + _hudRefreshRate);
}

void CheckingButtonScript::describe(Type<CheckingButtonScript>& t) {
  t.field("drivingCamera", &CheckingButtonScript::drivingCamera)
      .field("tpsDistance", &CheckingButtonScript::tpsDistance)
      .range(0, 1e4)
      .field("tpsHieght", &CheckingButtonScript::tpsHieght)
      .range(-1e4, 1e4)
      .field("tpsPitchAngle", &CheckingButtonScript::tpsPitchAngle)
      .range(-90, 90)
      .op("ChangeCamera", &CheckingButtonScript::ChangeCamera);
}

void CheckingButtonScript::start() {
  GameObject* follow = engine().findWithTag(kFollowCameraTag);
  DrivingCamera* camera = follow ? follow->getComponent<DrivingCamera>() : nullptr;
  // A tagged camera replaces the link set in the scene. Without one that link stays as the
  // fallback, and the error is logged only when both are missing.
  if (camera)
    drivingCamera.reset(camera);
  else if (!drivingCamera)
    log::error("{}: no DrivingCamera on an object tagged \"{}\"", Component::describe(), kFollowCameraTag);
}

void CheckingButtonScript::ChangeCamera() {
  DrivingCamera* camera = drivingCamera.get();
  if (!camera) {
    log::error("{}: there is no follow camera to change", Component::describe());
    return;
  }
  camera->TPSDistance = tpsDistance;
  camera->TPSHeight = tpsHieght;
  camera->TPSPitchAngle = tpsPitchAngle;
}

void CanvasInputs::describe(Type<CanvasInputs>& t) {
  t.field("_instance", &CanvasInputs::_instance).field("finalStops", &CanvasInputs::finalStops);
}

// With several canvases the last one to start holds the link.
void CanvasInputs::start() { _instance.reset(this); }

void MusicSoundController::describe(Type<MusicSoundController>& t) {
  t.field("_instanceMusiccontroller", &MusicSoundController::_instanceMusiccontroller);
}

void MusicSoundController::start() {
  AudioSource* music = getComponent<AudioSource>();
  GameObject* survivor = _instanceMusiccontroller.get();
  // A survivor already marked as destroyed does not count, so this object takes its place.
  if (survivor && survivor != &gameObject() && !survivor->destroyed()) {
    if (music) music->stop();  // not a note of a second copy of the music
    engine().destroy(&gameObject());
    return;
  }
  // The link is taken before the audio source is checked, so an object without one still becomes
  // the survivor.
  _instanceMusiccontroller.reset(&gameObject());
  if (music)
    music->setIgnoreListenerVolume(true);
  else
    log::error("{}: no audio source on the object", Component::describe());
  engine().dontDestroyOnLoad(gameObject());
}

}  // namespace at
