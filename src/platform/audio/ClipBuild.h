// ClipBuild: a clip made in pieces. A long recipe is written as a coroutine that pauses
// (`co_yield Pause{}`) between stretches of work of a few milliseconds each; Step() runs it
// to its next pause, so a caller without threads can spread one long clip over many frames.
// Stepping it one pause at a time and running it to the end in one go run the same code on
// the same state, so both give sample for sample the same clip.
// Depends on Clip.h and the engine's Coroutine.h (the standard header or its stand-in).
#pragma once

#include "platform/audio/Clip.h"
#include "platform/engine/Coroutine.h"

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace bw::audio {

// What a recipe yields between two pieces of work.
struct Pause {};

// The result of a recipe coroutine returning T. Owns the coroutine frame; move only.
template <class T>
class Resumable {
public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr fault;
        Resumable get_return_object() {
            return Resumable(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Lazy: nothing is made until the first Step, so building a list of them is cheap.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Pause) noexcept { return {}; }
        void return_value(T v) { value = std::move(v); }
        void unhandled_exception() { fault = std::current_exception(); }
    };

    Resumable() = default;
    Resumable(Resumable&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Resumable& operator=(Resumable&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    Resumable(const Resumable&) = delete;
    Resumable& operator=(const Resumable&) = delete;
    ~Resumable() { Reset(); }

    // True once the recipe has finished (or failed); an empty Resumable counts as done.
    bool Done() const { return !h_ || h_.done(); }

    // Runs the recipe up to its next pause and returns Done(). What the recipe threw is
    // rethrown here, once; stepping a finished recipe does nothing.
    bool Step() {
        if (Done()) return true;
        h_.resume();
        if (h_.done() && h_.promise().fault) std::rethrow_exception(std::exchange(h_.promise().fault, nullptr));
        return Done();
    }

    // The result of a finished recipe, handed over once. Throws std::logic_error before the
    // end or when it was taken already.
    T Take() {
        if (!h_ || !h_.done() || !h_.promise().value) throw std::logic_error("clip build: no result to take");
        T v = std::move(*h_.promise().value);
        h_.promise().value.reset();
        return v;
    }

    // Steps to the end and takes the result: the one-call way to make the same thing.
    T Finish() {
        while (!Step()) {
        }
        return Take();
    }

private:
    explicit Resumable(std::coroutine_handle<promise_type> h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = nullptr;
    }

    std::coroutine_handle<promise_type> h_;
};

using ClipBuild = Resumable<Clip>;

// A clip that is quick to make, as a build of one step.
ClipBuild WholeClip(std::function<Clip()> make);

}  // namespace bw::audio
