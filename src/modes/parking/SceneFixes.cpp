/*
 * Three independent components that each make one adjustment to the scene: two deactivate an
 * object found by its tag, and one plays a clip.
 */
#include "modes/parking/SceneFixes.h"

#include "platform/anim/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(TurnOFFGate)
AT_REGISTER(SideWallRemoval)
AT_REGISTER(PlayParkAnimation)

void TurnOFFGate::describe(Type<TurnOFFGate>&) {}

void TurnOFFGate::start() {
  if (GameObject* gate = engine().findWithTag("SlidingGate")) gate->setActive(false);
}

void SideWallRemoval::describe(Type<SideWallRemoval>& t) {
  t.field("sideWall", &SideWallRemoval::sideWall)
      .op("searchForSideWall", &SideWallRemoval::searchForSideWall);
}

void SideWallRemoval::start() { invoke("searchForSideWall", kSearchDelay); }

void SideWallRemoval::searchForSideWall() {
  // The result replaces whatever the field held, and becomes empty when no object carries the tag.
  sideWall = engine().findWithTag("SideWall");
  if (sideWall) sideWall->setActive(false);
}

void PlayParkAnimation::describe(Type<PlayParkAnimation>&) {}

void PlayParkAnimation::start() {
  auto* anim = getComponent<Animation>();
  if (!anim) {
    log::error("{}: no animation component to play", describe());
    return;
  }
  // At 0.25 a clip 1 s long takes 4 s to play.
  anim->setClipSpeed("UpDownAnim", kSpeed);
  anim->play("UpDownAnim");
}

}  // namespace at
