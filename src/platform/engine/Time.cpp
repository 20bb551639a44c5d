/*
 * Static readers that fetch the clock of Engine::current() on every call, so nothing is cached
 * here; absolute times stay double, while time steps and the scale are narrowed to float.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace at {

double Time::time() { return Engine::current().time().time; }
float Time::deltaTime() { return static_cast<float>(Engine::current().time().deltaTime); }
double Time::unscaledTime() { return Engine::current().time().unscaledTime; }
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::current().time().unscaledDeltaTime); }
double Time::realtimeSinceStartup() { return Engine::current().time().realtime; }
float Time::timeScale() { return static_cast<float>(Engine::current().time().timeScale); }
void Time::setTimeScale(double s) { Engine::current().setTimeScale(s); }
float Time::fixedDeltaTime() { return static_cast<float>(Engine::current().time().fixedDeltaTime); }
long Time::frameCount() { return Engine::current().time().frameCount; }

namespace detail {
// These read the engine stored in the sequence's state, not Engine::current(). Without one the
// clock reads 0, so a wait of 1.5 s would be due at 1.5.
double nowGameTime(const SequenceState& s) { return s.engine ? s.engine->time().time : 0; }
double nowRealTime(const SequenceState& s) { return s.engine ? s.engine->time().realtime : 0; }
long nowFrame(const SequenceState& s) { return s.engine ? s.engine->time().frameCount : 0; }
}  // namespace detail

}  // namespace at
