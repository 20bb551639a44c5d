/*
 * Looks up the advert manager for the menu; callers must test the result, since nullptr means the
 * request is skipped.
 */
#include "menu/AdvertLink.h"

#include "platform/engine/Provider.h"
#include "platform/log/Log.h"

namespace at::menu {

ads::AdvertRequests* advertManager(std::string_view request) {
  auto* manager = provided<ads::AdvertRequests>(engine());
  if (!manager) log::info("there is no advert manager; {} skipped", request);
  return manager;
}

}  // namespace at::menu
