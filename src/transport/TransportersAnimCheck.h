#pragma once
// Animation events of the trailer decks press and release the named deck
// buttons of the virtual input layer.
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class TransportersAnimCheck : public Component {
  AT_COMPONENT(TransportersAnimCheck, Component)
 public:
  static void describe(Type<TransportersAnimCheck>& t);

  // 0 "OpenTop", 1 "OpenBottom", 2 "CloseTop", 3 "CloseBottom".
  void FunctionCalled(int Type);
};

}  // namespace at
