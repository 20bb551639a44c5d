/*
 * Plays several tweens and callbacks on one timeline as if they were a single tween. The building
 * methods add items through place() or directly and keep duration_ up to date; from then on the
 * base class calls apply() with a progress, which becomes a local time that runTo() moves the play
 * head to. The head's last position decides which callbacks are passed and in which order the
 * children are visited. Tweens must be added before the sequence starts.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/tween/TweenManager.h"

namespace at {

namespace {
constexpr double kEndSlack = 1e-6;
}

float Sequence::Item::span() const {
  if (!tween) return 0;
  float full = tween->fullDuration();
  if (full < 0) full = tween->duration();  // a nested endless loop plays once
  return tween->delay() + full;
}

// Linear, because the progress is used as the timeline position; another ease would bend the time
// of all children. The duration starts at 0 and grows with the items.
Sequence::Sequence() : Tween(0) { setEase(Ease::Linear); }

void Sequence::place(float start, const TweenPtr& t) {
  if (!t || t.get() == this) return;
  if (t->parent_) {
    log::error("a tween can only be in one sequence");
    return;
  }
  if (hasStarted()) {
    log::error("a sequence cannot take new tweens once it has started");
    return;
  }
  t->parent_ = this;
  if (t->manager_) t->manager_->adopt(t);
  if (!manager_) manager_ = t->manager_;
  // A negative start is moved to 0, and lastStart_ below gets the same value so that join() lines
  // up with it.
  items_.push_back({std::max(0.0f, start), t, {}});
  lastStart_ = std::max(0.0f, start);
  recompute();
}

void Sequence::recompute() {
  // Starting from length_ keeps trailing intervals: with items ending at 1 s and length_ at 3, the
  // duration is 3.
  float end = length_;
  for (const auto& i : items_) end = std::max(end, i.start + i.span());
  duration_ = end;
}

Sequence& Sequence::append(const TweenPtr& t) {
  place(duration_, t);
  return *this;
}

Sequence& Sequence::join(const TweenPtr& t) {
  place(lastStart_, t);
  return *this;
}

Sequence& Sequence::insert(float time, const TweenPtr& t) {
  place(time, t);
  return *this;
}

Sequence& Sequence::prepend(const TweenPtr& t) {
  if (!t) return *this;
  float shift = t->delay() + (t->fullDuration() < 0 ? t->duration() : t->fullDuration());
  for (auto& i : items_) i.start += shift;
  length_ += shift;
  place(0, t);
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  length_ = duration_ + std::max(0.0f, seconds);
  recompute();
  return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
  seconds = std::max(0.0f, seconds);
  for (auto& i : items_) i.start += seconds;
  length_ += seconds;
  lastStart_ += seconds;
  recompute();
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> f) {
  // Placed exactly at the current end, so the duration stays as it is. lastStart_ is untouched: a
  // later join() still lines up with the last tween.
  items_.push_back({duration_, nullptr, std::move(f)});
  return *this;
}

Sequence& Sequence::insertCallback(float time, std::function<void()> f) {
  items_.push_back({std::max(0.0f, time), nullptr, std::move(f)});
  return *this;
}

void Sequence::apply(float t, int loop) {
  double now = static_cast<double>(t) * duration_;
  if (loop != headLoop_) {
    // Restart loops finish the old pass and start over; yoyo loops simply
    // turn round, which the eased progress already reflects.
    if (loopType_ == LoopType::Restart) {
      runTo(duration_);
      resetChildren();
      // Below any item's start, so that callbacks at time 0 fire again in the new pass.
      head_ = -1;
    }
    headLoop_ = loop;
  }
  runTo(now);
}

void Sequence::runTo(double now) {
  const double prev = head_;
  const bool forward = now >= prev;
  auto visit = [&](Item& item) {
    if (!item.tween) {
      if (forward && prev < item.start && now >= item.start && item.call)
        fire(item.call, "sequence callback");
      return;
    }
    Tween& c = *item.tween;
    if (c.killed_) return;
    // The sequence counts the child's delay itself: with start 1 and delay 0.5, a head at 2 puts
    // the child at 0.5.
    double pos = now - item.start - c.delay_;
    if (pos < 0) {
      // Before its slot: back at its start if the head had been past it.
      if (c.started_ && prev - item.start - c.delay_ > 0) {
        c.position_ = 0;
        c.complete_ = false;
        c.lastLoop_ = 0;
        c.render(0);
      }
      return;
    }
    double full = c.fullDuration() < 0 ? c.duration_ : c.fullDuration();
    if (pos >= full - kEndSlack) pos = full;
    // A tween that stands finished stays untouched, so that a later tween on
    // the same value keeps it.
    if (c.complete_ && pos >= full && c.position_ >= full) return;
    c.delayElapsed_ = c.delay_;
    c.ensureStarted();
    if (c.killed_) return;
    c.position_ = pos;
    c.render(pos);
    if (pos >= full) {
      if (!c.complete_) {
        // Completion is handled here and not by finish(), which would kill an auto-kill child and
        // leave nothing to replay on the next loop.
        c.complete_ = true;
        c.fire(c.onComplete_, "complete callback");
      }
    } else {
      c.complete_ = false;
    }
  };
  if (forward) {
    for (size_t i = 0; i < items_.size(); ++i) visit(items_[i]);
  } else {
    // Backwards, later items go first, so where tweens share a value the earliest one visited
    // writes last.
    for (size_t i = items_.size(); i-- > 0;) visit(items_[i]);
  }
  head_ = now;
}

void Sequence::resetChildren() {
  // Last to first, so that a value shared by several tweens ends at the start value of the
  // earliest item.
  for (size_t i = items_.size(); i-- > 0;) {
    auto& item = items_[i];
    if (!item.tween || item.tween->killed_) continue;
    Tween& c = *item.tween;
    c.position_ = 0;
    c.lastLoop_ = 0;
    c.complete_ = false;
    if (c.started_) c.render(0);
  }
}

bool Sequence::onRewind() {
  resetChildren();
  head_ = -1;
  headLoop_ = 0;
  // True keeps rewind() from rendering position 0, which would move the head to 0 and fire the
  // callbacks placed there.
  return true;
}

}  // namespace at
