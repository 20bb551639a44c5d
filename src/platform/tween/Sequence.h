#pragma once
// A sequence: tweens, intervals and callbacks laid out on one timeline that
// plays, loops, pauses and completes as one tween.
//
//   auto s = tween::sequence();
//   s->appendInterval(2).append(tween::shakeScale(t, 2, 1.0f, 10, 45, true));
//   s->join(tween::localMove(t, {0, 1, 0}, 2)).onComplete([] { ... });
//
// Nested tweens leave the manager: the sequence owns and drives them. A
// nested tween captures its start value when the play head first reaches it.
#include <functional>
#include <vector>

#include "platform/tween/Tween.h"

namespace at {

class Sequence : public Tween {
 public:
  Sequence();

  // At the end of the timeline.
  Sequence& append(const TweenPtr& t);
  // At the same start as the tween appended or inserted last.
  Sequence& join(const TweenPtr& t);
  // At `time` seconds from the start of the sequence.
  Sequence& insert(float time, const TweenPtr& t);
  // Shifts everything by `seconds`, then puts `t` at the start.
  Sequence& prepend(const TweenPtr& t);
  Sequence& appendInterval(float seconds);
  Sequence& prependInterval(float seconds);
  Sequence& appendCallback(std::function<void()> f);
  Sequence& insertCallback(float time, std::function<void()> f);

  size_t size() const { return items_.size(); }

 protected:
  void apply(float t, int loop) override;
  bool onRewind() override;

 private:
  struct Item {
    float start = 0;
    TweenPtr tween;              // nullptr for a callback
    std::function<void()> call;  // callbacks fire when the play head passes them
    float span() const;
  };
  void place(float start, const TweenPtr& t);
  void recompute();
  void runTo(double now);
  void resetChildren();

  std::vector<Item> items_;
  float lastStart_ = 0;
  float length_ = 0;  // at least this long (trailing intervals)
  double head_ = -1;  // local time last rendered (-1: never)
  int headLoop_ = 0;
};

}  // namespace at
