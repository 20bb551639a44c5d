#pragma once
// The animation system: after the components' updates it advances every
// enabled animator, legacy animation and timeline player.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/System.h"

namespace at {

class Animator;
class Animation;
class TimelinePlayer;

class AnimationSystem : public System {
 public:
  static AnimationSystem& of(Engine& e);
  static AnimationSystem& current() { return of(engine()); }

  SystemOrder order() const override { return SystemOrder::Animation; }
  const char* systemName() const override { return "animation"; }
  void update() override;

  void add(Animator* a);
  void remove(Animator* a);
  void add(Animation* a);
  void remove(Animation* a);
  void add(TimelinePlayer* t);
  void remove(TimelinePlayer* t);

 private:
  Engine* engine_ = nullptr;
  std::vector<Animator*> animators_;
  std::vector<Animation*> animations_;
  std::vector<TimelinePlayer*> timelines_;
};

}  // namespace at
