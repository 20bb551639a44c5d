#include "modes/runner/menu/RunnerSkipIntro.h"

#include "platform/anim/Animation.h"
#include "platform/input/InputButtons.h"

namespace at {

AT_REGISTER(RunnerSkipIntro)

void RunnerSkipIntro::describe(Type<RunnerSkipIntro>& t) {
  t.field("introAnimation", &RunnerSkipIntro::introAnimation)
      .field("skipButton", &RunnerSkipIntro::skipButton)
      .field("menuAnimation", &RunnerSkipIntro::menuAnimation);
}

namespace {

// The last frame of the clip it plays, or of its default clip if it has not
// played yet.
void toEnd(Animation* a) {
  if (!a || a->clips.empty()) return;
  if (!a->currentClip().empty()) {
    a->jumpToEnd();
    return;
  }
  const AnimationClip* c = a->findClip(a->clip);
  if (!c) c = &a->clips.front();
  a->sample(c->name, c->duration());
}

}  // namespace

void RunnerSkipIntro::update() {
  Animation* intro = introAnimation.get();
  if (!intro) return;
  if (!buttons::getButton(skipButton) && intro->isPlaying()) return;
  toEnd(intro);
  toEnd(menuAnimation.get());
  // Done: the menu stays as it is from here on.
  introAnimation.reset();
}

}  // namespace at
