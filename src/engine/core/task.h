// Coroutine tasks: timed sequences written as straight-line code.
//
// A Task starts suspended. A node starts it with Node::start(), owns it, and destroys it when
// the node is freed, which cancels whatever it was waiting for. Inside a task, `co_await
// other_task()` runs a nested task to its end and then continues.
#pragma once

#include <coroutine>
#include <cstdio>
#include <exception>
#include <utility>

namespace eng {

class [[nodiscard]] Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        bool finished = false;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                h.promise().finished = true;
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {
            std::fputs("ERROR: exception escaped a coroutine task\n", stderr);
            std::terminate();
        }
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.promise().finished; }
    // Runs the task until its first suspension (used by the owning node).
    void start() {
        if (h_ && !h_.promise().finished) h_.resume();
    }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

    // Awaiting a task runs it nested: the caller continues when it ends.
    struct Awaiter {
        std::coroutine_handle<promise_type> h;
        bool await_ready() const noexcept { return !h || h.promise().finished; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
            h.promise().continuation = caller;
            return h;
        }
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

private:
    std::coroutine_handle<promise_type> h_;
};

}  // namespace eng
