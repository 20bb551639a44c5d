#pragma once
// The menu reaches the advert manager only through the type registry, by
// name, so that it builds and runs without the advert module: a missing
// manager is a log line.
#include <string_view>

namespace at::menu {

// Calls operation `op` of `AdsCallerManager.Instance`. Returns false, after a
// log line, when there is no such manager or it is not set.
bool callAdvertManager(std::string_view op);

}  // namespace at::menu
