/*
 * Hands out hidden objects of a pool before spawning new ones, and ties one spawned effect to the
 * time its object is enabled. In the pool, an object's own active flag is the whole record of
 * whether it is taken: GetObject switches it on and ReturnObject switches it off. The spawned
 * effect is not reused but made on enable and destroyed on disable.
 */
#include "effects/Pools.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(ObjectPool)
AT_REGISTER(particleinstaintiat)

void ObjectPool::describe(Type<ObjectPool>& t) {
  t.field("objectTemplate", &ObjectPool::objectTemplate)
      .field("objects", &ObjectPool::objects)
      .op("GetObject", &ObjectPool::GetObject)
      .op("ReturnObject", &ObjectPool::ReturnObject);
}

GameObject* ObjectPool::GetObject() {
  for (auto& ref : objects) {
    GameObject* obj = ref.get();
    if (!obj || obj->destroyed() || obj->activeSelf()) continue;
    obj->setActive(true);
    return obj;
  }
  // Objects destroyed elsewhere leave empty entries; they are not in use.
  std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
  // Empty entries are dropped before this count, so objects destroyed elsewhere do not use up the
  // limit.
  if (objects.size() >= kMaxObjects) {
    log::error("{}: all {} objects are in use; none is returned to the pool", Component::describe(),
               objects.size());
    return nullptr;
  }
  // Checked only after the search, so a pool filled in the scene works without a template until
  // its objects run out.
  if (!objectTemplate) {
    log::error("{}: objectTemplate is not set", Component::describe());
    return nullptr;
  }
  GameObject* made = engine().instantiate(objectTemplate, &gameObject());
  if (made) objects.emplace_back(made);
  return made;
}

void ObjectPool::ReturnObject(GameObject* obj) {
  if (obj) obj->setActive(false);
}

void particleinstaintiat::describe(Type<particleinstaintiat>& t) {
  t.field("particle", &particleinstaintiat::particle)
      .field("instGameobect", &particleinstaintiat::instGameobect);
}

void particleinstaintiat::onEnable() {
  if (!particle) {
    log::error("{}: particle is not set", Component::describe());
    return;
  }
  instGameobect.reset(engine().instantiate(particle, transform().position(), kIdentity, &gameObject()));
}

void particleinstaintiat::onDisable() {
  if (GameObject* copy = instGameobect.get()) engine().destroy(copy);
  instGameobect.reset();
}

}  // namespace at
