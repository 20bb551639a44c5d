#pragma once
// Reused and spawned effects: a pool that hands out hidden copies of a
// template before it makes new ones, and an effect spawned while its object
// is shown.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneSource.h"
#include "platform/reflect/Reflect.h"

namespace at {

// GetObject() shows and returns the first hidden object of `objects`, or
// spawns a copy of `objectTemplate` (below the pool's object, so it lives
// and goes with the pool's scene) when all are in use. ReturnObject hides it.
class ObjectPool : public Component {
  AT_COMPONENT(ObjectPool, Component)
 public:
  static void describe(Type<ObjectPool>& t);

  // A pool that keeps growing has objects taken and never returned.
  static constexpr size_t kMaxObjects = 1000;

  TemplateRef objectTemplate;
  std::vector<Ref<GameObject>> objects;

  GameObject* GetObject();
  void ReturnObject(GameObject* obj);
};

// While its object is shown, a copy of `particle` sits at its position (made
// a child of it, upright); hiding the object destroys the copy.
class particleinstaintiat : public Component {
  AT_COMPONENT(particleinstaintiat, Component)
 public:
  static void describe(Type<particleinstaintiat>& t);

  TemplateRef particle;
  Ref<GameObject> instGameobect;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace at
