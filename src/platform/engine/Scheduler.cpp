// Named calls and timed sequences.
#include <algorithm>

#include "platform/engine/EngineInternals.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

namespace {
constexpr double kEps = 1e-6;  // frame sums of 1/60 s must meet whole seconds
}

// ---------------------------------------------------------------- named calls

void Engine::invoke(Component& c, std::string_view op, double delay, double interval) {
  const TypeInfo* type = c.typeInfo();
  if (!type || !type->findOp(op)) {
    log::error("named call \"{}\" on {}: no such operation", op, c.describe());
    return;
  }
  static unsigned long seq = 0;
  auto call = std::make_unique<NamedCall>();
  call->target.reset(&c);
  call->key = &c;
  call->op = std::string(op);
  call->due = time_.time + std::max(0.0, delay);
  call->interval = interval;
  // runTimers raises timerPass_ first and then takes only calls with a smaller number. A call
  // queued between passes 7 and 8 holds 7 and may run in pass 8; one queued during pass 8 holds 8
  // and waits for pass 9, even with no delay.
  call->createdPass = timerPass_;
  call->seq = ++seq;
  calls_.push_back(std::move(call));
}

// Only marks the call: runTimers may be holding a raw pointer to it while an operation cancels it,
// and it erases marked entries at the end of its pass.
void Engine::cancelInvoke(const Component& c, std::string_view op) {
  for (auto& call : calls_)
    if (call->key == &c && call->op == op) call->cancelled = true;
}

void Engine::cancelInvoke(const Component& c) {
  for (auto& call : calls_)
    if (call->key == &c) call->cancelled = true;
}

bool Engine::isInvoking(const Component& c, std::string_view op) const {
  for (auto& call : calls_)
    if (!call->cancelled && call->key == &c && call->op == op && call->target) return true;
  return false;
}

bool Engine::isInvoking(const Component& c) const {
  for (auto& call : calls_)
    if (!call->cancelled && call->key == &c && call->target) return true;
  return false;
}

void Engine::runTimers() {
  ++timerPass_;
  const double now = time_.time;
  // Calls made before this pass whose time has come, in order of time.
  std::vector<NamedCall*> due;
  for (auto& call : calls_)
    if (!call->cancelled && call->createdPass < timerPass_ && call->due <= now + kEps)
      due.push_back(call.get());
  std::stable_sort(due.begin(), due.end(), [](NamedCall* a, NamedCall* b) {
    return a->due != b->due ? a->due < b->due : a->seq < b->seq;
  });
  for (NamedCall* nc : due) {
    int repeats = 0;
    while (!nc->cancelled && nc->due <= now + kEps) {
      Component* c = nc->target.get();
      if (!c) {
        nc->cancelled = true;
        break;
      }
      // due moves on from its old value, not from now, so late ticks are made up: due 1.0,
      // interval 0.5 and now 2.0 give ticks for 1.0, 1.5 and 2.0, leaving due at 2.5. The 1 ms
      // minimum keeps due advancing for tiny intervals.
      if (nc->interval < 0)
        nc->cancelled = true;  // one-shot: gone before it runs, so it may re-arm itself
      else
        nc->due += std::max(nc->interval, 1e-3);
      std::string op = nc->op;  // the call may add calls (the list is stable)
      call(*c, op);
      // An interval of 0 means at most one run per pass. Ticks beyond the hundredth are not lost,
      // as due stays in the past and the next pass goes on from there.
      if (nc->interval <= 0 || ++repeats >= 100) break;  // catch up at most 100 ticks
    }
  }
  calls_.remove_if([](const std::unique_ptr<NamedCall>& c) { return c->cancelled || !c->target; });

  // Sequences waiting on game time, real time, the next frame or a condition.
  std::vector<SequenceId> ids;
  // Ids are collected first, so a sequence started or put back to waiting during this pass is not
  // resumed again in it. EndOfFrame and FixedStep waits are left to resumeSequences.
  for (auto& s : sequences_)
    if (!s->finished && s->state) {
      auto w = s->state->wake;
      if (w == detail::WakeKind::GameTime || w == detail::WakeKind::RealTime ||
          w == detail::WakeKind::NextFrame || w == detail::WakeKind::Condition)
        ids.push_back(s->id);
    }
  for (SequenceId id : ids) {
    for (auto& s : sequences_) {
      if (s->id != id) continue;
      if (s->finished || !s->state) break;
      auto& st = *s->state;
      bool ready = false;
      switch (st.wake) {
        case detail::WakeKind::GameTime:
          ready = st.due <= time_.time + kEps;
          break;
        case detail::WakeKind::RealTime:
          ready = st.due <= time_.realtime + kEps;
          break;
        case detail::WakeKind::NextFrame:
          // A wait begun in frame 12 is ready once frameCount reads 13, so a second pass within
          // frame 12 would leave it waiting.
          ready = st.frame < time_.frameCount;
          break;
        case detail::WakeKind::Condition: {
          Component* owner = s->owner.get();
          guarded(owner, "sequence condition", [&] { ready = !st.condition || st.condition(); });
          break;
        }
        default:
          break;
      }
      if (ready) resumeSequence(*s);
      break;
    }
  }
  sequences_.remove_if([](const std::unique_ptr<Sequence>& s) { return s->finished; });
}

