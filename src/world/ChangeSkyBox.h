#pragma once
// A small selector: each time its object is activated it shows one of a list
// of alternative objects (lights, sky helpers) and hides the others.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ChangeSkyBox : public Component {
  AT_COMPONENT(ChangeSkyBox, Component)
 public:
  static void describe(Type<ChangeSkyBox>& t);

  std::vector<Ref<GameObject>> directionalHelp;  // entries may be empty
  int directionalHelpNo = 0;                     // the entry to show

  void onEnable() override;
};

}  // namespace at
