#pragma once
// A flat marker that follows a vehicle or a trailer: it takes the followed
// object's position and yaw (turned a quarter so that its long side lies
// along the followed object), and removes itself once the followed object is
// gone. `followObject` starts following and sizes the marker by the saved
// "SelectedVehicle".
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class FollowScript : public Component {
  AT_COMPONENT(FollowScript, Component)
 public:
  static void describe(Type<FollowScript>& t);

  Ref<GameObject> followTransform;

  void update() override;
  void followObject(const Ref<GameObject>& target, bool isTrailer);
  // The same for scene events, which pass one argument: a vehicle, a trailer.
  void followVehicle(const Ref<GameObject>& target) { followObject(target, false); }
  void followTrailer(const Ref<GameObject>& target) { followObject(target, true); }

 private:
  // Whether something was followed: a marker set up before its target is
  // known waits for it, one whose target went removes itself.
  bool followed_ = false;
};

}  // namespace at
