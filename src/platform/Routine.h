// Timed sequences as C++20 coroutines.
//
//     Routine Blink() {
//         co_await WaitForSeconds{0.3f};
//         co_await StartCoroutine(Other());   // waits until Other() has finished
//     }
//     StartCoroutine(Blink());                // runs up to the first wait right here
//
// A routine belongs to the component that started it and dies with that component's
// object. All resumption is done by the engine's scheduler loop: no await_suspend ever
// resumes or returns another coroutine handle (the browser toolchain cannot do the tail
// call that symmetric transfer needs). When a routine finishes, the scheduler resumes the
// routine awaiting it at once, before any other routine.
#pragma once

#include <exception>
#include <memory>

#include "platform/Coroutine.h"

namespace hb {

class Scheduler;
class Component;

// Shared bookkeeping of one running routine; outlives the coroutine frame so that a
// finished routine can still be awaited (it then does not suspend).
struct RoutineState {
    coro::coroutine_handle<> handle;
    Scheduler* scheduler = nullptr;
    Component* owner = nullptr;
    bool done = false;
    bool cancelled = false;
    std::shared_ptr<RoutineState> awaiter;  // the routine waiting for this one to finish
};

class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

        Routine get_return_object() {
            state->handle = coro::coroutine_handle<promise_type>::from_promise(*this);
            return Routine(state);
        }
        // Started suspended: StartCoroutine resumes it inside the starting call.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                h.promise().state->done = true;
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine(Routine&& o) noexcept : state_(std::move(o.state_)) {}
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is destroyed with its object.
    ~Routine();

    std::shared_ptr<RoutineState> Release() { return std::move(state_); }

private:
    explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<RoutineState> state_;
};

// A started routine: what StartCoroutine returns. co_await it to wait until it finishes.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}

    bool IsDone() const { return !state_ || state_->done || state_->cancelled; }

    bool await_ready() const noexcept { return IsDone(); }
    template <class Promise>
    void await_suspend(coro::coroutine_handle<Promise> h) const noexcept {
        // Recorded only; the scheduler resumes the awaiter when this routine finishes.
        state_->awaiter = h.promise().state;
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> state_;
};

// Waits a number of seconds of game time.
struct WaitForSeconds {
    float seconds = 0;

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(coro::coroutine_handle<Promise> h) const noexcept {
        Suspend(h.promise().state);
    }
    void await_resume() const noexcept {}

private:
    void Suspend(const std::shared_ptr<RoutineState>& state) const noexcept;
};

}  // namespace hb