// ---------------------------------------------------------------- sequences

SequenceId Engine::startSequence(Component& owner, Task task, std::string name) {
  if (!task.valid()) return 0;
  if (!owner.gameObject().activeInHierarchy()) {
    log::error("sequence {} of {} not started: the object is inactive", name.empty() ? "(unnamed)" : name,
               owner.describe());
    return 0;
  }
  auto seq = std::make_unique<Sequence>();
  seq->id = nextSequence_++;
  seq->owner.reset(&owner);
  seq->key = &owner;
  seq->name = std::move(name);
  seq->root = task.release();
  seq->state = std::make_shared<detail::SequenceState>();
  seq->state->engine = this;
  seq->state->leaf = seq->root;
  // Must precede the first resume: each wait copies the state from the promise of its coroutine,
  // and without one it records no wake condition.
  seq->root.promise().state = seq->state;
  Sequence& ref = *seq;
  sequences_.push_back(std::move(seq));
  SequenceId id = ref.id;
  resumeSequence(ref);
  return id;
}

void Engine::resumeSequence(Sequence& s) {
  if (s.finished || !s.root || s.root.done()) {
    s.finished = true;
    return;
  }
  auto leaf = s.state->leaf;
  // Cleared so that only the wait reached next sets it; leaf is the innermost coroutine, which may
  // be a child awaited by the root.
  s.state->wake = detail::WakeKind::None;
  // While this is set, stopSequencesWhere only leaves a request, because destroying a coroutine
  // that is executing is undefined behaviour.
  s.running = true;
  Component* owner = s.owner.get();
  if (s.label.empty()) s.label = "sequence " + (s.name.empty() ? std::string("(unnamed)") : s.name);
  guarded(owner, s.label, [&] { leaf.resume(); });
  s.running = false;
  if (s.root.done()) {
    s.finished = true;
    // An error in an awaited child is rethrown in its parent, so it gets here only if no coroutine
    // on the way up caught it.
    if (auto err = s.root.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        logFault(owner, "sequence " + s.name, e.what());
      } catch (...) {
        logFault(owner, "sequence " + s.name, "unknown exception");
      }
    }
  } else if (s.stopRequested) {
    s.finished = true;
  }
  // The Task objects being awaited live in their parents' frames, so destroying the root destroys
  // the whole chain.
  if (s.finished && s.root) {
    s.root.destroy();
    s.root = {};
  }
}

void Engine::resumeSequences(detail::WakeKind kind) {
  std::vector<SequenceId> ids;
  for (auto& s : sequences_)
    if (!s->finished && s->state && s->state->wake == kind) ids.push_back(s->id);
  for (SequenceId id : ids)
    for (auto& s : sequences_)
      if (s->id == id) {
        if (!s->finished && s->state && s->state->wake == kind) resumeSequence(*s);
        break;
      }
  sequences_.remove_if([](const std::unique_ptr<Sequence>& s) { return s->finished; });
}

void Engine::stopSequencesWhere(const std::function<bool(const Sequence&)>& pred) {
  for (auto& s : sequences_) {
    if (s->finished || !pred(*s)) continue;
    if (s->running) {
      s->stopRequested = true;  // ends at its next wait
    } else {
      // Set before destroy(), which runs the destructors of the coroutine's locals: if one of them
      // stops sequences again, this entry is skipped.
      s->finished = true;
      if (s->root) {
        s->root.destroy();
        s->root = {};
      }
    }
  }
}

void Engine::stopSequence(const Component& owner, SequenceId id) {
  stopSequencesWhere([&](const Sequence& s) { return s.key == &owner && s.id == id; });
}

void Engine::stopSequence(const Component& owner, std::string_view name) {
  stopSequencesWhere([&](const Sequence& s) { return s.key == &owner && s.name == name; });
}

void Engine::stopAllSequences(const Component& owner) {
  stopSequencesWhere([&](const Sequence& s) { return s.key == &owner; });
}

size_t Engine::runningSequences() const {
  size_t n = 0;
  // Entries that are finished but not yet erased are left out.
  for (auto& s : sequences_) n += !s->finished;
  return n;
}

}  // namespace at
