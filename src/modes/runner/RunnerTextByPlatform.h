#pragma once
// A hint that names the input of the device it runs on: "CLICK" on a
// computer, "TAP" on a phone, "PRESS 'A'" on a console.
#include <string>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class RunnerTextByPlatform : public Component {
  AT_COMPONENT(RunnerTextByPlatform, Component)
 public:
  static void describe(Type<RunnerTextByPlatform>& t);

  std::string computerText = "CLICK TO START";
  std::string mobileText = "TAP TO START";
  std::string consoleText = "PRESS 'A' TO START";

  void start() override;
};

}  // namespace at
