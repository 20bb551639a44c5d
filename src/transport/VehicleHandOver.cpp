/*
 * Separate steps for switching a vehicle between driven and parked. They keep no state, so the
 * caller chooses which to run and in what order. All but setActive go through present(), which
 * logs a null vehicle with the step's name and lets the step return early.
 */
#include "transport/VehicleHandOver.h"

#include "platform/log/Log.h"
#include "platform/misc/Minimap.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CameraMounts.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace at::handover {

static bool present(GameObject* v, const char* step) {
  if (v) return true;
  log::error("vehicle hand-over ({}): no vehicle", step);
  return false;
}

void markerOn(GameObject* v) {
  if (!present(v, "marker on")) return;
  if (auto* m = v->getComponentInChildren<MinimapMarker>(true)) m->setEnabled(true);
}

void controller(GameObject* v, bool on) {
  if (!present(v, "controller")) return;
  if (auto* vc = v->getComponent<VehicleController>()) vc->setEnabled(on);
}

// Uses the controller's control switch instead of its enabled flag, which controller() sets.
void driver(GameObject* v, bool on) {
  if (!present(v, "driver")) return;
  if (auto* vc = v->getComponent<VehicleController>()) vc->setCanControl(on);
}

void stopEngine(GameObject* v) {
  if (!present(v, "engine")) return;
  if (auto* vc = v->getComponent<VehicleController>()) vc->stopEngine();
}

void cameraTo(DrivingCamera* camera, GameObject* v) {
  if (!present(v, "camera")) return;
  // Checked after the vehicle, so the message can name it; with both missing, only the vehicle is
  // logged.
  if (!camera) {
    log::error("vehicle hand-over: no follow camera to point at {}", v->name());
    return;
  }
  camera->SetTarget(v);
}

void cameraSettings(GameObject* v, bool on) {
  if (!present(v, "camera settings")) return;
  if (auto* cfg = v->getComponent<VehicleCameraConfig>()) cfg->setEnabled(on);
}

void kinematic(GameObject* v, bool on) {
  if (!present(v, "kinematic")) return;
  if (auto* rb = v->getComponent<Rigidbody>()) rb->isKinematic = on;
}

void freezeAll(GameObject* v) {
  if (!present(v, "freeze")) return;
  if (auto* rb = v->getComponent<Rigidbody>()) rb->constraints = RigidbodyConstraints::FreezeAll;
}

// Clears every constraint, including any the body had before freezeAll; nothing here remembers the
// earlier ones.
void unfreeze(GameObject* v) {
  if (!present(v, "unfreeze")) return;
  if (auto* rb = v->getComponent<Rigidbody>()) rb->constraints = RigidbodyConstraints::None;
}

// Skips a null vehicle silently, unlike the other steps.
void setActive(GameObject* v, bool on) {
  if (v) v->setActive(on);
}

}  // namespace at::handover
