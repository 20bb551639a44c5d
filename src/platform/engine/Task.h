#pragma once
// Timed sequences: C++20 coroutines that run across frames.
//
//   at::Task Intro::play() {
//     label->setText("Ready");
//     co_await at::WaitSeconds(1.5f);   // game time: stands still at time scale 0
//     co_await at::NextFrame();
//     co_await fadeOut();               // another sequence, run to its end
//   }
//   startSequence(play(), "play");
//
// A sequence runs synchronously until its first wait. It belongs to the
// component that started it and ends when that component's object is
// deactivated or destroyed (not when the component is merely disabled).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace at {

class Engine;

namespace detail {

enum class WakeKind { None, GameTime, RealTime, NextFrame, EndOfFrame, FixedStep, Condition };

// Shared by every frame of one running sequence: what it is waiting for and
// which coroutine frame to resume.
struct SequenceState {
  WakeKind wake = WakeKind::None;
  double due = 0;  // for GameTime / RealTime
  long frame = 0;  // NextFrame: the frame number it was suspended in
  std::function<bool()> condition;
  std::coroutine_handle<> leaf;
  Engine* engine = nullptr;
};

}  // namespace detail

class [[nodiscard]] Task {
 public:
  struct promise_type {
    std::shared_ptr<detail::SequenceState> state;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto cont = h.promise().continuation;
        return cont ? cont : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Task() { destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a Task runs it as part of the awaiting sequence.
  struct Awaiter {
    Handle child;
    bool await_ready() { return !child || child.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
      child.promise().continuation = parent;
      child.promise().state = parent.promise().state;
      if (child.promise().state) child.promise().state->leaf = child;
      return child;
    }
    void await_resume() {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() && { return Awaiter{handle_}; }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Common part of the wait awaitables: record the wake condition and the frame
// to resume on the sequence's shared state.
struct WaitBase {
  template <typename P>
  void arm(std::coroutine_handle<P> h) {
    state = h.promise().state;
    if (state) state->leaf = h;
  }
  std::shared_ptr<SequenceState> state;
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
double nowGameTime(const SequenceState&);
double nowRealTime(const SequenceState&);
long nowFrame(const SequenceState&);
}  // namespace detail

// Waits seconds of game time (scaled; frozen while the time scale is 0).
struct WaitSeconds : detail::WaitBase {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    arm(h);
    if (state) {
      state->wake = detail::WakeKind::GameTime;
      state->due = detail::nowGameTime(*state) + seconds;
    }
  }
};

// Waits seconds of real time (runs on while the game is paused).
struct WaitRealtime : detail::WaitBase {
  explicit WaitRealtime(double s) : seconds(s) {}
  double seconds;
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    arm(h);
    if (state) {
      state->wake = detail::WakeKind::RealTime;
      state->due = detail::nowRealTime(*state) + seconds;
    }
  }
};

// Resumes in the next frame, after the per-frame updates.
struct NextFrame : detail::WaitBase {
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    arm(h);
    if (state) {
      state->wake = detail::WakeKind::NextFrame;
      state->frame = detail::nowFrame(*state);
    }
  }
};

// Resumes at the end of this frame, after rendering.
struct EndOfFrame : detail::WaitBase {
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    arm(h);
    if (state) state->wake = detail::WakeKind::EndOfFrame;
  }
};

// Resumes right after the next physics step.
struct NextFixedStep : detail::WaitBase {
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    arm(h);
    if (state) state->wake = detail::WakeKind::FixedStep;
  }
};

// Resumes in the first frame (after the updates) in which `pred` holds.
struct WaitUntil : detail::WaitBase {
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    arm(h);
    if (state) {
      state->wake = detail::WakeKind::Condition;
      state->condition = std::move(pred);
    }
  }
};

}  // namespace at
