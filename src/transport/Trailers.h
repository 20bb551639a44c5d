#pragma once
// On the truck: the trailers it can carry (by garage trailer index) and the
// one shown for this level, chosen by "SelectedTrailer" when the truck is
// created. The same object carries a box trigger over the trailer; while the
// driven car stands in it the follow camera swaps to a temporary camera.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Trailers : public Component {
  AT_COMPONENT(Trailers, Component)
 public:
  static void describe(Type<Trailers>& t);

  std::vector<Ref<GameObject>> AllTrailers;
  Ref<GameObject> ActiveTrailer;

  void awake() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  // Hides the temporary camera and restores the chase view's damping.
  void ResetCamera();
  void SetCameraTemp();

  static constexpr float kChaseRotationDamping = 0.65f;

  // The temporary camera object: the second child of the first child of the
  // level controller's follow camera (nullptr when the rig has none).
  static GameObject* temporaryCamera();
};

// A component of the trailer the truck shows for this level: a truck carries
// every garage trailer (the others hidden), so a plain search of its children
// would find the first trailer's parts whatever was chosen. Trucks without a
// Trailers component are searched as they are.
template <typename T>
T* activeTrailerPart(GameObject& truck) {
  if (auto* trailers = truck.getComponentInChildren<Trailers>(true))
    if (GameObject* active = trailers->ActiveTrailer.get())
      if (auto* part = active->getComponentInChildren<T>(true)) return part;
  return truck.getComponentInChildren<T>(true);
}

}  // namespace at
