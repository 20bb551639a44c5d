/*
 * Shows the trailer picked in the saved settings and swaps between the chase view and a temporary
 * camera as the driven car stays in or leaves the trigger. awake() settles ActiveTrailer, which
 * activeTrailerPart reads later. Both trigger callbacks filter through drivenVehicle, and both
 * camera methods look the camera up afresh through the level controller.
 */
#include "transport/Trailers.h"

#include "core/GameControllerNEW.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "shared/SavedKeys.h"
#include "transport/TriggerOwner.h"

namespace at {

AT_REGISTER(Trailers)

void Trailers::describe(Type<Trailers>& t) {
  t.field("AllTrailers", &Trailers::AllTrailers)
      .field("ActiveTrailer", &Trailers::ActiveTrailer)
      .op("ResetCamera", &Trailers::ResetCamera)
      .op("SetCameraTemp", &Trailers::SetCameraTemp);
}

// Runs while the truck is spawned, so the mission set-up finds the chosen
// trailer right after spawning it.
void Trailers::awake() {
  for (auto& trailer : AllTrailers)
    if (trailer) trailer->setActive(false);
  const int index = engine().prefs().getInt(keys::SelectedTrailer, 0);
  // With 3 trailers, 0 to 2 pass, while 3 or -1 leaves all of them hidden and ActiveTrailer empty.
  if (index < 0 || index >= static_cast<int>(AllTrailers.size())) {
    ActiveTrailer.reset();
    log::error("Trailers: no trailer {} on {}", index, gameObject().name());
    return;
  }
  ActiveTrailer = AllTrailers[static_cast<size_t>(index)];
  if (ActiveTrailer) ActiveTrailer->setActive(true);
}

// The tag comes from the touching collider, the controller from its owner; a car whose controller
// is disabled does not count.
static bool drivenVehicle(Collider& other) {
  if (!other.compareTag("Player")) return false;
  auto* vc = triggerOwner(other).getComponent<VehicleController>();
  return vc && vc->enabled();
}

void Trailers::onTriggerStay(Collider& other) {
  if (drivenVehicle(other)) SetCameraTemp();
}

void Trailers::onTriggerExit(Collider& other) {
  if (drivenVehicle(other)) ResetCamera();
}

static DrivingCamera* levelDrivingCamera() {
  GameControllerNEW* level = GameControllerNEW::instance.get();
  return level ? level->drivingCamera.get() : nullptr;
}

GameObject* Trailers::temporaryCamera() {
  DrivingCamera* cam = levelDrivingCamera();
  if (!cam) return nullptr;
  Transform* first = cam->transform().child(0);
  Transform* second = first ? first->child(1) : nullptr;
  return second ? &second->gameObject() : nullptr;
}

void Trailers::ResetCamera() {
  if (GameObject* temp = temporaryCamera()) temp->setActive(false);
  // Done even when the rig has no temporary camera to hide.
  if (DrivingCamera* cam = levelDrivingCamera()) cam->setRotationDamping(kChaseRotationDamping);
}

void Trailers::SetCameraTemp() {
  if (GameObject* temp = temporaryCamera()) temp->setActive(true);
}

}  // namespace at
