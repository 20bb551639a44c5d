/*
 * Keeps a flat marker on a moving target by copying its position and yaw every update.
 * followObject sets the target and picks the scale once from the saved vehicle index, so a later
 * change of that index does not resize the marker.
 */
#include "world/actors/FollowScript.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace at {

AT_REGISTER(FollowScript)

void FollowScript::describe(Type<FollowScript>& t) {
  t.field("followTransform", &FollowScript::followTransform)
      .op("followObject", &FollowScript::followVehicle)
      .op("followTrailer", &FollowScript::followTrailer);
}

void FollowScript::update() {
  GameObject* target = followTransform.get();
  if (!target) {
    if (followed_) engine().destroy(&gameObject());
    return;
  }
  followed_ = true;
  const Transform& f = target->transform();
  // Pitch and roll are dropped; a target with a yaw of 30 degrees gives the marker 120.
  transform().setPositionAndRotation(f.position(), quatFromEuler(Vec3(0, f.eulerAngles().y + 90.0f, 0)));
}

void FollowScript::followObject(const Ref<GameObject>& target, bool isTrailer) {
  followTransform = target;
  // The marker's footprint for each vehicle size; the height is next to
  // nothing, so the marker lies flat.
  switch (engine().prefs().getInt(keys::SelectedVehicle, 0)) {
    case 0:
      transform().setLocalScale(Vec3(10, 0.000001f, 4.4f));
      break;
    case 1:
      transform().setLocalScale(isTrailer ? Vec3(10, 0.000001f, 4) : Vec3(7, 0.000001f, 4));
      break;
    case 2:
      transform().setLocalScale(isTrailer ? Vec3(10, 0.0000001f, 4) : Vec3(10, 0.0000001f, 3.5f));
      break;
    default:
      // An unknown index keeps the old scale, but the target set above is still followed.
      log::error("Error");
      break;
  }
}

}  // namespace at
