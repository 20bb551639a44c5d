#pragma once
// The follow camera of dog mode, on the render camera's object: low behind
// the dog at a dog's height, turning after it with some lag and looking a
// little ahead. Fences, hedges and walls between the dog and the camera pull
// the camera in front of them so the dog stays in view.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class DogFollowCamera : public Component {
  AT_COMPONENT(DogFollowCamera, Component)
 public:
  static void describe(Type<DogFollowCamera>& t);

  Ref<GameObject> target;
  float distance = 4.2f;         // metres behind
  float height = 1.35f;          // metres above the dog's feet
  float lookHeight = 0.55f;      // the point looked at, above the feet
  float lookAhead = 2.0f;        // metres in front of the dog
  float rotationDamping = 4.0f;  // 1/s
  float positionDamping = 12.0f;
  float minimumDistance = 0.8f;  // closest an obstacle pulls the camera

  // Jumps to the resting place behind the target on the next frame.
  void Snap() { snap_ = true; }

  void lateUpdate() override;

 private:
  float yaw_ = 0.0f;
  bool snap_ = true;
};

}  // namespace at
