// Stepwise routines as C++20 coroutines.
//
// A component operation returning Routine may `co_await` one of:
//   NextFrame{}        resume in the next frame's routine step
//   EndOfFrame{}       resume at the end of this frame (after rendering)
//   Seconds{s}         resume once `s` seconds of scaled time have passed
//   Until{predicate}   resume in the first routine step in which predicate() is true
// Start one with Component::StartRoutine: it runs at once up to its first wait. The engine owns
// the coroutine frame from then on and destroys it when the routine ends, when its component is
// destroyed, or when the engine shuts down. A fault escaping a routine ends it and is logged.
// Depends on: Handle.
#pragma once

#include "platform/engine/Coroutine.h"
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Handle.h"

namespace bw {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;                 // Seconds: how long, in scaled time
    std::function<bool()> until;        // Until: the condition
    std::exception_ptr fault;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { fault = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  promise_type& promise() const { return h_.promise(); }
  void resume() { h_.resume(); }
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  Handle h_{};
};

namespace detail {
template <WaitKind K>
struct SimpleWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = K; }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::SimpleWait<WaitKind::NextFrame> {};
struct EndOfFrame : detail::SimpleWait<WaitKind::EndOfFrame> {};

struct Seconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

struct Until {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Until;
    h.promise().until = std::move(predicate);
  }
  void await_resume() const noexcept {}
};

// The engine's list of running routines.
class Routines {
 public:
  // Runs `r` up to its first wait and keeps it if it has not finished. `now` is the scaled clock
  // and `frame` the current frame number.
  void Start(bw::Handle owner, std::string name, Routine r, double now, uint64_t frame);
  // Resumes routines waiting for this step (frame step or end-of-frame step).
  void Step(double now, uint64_t frame, bool end_of_frame);
  // Drops every routine of `owner` at once.
  void StopOwner(bw::Handle owner);
  void Clear() { items_.clear(); }
  size_t running() const { return items_.size(); }

 private:
  struct Item {
    bw::Handle owner;
    std::string name;
    Routine routine;
    double resumeAt = 0;
    uint64_t suspendedFrame = 0;
    bool dead = false;
  };
  void Arm(Item& it, double now, uint64_t frame);
  bool Advance(Item& it, double now, uint64_t frame);  // false when it ended
  std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace bw
