/*
 * Dirties, cleans, repaints and polishes a car by stepping two numbers and the colour of one
 * material, so the paint itself holds the progress. Mud triggers raise the numbers; each particle
 * hit lowers one of them or blends the colour, as the wash controller's kind decides. When no
 * stage is left for that kind, the hit calls finish, which stops the jets and hands over the next
 * car. The start method must run first, because it sets the flags that let hits count and, unless
 * the material is shared, fetches it.
 */
#include "modes/carwash/CarColorChanger.h"

#include <fmt/format.h>
#include <cmath>

#include "modes/carwash/CarWashController.h"
#include "modes/carwash/controlSpay.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/looks/Renderer.h"
#include "platform/physics/Collider.h"
#include "transport/ChangePlayerVehicle.h"

namespace at {

AT_REGISTER(CarColorChanger)

void CarColorChanger::describe(Type<CarColorChanger>& t) {
  using C = CarColorChanger;
  t.field("_meshRenderer", &C::_meshRenderer)
      .field("meshRenderer", &C::meshRenderer)
      .field("loadColorFromPreviousLevel", &C::loadColorFromPreviousLevel)
      .field("once", &C::once)
      .field("callOneTime", &C::callOneTime)
      .field("callAnEvent", &C::callAnEvent)
      .field("_event", &C::_event)
      .field("callAnEventOnComplete", &C::callAnEventOnComplete)
      .field("_EventOnComplete", &C::_EventOnComplete);
}

namespace {

// Clamping comes first, so a channel outside 0..1 still gives 0..255 and two hexadecimal digits;
// 0.5 gives 127.5, which rounds to 128.
int eightBit(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool sameAt8Bit(const Color& a, const Color& b) {
  // Alpha is left out, so a difference in transparency alone counts as a match.
  return eightBit(a.r) == eightBit(b.r) && eightBit(a.g) == eightBit(b.g) && eightBit(a.b) == eightBit(b.b);
}

}  // namespace

std::string CarColorChanger::hexRgb(const Color& c) {
  return fmt::format("{:02X}{:02X}{:02X}", eightBit(c.r), eightBit(c.g), eightBit(c.b));
}

// The blend share grows with the frame time: a frame of 0.02 s moves the colour by 0.0016 of the
// remaining distance per hit.
bool CarColorChanger::repaintStep(Material& paint, const Color& target, float frameTime) {
  Color c = Color::lerp(paint.color(), target, frameTime * kRepaintRate);
  // The blend only ever nears its target; a channel that ends up within half
  // an 8-bit step of it but rounds the other way (a target of exactly 0.5
  // approached from below) would never match, and the car would never be
  // done. Within that distance the channel takes the target's value.
  constexpr float kHalfStep = 0.5f / 255.0f;
  for (float Color::*ch : {&Color::r, &Color::g, &Color::b})
    if (std::abs(c.*ch - target.*ch) < kHalfStep) c.*ch = target.*ch;
  paint.setColor(c);
  return sameAt8Bit(c, target);
}

Material* CarColorChanger::paint() {
  if (!_meshRenderer) {
    log::error("{}: no paint material (_meshRenderer)", describe());
    return nullptr;
  }
  return _meshRenderer.get();
}

void CarColorChanger::start() {
  // Both flags are set here whatever the scene stored, so each car starts with its work and its
  // hand-over still to come.
  once = true;
  if (loadColorFromPreviousLevel) {
    // A shared material keeps its colour, but its shine is set back to dull so that there is
    // something to polish.
    if (_meshRenderer) _meshRenderer->setFloat(kRimPower, kDull);
  } else if (Renderer* r = meshRenderer.get()) {
    _meshRenderer = r->material();
  } else {
    log::error("{}: no body renderer (meshRenderer) to paint", describe());
  }
  callOneTime = true;
}

void CarColorChanger::onTriggerEnter(Collider& other) {
  if (other.gameObject().name() == "stopInTruck" && callAnEventOnComplete) _EventOnComplete.invoke();
}

void CarColorChanger::onTriggerStay(Collider& other) {
  // A car whose last stage is done has `once` false and takes no more mud.
  if (!once || !other.compareTag("Mud")) return;
  if (callAnEvent) {
    // Cleared before the event runs, so later steps in the mud don't fire it again.
    callAnEvent = false;
    _event.invoke();
  }
  Material* m = paint();
  if (!m) return;
  // The limit is tested before the step, so the value can end slightly above 1.5; from 0 it takes
  // about 167 steps.
  if (const float mud = m->getFloat(kRatio); mud < kMaxMud) m->setFloat(kRatio, mud + kMudPerStep);
  if (const float dull = m->getFloat(kRimPower); dull < kDull) m->setFloat(kRimPower, dull + kDullPerStep);
}

void CarColorChanger::onParticleCollision(GameObject&) {
  if (!once) return;
  Material* m = paint();
  if (!m) return;
  const CarWashController* wash = CarWashController::_instace.get();
  // Without a controller the kind is PlainWash, which never reads `wash`; the kinds that use its
  // colour can only come from a controller that exists.
  const WashKind kind = wash ? wash->kind() : WashKind::PlainWash;
  const float frameTime = static_cast<float>(engine().time().deltaTime);

  // Both states are read before any step, and each hit does one step at most. From full mud, 1.5 /
  // 0.00091 makes about 1649 hits.
  const bool muddy = m->getFloat(kRatio) > 0.0f;
  const bool dull = m->getFloat(kRimPower) > kPolished;
  auto clean = [&] { m->setFloat(kRatio, m->getFloat(kRatio) - kCleanPerHit); };
  auto polish = [&] { m->setFloat(kRimPower, m->getFloat(kRimPower) - kPolishPerHit); };

  switch (kind) {
    case WashKind::Repaint:
      // The car keeps taking part: a new pick repaints it again, but the next
      // car is handed over only once.
      if (repaintStep(*m, wash->color, frameTime)) finish(false);
      return;
    case WashKind::Polish:
      if (dull)
        polish();
      else
        finish(true);
      return;
    // The order of the tests is the order of the stages, decided anew on each hit: picking another
    // colour during polishing sends the car back to repainting.
    case WashKind::CleanRepaintPolish:
      if (muddy)
        clean();
      else if (!sameAt8Bit(m->color(), wash->color))
        repaintStep(*m, wash->color, frameTime);
      else if (dull)
        polish();
      else
        finish(true);
      return;
    case WashKind::CleanAndPolish:
      if (muddy)
        clean();
      else if (dull)
        polish();
      else
        finish(true);
      return;
    case WashKind::PlainWash:
      if (muddy)
        clean();
      else
        finish(true);
      return;
  }
}

void CarColorChanger::finish(bool last) {
  if (controlSpay* jets = controlSpay::_instance.get())
    jets->SparyControlMehtond(false);
  else
    log::error("{}: no water jets (controlSpay) in the scene to stop", describe());
  // Repaint can finish the same car many times, so the flag is dropped before the switcher is
  // called and only the first finish hands over a car.
  if (callOneTime) {
    callOneTime = false;
    if (ChangePlayerVehicle* switcher = ChangePlayerVehicle::instance.get())
      switcher->changeTargrtVehicleCarWash();
    else
      log::error("{}: no vehicle switcher to hand over the next car", describe());
  }
  if (last) once = false;
}

}  // namespace at
