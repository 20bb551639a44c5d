/*
 * Registers the shared test components and ties their members to the text names by which scene
 * files and engine.call reach them.
 */
#include "Fixtures.h"

#include <random>

namespace enginetest {

AT_REGISTER(Recorder)
void Recorder::describe(at::Type<Recorder>& t) {
  t.field("label", &Recorder::label).op("tick", &Recorder::tick);
}

AT_REGISTER(Counter)
void Counter::describe(at::Type<Counter>& t) {
  t.field("count", &Counter::count)
      .field("amount", &Counter::amount)
      .field("text", &Counter::text)
      .field("other", &Counter::other)
      .field("peer", &Counter::peer)
      .field("numbers", &Counter::numbers)
      .op("Bump", &Counter::Bump)
      .op("Add", &Counter::Add)
      .op("Say", &Counter::Say)
      .op("IsBig", &Counter::IsBig)
      .op("Fail", &Counter::Fail)
      .op("Rearm", &Counter::Rearm)
      .op("Steps", &Counter::Steps);
}

// Only the added field is listed; count, Bump and the rest are found through the base type
// Counter.
AT_REGISTER(LoudCounter)
void LoudCounter::describe(at::Type<LoudCounter>& t) { t.field("volume", &LoudCounter::volume); }

}  // namespace enginetest
