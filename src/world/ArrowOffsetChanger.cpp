/*
 * Scrolls a texture from an endless coroutine that start launches and onEnable relaunches, with at
 * most one running at a time.
 */
#include "world/ArrowOffsetChanger.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/looks/Renderer.h"

namespace at {

AT_REGISTER(ArrowOffsetChanger)

void ArrowOffsetChanger::describe(Type<ArrowOffsetChanger>& t) { t.field("rend", &ArrowOffsetChanger::rend); }

void ArrowOffsetChanger::start() {
  rend = getComponent<Renderer>();
  if (!rend) {
    log::error("{}: no renderer to scroll", describe());
    return;
  }
  startSequence(scroll(), "scroll");
}

// Hiding the object ends the sequence; the arrow scrolls again when shown.
void ArrowOffsetChanger::onEnable() {
  // An enable that comes before start has no renderer yet and leaves the launch to start. Stopping
  // by name first keeps two loops from running together.
  if (started() && rend) {
    stopSequence("scroll");
    startSequence(scroll(), "scroll");
  }
}

Task ArrowOffsetChanger::scroll() {
  for (;;) {
    co_await WaitSeconds(kStep);
    if (!rend) co_return;
    // Computed from total time, not accumulated, so a restarted loop needs no saved position: at
    // 10 s the offset is -3.
    rend->material()->setTextureOffset("_MainTex",
                                       Vec2(static_cast<float>(Time::time()) * kScrollSpeed, 0.0f));
  }
}

}  // namespace at
