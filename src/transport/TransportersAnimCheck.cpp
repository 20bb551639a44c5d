/*
 * Turns an animation event's number into a press and immediate release of one deck button; 2 taps
 * "CloseTop", and numbers outside 0 to 3 do nothing.
 */
#include "transport/TransportersAnimCheck.h"

#include "platform/input/VirtualInput.h"

namespace at {

AT_REGISTER(TransportersAnimCheck)

void TransportersAnimCheck::describe(Type<TransportersAnimCheck>& t) {
  t.op("FunctionCalled", &TransportersAnimCheck::FunctionCalled);
}

void TransportersAnimCheck::FunctionCalled(int Type) {
  static const char* const kButtons[] = {"OpenTop", "OpenBottom", "CloseTop", "CloseBottom"};
  if (Type < 0 || Type > 3) return;
  const char* button = kButtons[Type];
  virtualInput().pressButton(button);
  virtualInput().releaseButton(button);
}

}  // namespace at
