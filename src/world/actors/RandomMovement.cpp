/*
 * Walks an object between randomly drawn waypoints and lets a tap make it jump. start launches
 * wander as a coroutine, which awaits walkTo for each leg, rests and draws the next index; update
 * runs beside it and handles only the jump input. Both sides drive the same animator, through the
 * walk float and the jump trigger, but keep separate clocks: currentTime for the rest, lastTime
 * for the jump cooldown.
 */
#include "world/actors/RandomMovement.h"

#include <algorithm>
#include <random>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace at {

AT_REGISTER(RandomMovement)

void RandomMovement::describe(Type<RandomMovement>& t) {
  t.field("waypoints", &RandomMovement::waypoints)
      .field("moveSpeed", &RandomMovement::moveSpeed)
      .range(0, 100)
      .field("rotationSpeed", &RandomMovement::rotationSpeed)
      .range(0, 1000)
      .field("rateOfJump", &RandomMovement::rateOfJump)
      .range(0, 3600)
      .field("animator", &RandomMovement::animator)
      .field("currentWaypointIndex", &RandomMovement::currentWaypointIndex)
      .field("currentTime", &RandomMovement::currentTime)
      .field("lastTime", &RandomMovement::lastTime)
      .op("Jump", &RandomMovement::Jump);
}

namespace {
float now() { return static_cast<float>(Time::time()); }
// A test made exactly one second on (a one-second wait ends on the frame of
// its second) counts as "more than a second": the rest between walks is the
// two seconds it is meant to be, not three.
constexpr float kTimeSlack = 1e-3f;
}  // namespace

void RandomMovement::start() {
  animator.reset(getComponent<Animator>());
  startSequence(wander(), "wander");
}

void RandomMovement::setWalk(float value) {
  if (auto* a = animator.get()) a->setFloat("walk", value);
}

Task RandomMovement::walkTo(GameObject& waypoint) {
  // Held as a Ref because the waypoint can be destroyed between frames; the loop then ends instead
  // of using a dead object.
  Ref<GameObject> target(&waypoint);
  while (GameObject* w = target.get()) {
    Transform& t = transform();
    const Vec3 goal = w->transform().position();
    const float dt = Time::deltaTime();
    t.setPosition(moveTowards(t.position(), goal, moveSpeed * dt));
    const Vec3 toGoal = goal - t.position();
    // On arrival the direction has almost no length and gives no usable heading, so the rotation
    // is kept.
    if (glm::length(toGoal) > 1e-5f)
      t.setRotation(glm::slerp(t.rotation(), lookRotation(toGoal), clamp01(rotationSpeed * dt)));
    const bool there = t.position() == goal;
    setWalk(there ? 0.0f : 1.0f);
    if (there) co_return;
    co_await NextFrame();
  }
}

Task RandomMovement::wander() {
  for (;;) {
    const int count = static_cast<int>(waypoints.size());
    GameObject* next = count > 0 && currentWaypointIndex >= 0 && currentWaypointIndex < count
                           ? waypoints[static_cast<size_t>(currentWaypointIndex)].get()
                           : nullptr;
    // After arriving at 10 s, the walker waits until 11 s and stamps currentTime; this test then
    // sees 0, waits once more and passes at 12 s.
    if (next && now() - currentTime > 1.0f - kTimeSlack) {
      co_await walkTo(*next);
      std::uniform_int_distribution<int> pick(0, count - 1);
      currentWaypointIndex = pick(engine().random());
      // The draw used the size taken before the walk, and the list may have shrunk since.
      if (currentWaypointIndex >= static_cast<int>(waypoints.size())) currentWaypointIndex = 0;
      co_await WaitSeconds(1.0f);
      currentTime = now();
    } else {
      co_await WaitSeconds(1.0f);
    }
  }
}

void RandomMovement::update() {
  const Input& in = input();
  const bool tapped = in.pointerWentDown() || in.isKeyDown(kJumpKey) || in.gamepadButtonDown("rightstick");
  if (tapped && now() - lastTime > rateOfJump) {
    Jump();
    lastTime = now();
  }
}

void RandomMovement::Jump() {
  // Jump can also be called by a scene event, so it tests the cooldown itself.
  if (now() - lastTime <= rateOfJump) return;
  if (auto* a = animator.get()) a->setTrigger("jump");
}

}  // namespace at
