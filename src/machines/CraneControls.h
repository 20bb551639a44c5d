#pragma once
// What the level controller and the transport missions ask of the scene's
// cranes: their operator's control panel shown or hidden and, of the mobile
// crane, the vehicle it is driven on. MobileCraneController and
// StaticCraneController register themselves as the engine's providers of
// these when they are created (the last one created wins), so that callers
// reach them typed and a level without a crane reads as none.
namespace at {

class GameObject;

class CraneControls {
 public:
  virtual ~CraneControls() = default;
  // Shows or hides the object of the crane's control canvas.
  virtual void showControls(bool shown) = 0;
};

class MobileCraneControls : public CraneControls {
 public:
  // The crane vehicle (its VehicleController); nullptr when not set.
  virtual GameObject* craneVehicle() const = 0;
};

class PortCraneControls : public CraneControls {};

}  // namespace at
