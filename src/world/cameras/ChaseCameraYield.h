#pragma once
// Lets the follow camera's trigger views show over the chase camera: while a
// camera trigger has put the follow camera (DrivingCamera) in any view but
// the chase view (the top view of a reverse zone, the hood view of a tunnel,
// a timed cinematic view), the chase camera is hidden; back in the chase
// view, the chase camera shows again in the mode the player chose.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class CarCameraCinematic;
class DrivingCamera;

class ChaseCameraYield : public Component {
  AT_COMPONENT(ChaseCameraYield, Component)
 public:
  static void describe(Type<ChaseCameraYield>& t);

  Ref<CarCameraCinematic> chaseCamera;
  Ref<DrivingCamera> drivingCamera;

  void update() override;
};

}  // namespace at
