#pragma once
// A car of the car wash. Driving through mud (trigger volumes tagged "Mud")
// dirties its paint ("_Ratio" up to 1.5) and dulls it ("_RimPower" up to 8);
// each water particle that hits it does one step of the level's work
// (CarWashController): clean the mud off, repaint it towards the target
// colour, polish it ("_RimPower" down to 0.5). A car is cleaned, then
// repainted, then polished; its last stage stops the jets and hands the
// player the next car through the vehicle switcher, once.
#include <string>

#include "platform/engine/Component.h"
#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SceneEvent.h"

namespace at {

class Renderer;

class CarColorChanger : public Component {
  AT_COMPONENT(CarColorChanger, Component)
 public:
  static void describe(Type<CarColorChanger>& t);

  // The paint that changes: the body renderer's own copy of its material,
  // or, with loadColorFromPreviousLevel, this shared material as assigned
  // (it keeps the colour the car had in the previous level).
  MaterialRef _meshRenderer;
  Ref<Renderer> meshRenderer;
  bool loadColorFromPreviousLevel = false;
  bool once = false;         // the car still takes part
  bool callOneTime = false;  // the hand-over to the next car is still to come
  bool callAnEvent = false;  // `_event` runs at the first touch of mud
  SceneEvent _event;
  bool callAnEventOnComplete = false;  // `_EventOnComplete` runs in "stopInTruck"
  SceneEvent _EventOnComplete;

  static constexpr const char* kRatio = "_Ratio";
  static constexpr const char* kRimPower = "_RimPower";
  static constexpr float kMaxMud = 1.5f;
  static constexpr float kMudPerStep = 0.009f;
  static constexpr float kDull = 8.0f;
  static constexpr float kDullPerStep = 0.1f;
  static constexpr float kCleanPerHit = 0.00091f;
  static constexpr float kPolished = 0.5f;
  static constexpr float kPolishPerHit = 0.01f;
  static constexpr float kRepaintRate = 0.08f;  // times the frame time, per hit

  // The colour as the six hexadecimal digits of its 8-bit RGB ("FF8000").
  static std::string hexRgb(const Color& c);
  // One repaint step towards `target`; true once the colour matches it at
  // 8-bit precision.
  static bool repaintStep(Material& paint, const Color& target, float frameTime);

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onParticleCollision(GameObject& jet) override;

 private:
  // The jets stop; the next car is handed over (once). `last` ends the
  // car's part.
  void finish(bool last);
  Material* paint();
};

}  // namespace at
