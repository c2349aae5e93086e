// Coroutine tasks that end with a value: `co_return v;` in the task, `T v = co_await task;` in
// the caller.
//
// Like Task, a ValueTask starts suspended and runs only when awaited (nested: the caller goes on
// when it ends). It is owned by the object that holds it, normally the awaiting coroutine's
// frame, so destroying the outermost task (the node's Task) destroys the whole chain. To run one
// beside the caller, hand it to Node::start through `as_task`.
//
// Never write `co_await` inside the condition of an `if` or a loop (`if (!co_await f())`), nor
// on a conditional expression (`co_await (c ? f() : g())`):
// g++ 12 miscompiles it (the coroutine resumes into the wrong state or crashes). Await into a
// local first: `const bool ok = co_await f(); if (!ok) ...`.
#pragma once

#include <coroutine>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

#include "engine/core/task.h"

namespace eng {

template <class T>
class [[nodiscard]] ValueTask {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::optional<T> value;

        ValueTask get_return_object() { return ValueTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_value(T v) { value = std::move(v); }
        void unhandled_exception() {
            std::fputs("ERROR: exception escaped a coroutine task\n", stderr);
            std::terminate();
        }
    };

    ValueTask() = default;
    explicit ValueTask(std::coroutine_handle<promise_type> h) : h_(h) {}
    ValueTask(ValueTask&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    ValueTask& operator=(ValueTask&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ValueTask(const ValueTask&) = delete;
    ValueTask& operator=(const ValueTask&) = delete;
    ~ValueTask() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.promise().value.has_value(); }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

    struct Awaiter {
        std::coroutine_handle<promise_type> h;
        bool await_ready() const noexcept { return !h || h.promise().value.has_value(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
            h.promise().continuation = caller;
            return h;
        }
        // An empty task (default-made or moved from) gives a default value.
        T await_resume() {
            if (!h || !h.promise().value) return T{};
            return *h.promise().value;
        }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

private:
    std::coroutine_handle<promise_type> h_;
};

// A plain Task that runs a value task to its end and drops the value (for Node::start).
template <class T>
Task as_task(ValueTask<T> t) {
    co_await t;
}

}  // namespace eng
