#pragma once
// The menu reaches the advert manager through the interface it provides
// (ads/AdvertRequests.h), so that it builds and runs without an advert
// manager in the scene: a missing one is a log line.
#include <string_view>

#include "ads/AdvertRequests.h"

namespace at::menu {

// The advert manager kept across scenes; nullptr, after a log line naming
// the request that is skipped, when there is none.
ads::AdvertRequests* advertManager(std::string_view request);

}  // namespace at::menu
