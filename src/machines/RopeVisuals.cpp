/*
 * Moves an object to a rope's end and feeds a rope's points to a line, both in lateUpdate.
 */
#include "machines/RopeVisuals.h"

namespace at {

AT_REGISTER(RopeEndFollower)
AT_REGISTER(RopeLine)

void RopeEndFollower::describe(Type<RopeEndFollower>& t) {
  t.field("rope", &RopeEndFollower::rope)
      .field("end", &RopeEndFollower::end)
      .field("endPoint", &RopeEndFollower::endPoint)
      .op("place", &RopeEndFollower::place);
}

void RopeEndFollower::place() {
  GameObject* r = rope.get();
  GameObject* e = end.get();
  if (!r || !e) return;
  // The rope's scale takes part here: an upright rope with y scale 3 puts endPoint (0, -1, 0)
  // three units below its origin.
  e->transform().setPosition(r->transform().transformPoint(endPoint));
}

void RopeLine::describe(Type<RopeLine>& t) { t.field("rope", &RopeLine::rope); }

void RopeLine::lateUpdate() {
  auto* line = getComponent<LineRenderer>();
  if (!line || !rope) return;
  line->setPositions(rope->points());
}

}  // namespace at
