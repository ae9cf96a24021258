// Coroutine: the standard <coroutine> header where the C++ library has one, and otherwise the
// small part of it the engine's routines use, written over the compiler's coroutine builtins.
// The browser build's C++ library (libc++ 13) ships coroutines only as <experimental/...>,
// which clang 14 refuses to mix with std::; the compiler itself supports C++20 coroutines
// and looks their support types up in namespace std, so that is where they must live.
// Depends only on the standard library.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cstddef>
#include <functional>
#include <memory>

namespace std {

// Only what a coroutine returning R needs: R::promise_type.
template <class R, class... Args>
struct coroutine_traits {
  using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
  constexpr coroutine_handle() noexcept = default;
  constexpr coroutine_handle(nullptr_t) noexcept {}
  coroutine_handle& operator=(nullptr_t) noexcept {
    frame_ = nullptr;
    return *this;
  }
  static coroutine_handle from_address(void* address) noexcept {
    coroutine_handle h;
    h.frame_ = address;
    return h;
  }
  constexpr void* address() const noexcept { return frame_; }
  constexpr explicit operator bool() const noexcept { return frame_ != nullptr; }
  bool done() const { return __builtin_coro_done(frame_); }
  void operator()() const { resume(); }
  void resume() const { __builtin_coro_resume(frame_); }
  void destroy() const { __builtin_coro_destroy(frame_); }

 protected:
  void* frame_ = nullptr;
};

// The typed handle converts to coroutine_handle<> by being one.
template <class Promise>
struct coroutine_handle : coroutine_handle<void> {
  constexpr coroutine_handle() noexcept = default;
  constexpr coroutine_handle(nullptr_t) noexcept {}
  static coroutine_handle from_promise(Promise& promise) noexcept {
    coroutine_handle h;
    h.frame_ = __builtin_coro_promise(std::addressof(promise), alignof(Promise), true);
    return h;
  }
  static coroutine_handle from_address(void* address) noexcept {
    coroutine_handle h;
    h.frame_ = address;
    return h;
  }
  Promise& promise() const {
    return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false));
  }
};

inline bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept {
  return a.address() == b.address();
}
inline bool operator!=(coroutine_handle<> a, coroutine_handle<> b) noexcept { return !(a == b); }

template <class Promise>
struct hash<coroutine_handle<Promise>> {
  size_t operator()(const coroutine_handle<Promise>& h) const noexcept {
    return hash<void*>()(h.address());
  }
};

struct suspend_always {
  constexpr bool await_ready() const noexcept { return false; }
  constexpr void await_suspend(coroutine_handle<>) const noexcept {}
  constexpr void await_resume() const noexcept {}
};

struct suspend_never {
  constexpr bool await_ready() const noexcept { return true; }
  constexpr void await_suspend(coroutine_handle<>) const noexcept {}
  constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif
