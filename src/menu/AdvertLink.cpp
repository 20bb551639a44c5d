#include "menu/AdvertLink.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"

namespace at::menu {

bool callAdvertManager(std::string_view op) {
  const TypeInfo* type = TypeRegistry::global().find("AdsCallerManager");
  const FieldInfo* field = type ? type->findField("Instance") : nullptr;
  if (!field || !field->isStatic) {
    log::info("AdsCallerManager is not part of this build; {} skipped", op);
    return false;
  }
  auto* manager = dynamic_cast<Component*>(field->get(Target{}).asObject());
  if (!manager) {
    log::info("AdsCallerManager.Instance is not set; {} skipped", op);
    return false;
  }
  engine().call(*manager, op);
  return true;
}

}  // namespace at::menu
