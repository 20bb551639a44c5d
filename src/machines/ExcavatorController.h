#pragma once
// The tracked excavator: the player drives it (its VehicleController) and
// works its superstructure, boom, dipper and bucket with hold-to-operate
// buttons. The bucket is the claw ("excavatorBucket"): a load it touches
// snaps into it and is put down where it touches its destination. While the
// excavator drives faster than 2 km/h its track texture scrolls with the
// driving direction.
//
// Buttons (startRotating(n) on press; stopRotating(), or releaseButton(n) from
// the panel, on release), applied
// every physics step while held; each limit is the x component of the
// part's local rotation quaternion, tested before the step:
//   1/2 excavatorBody about local y by -/+ excavatorBodyTorqueValue * step
//   3/4 excavatorArm about local x by +/- (while x < armUpLimit / x > armDownLimit)
//   5/6 excavatorBucket about local x by -/+ (while x <= bucketUpLimit /
//       x >= bucketDownLimit)
//   7/8 excavatorForeArm about local x by +/- (while x < foreArmCloseLimit /
//       x > foreArmFarLimit)
// The bucket's limits are read from its quaternion kept with a negative w
// (the same rotation): that is the sign with which they stop it at both ends
// (about -110 and +31 degrees). The others' are read as they come (w > 0).
#include <vector>

#include "machines/CS_Controller.h"
#include "machines/LineRendererArrow.h"
#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"

namespace at {

class VehicleController;

class ExcavatorController : public CS_Controller {
  AT_COMPONENT(ExcavatorController, CS_Controller)
 public:
  static void describe(Type<ExcavatorController>& t);

  Ref<VehicleController> vehicleController;
  Ref<GameObject> excavatorBody;        // superstructure
  Ref<GameObject> excavatorArm;         // boom
  Ref<GameObject> excavatorForeArm;     // dipper
  Ref<GameObject> excavatorBucket;      // the claw
  float excavatorBodyTorqueValue = 20;  // degrees per second
  float excavatorArmTorqueValue = 10;
  float excavatorForeArmTorqueValue = 15;
  float excavatorBucketTorqueValue = 20;
  float armUpLimit = 0.125f;
  float armDownLimit = -0.235f;
  float foreArmCloseLimit = 0.27f;
  float foreArmFarLimit = -0.716f;
  float bucketUpLimit = 0.822f;
  float bucketDownLimit = -0.269f;
  std::vector<Ref<GameObject>> excavatorTrack;  // meshes whose texture scrolls
  bool isForwardMoving = false;                 // the last driving direction seen was forward
  MaterialRef toBeChangeWith;                   // the highlight
  MaterialRef tempMaterial;
  int canvasButtonValue = 0;
  std::vector<int> CanvasbuttonsPressed;
  std::vector<int> materialsChangedList;
  bool playerNeedsRotation = false;
  bool startCupRotationUp = false;    // turn the bucket as BucketUp does; buttons ignored
  bool startCupRotationDown = false;  // turn the bucket as BucketDown does; buttons ignored
  Ref<LineRendererArrow> rendererArrow;

  // The panel's hold buttons, by the number each passes to startRotating
  // (the scene's buttons call it with these numbers).
  struct Button {
    static constexpr int TurnLeft = 1;
    static constexpr int TurnRight = 2;
    static constexpr int BoomUp = 3;
    static constexpr int BoomDown = 4;
    static constexpr int BucketUp = 5;
    static constexpr int BucketDown = 6;
    static constexpr int DipperClose = 7;
    static constexpr int DipperFar = 8;
  };

  static constexpr float kTrackSpeed = 2.0f;    // km/h; slower tracks stand still
  static constexpr float kTrackScroll = 0.01f;  // texture offset per physics step
  static constexpr float kOutlineWidth = 0.006f;

  void startRotating(int value);
  void stopRotating();
  // What the panel's buttons call on release: a button let go while another
  // has been pressed since (a finger or key rolling on to the next) is
  // recorded but leaves the held one working.
  void releaseButton(int button);
  void changeMaterialToNew();
  void changeMaterialToOld();
  void FixTag();
  // One physics step of the track animation for the vehicle's speed (km/h)
  // and driving direction (1, 0, -1).
  void animateTracks(float speed, int direction);

  using CS_Controller::Inititate;
  void Inititate() override;
  void ObjectPicked(CS_Pickable& cranePickable) override;
  void ObjectDropped(CS_Pickable& cranePickable) override;

  void start() override;
  void fixedUpdate() override;

 private:
  void applyButton(int button, float dt);
  // The renderer's object the highlight of button n goes to.
  std::vector<GameObject*> highlightedOf(int button) const;
  void scrollTracks(float dv);
  bool warnedNoVehicle_ = false;
};

}  // namespace at
