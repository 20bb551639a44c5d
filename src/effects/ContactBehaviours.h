#pragma once
// Behaviours started by something touching a trigger volume, and one that
// keeps a truck from colliding with cars it carries.
#include <vector>

#include "effects/TriggerEntrants.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/tween/TweenAnimation.h"

namespace at {

// When the player's vehicle enters, shows `objectToReveal` and removes its
// own object half a second later.
class ActiveObj : public Component {
  AT_COMPONENT(ActiveObj, Component)
 public:
  static void describe(Type<ActiveObj>& t);

  Ref<GameObject> objectToReveal;

  void onTriggerEnter(Collider& other) override;
};

// A coin that anything driving into it collects: its sound plays, it flies
// up and goes half a second later.
class CoinPickup : public Component {
  AT_COMPONENT(CoinPickup, Component)
 public:
  static void describe(Type<CoinPickup>& t);

  AudioClip Clip;
  bool AnimateNow = false;

  void onTriggerEnter(Collider& other) override;
  void update() override;
  void DestroyIt();
};

// Plays `_anim` while the player's vehicle is inside; when it leaves, the
// tween goes back to its start and waits.
class TweenonTrigger : public Component {
  AT_COMPONENT(TweenonTrigger, Component)
 public:
  static void describe(Type<TweenonTrigger>& t);

  Ref<TweenAnimation> _anim;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void onDisable() override;

 private:
  TriggerEntrants inside_;
};

// At start, the truck's colliders stop colliding with those of every object
// of car1Array (the other arrays are kept for the scenes that fill them).
class IgnoreCollision : public Component {
  AT_COMPONENT(IgnoreCollision, Component)
 public:
  static void describe(Type<IgnoreCollision>& t);

  std::vector<Ref<GameObject>> car1Array;
  std::vector<Ref<GameObject>> car2Array;
  std::vector<Ref<GameObject>> car3Array;
  std::vector<Ref<GameObject>> car4Array;
  Ref<GameObject> truck;

  void start() override;
};

}  // namespace at
