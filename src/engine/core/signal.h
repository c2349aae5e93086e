// Signals with arguments. Listeners are plain callbacks (optionally tied to a node, which
// drops them when it dies) or suspended coroutines awaiting the next emission.
//
// Order: listeners run in connection order, then waiters resume first-in-first-out.
// A wait begun during an emission (by a listener, or by a waiter waiting again while being
// resumed) goes to the next emission, never the current.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace eng {

bool node_alive(uint64_t id);  // defined by the scene tree; 0 means "no owner"

template <class... Args>
class Signal {
    struct Slot {
        uint64_t key;
        uint64_t owner;  // node id; 0 = none
        bool once;
        bool dead = false;
        std::function<void(const Args&...)> fn;
    };
    struct Wait {
        std::coroutine_handle<> handle;
        std::function<bool(const Args&...)> pred;
        std::optional<std::tuple<Args...>> value;
        bool cancelled = false;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        std::vector<std::shared_ptr<Wait>> waits;
        uint64_t next_key = 1;
        int emitting = 0;
    };

public:
    using Connection = uint64_t;

    Signal() : st_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // `owner` is a node id: once that node is gone (or queued for freeing) the slot is dropped.
    Connection connect(std::function<void(const Args&...)> fn, uint64_t owner = 0, bool once = false) {
        auto s = std::make_shared<Slot>(Slot{st_->next_key++, owner, once, false, std::move(fn)});
        st_->slots.push_back(s);
        return s->key;
    }
    void disconnect(Connection key) {
        for (auto& s : st_->slots)
            if (s->key == key) s->dead = true;
        compact();
    }
    void disconnect_all() {
        for (auto& s : st_->slots) s->dead = true;
        compact();
    }
    bool is_connected(Connection key) const {
        for (auto& s : st_->slots)
            if (s->key == key && !s->dead) return true;
        return false;
    }
    size_t listener_count() const {
        size_t n = 0;
        for (auto& s : st_->slots) n += !s->dead;
        return n;
    }
    size_t waiter_count() const {
        size_t n = 0;
        for (auto& w : st_->waits) n += !w->cancelled;
        return n;
    }

    void emit(const Args&... args) {
        // Keep the state alive even if the signal's owner is destroyed by a listener.
        std::shared_ptr<State> st = st_;
        ++st->emitting;
        // Snapshots: connections and waits made from now on start with the next emission.
        auto slots = st->slots;
        auto waits = std::move(st->waits);
        st->waits.clear();
        for (auto& s : slots) {
            if (s->dead) continue;
            if (s->owner != 0 && !node_alive(s->owner)) {
                s->dead = true;
                continue;
            }
            if (s->once) s->dead = true;
            s->fn(args...);
        }
        std::vector<std::shared_ptr<Wait>> keep;
        std::vector<std::shared_ptr<Wait>> ready;
        for (auto& w : waits) {
            if (w->cancelled) continue;
            if (w->pred && !w->pred(args...)) {
                keep.push_back(w);
                continue;
            }
            w->value.emplace(args...);
            ready.push_back(w);
        }
        // Waiters that did not match keep their place ahead of any new ones.
        st->waits.insert(st->waits.begin(), keep.begin(), keep.end());
        for (auto& w : ready) {
            if (w->cancelled) continue;  // destroyed by an earlier waiter
            w->handle.resume();
        }
        --st->emitting;
        if (st->emitting == 0) compact_state(*st);
    }

    class Awaiter {
    public:
        Awaiter(std::shared_ptr<State> st, std::function<bool(const Args&...)> pred)
            : st_(std::move(st)), pred_(std::move(pred)) {}
        Awaiter(Awaiter&& o) noexcept : st_(std::move(o.st_)), pred_(std::move(o.pred_)), w_(std::move(o.w_)) {}
        // Always cancel: a coroutine destroyed while already chosen for resumption in the
        // current emission must not be resumed.
        ~Awaiter() {
            if (w_) w_->cancelled = true;
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) {
            w_ = std::make_shared<Wait>();
            w_->handle = h;
            w_->pred = std::move(pred_);
            st_->waits.push_back(w_);
        }
        auto await_resume() {
            if constexpr (sizeof...(Args) == 0) {
                return;
            } else if constexpr (sizeof...(Args) == 1) {
                return std::get<0>(std::move(*w_->value));
            } else {
                return std::move(*w_->value);
            }
        }

    private:
        std::shared_ptr<State> st_;
        std::function<bool(const Args&...)> pred_;
        std::shared_ptr<Wait> w_;
    };

    // co_await signal: suspends until the next emission and yields its arguments.
    Awaiter operator co_await() { return Awaiter(st_, nullptr); }
    // co_await signal.when(pred): suspends until an emission whose arguments satisfy pred.
    Awaiter when(std::function<bool(const Args&...)> pred) { return Awaiter(st_, std::move(pred)); }

private:
    void compact() {
        if (st_->emitting == 0) compact_state(*st_);
    }
    static void compact_state(State& st) {
        std::erase_if(st.slots, [](const std::shared_ptr<Slot>& s) { return s->dead; });
        std::erase_if(st.waits, [](const std::shared_ptr<Wait>& w) { return w->cancelled; });
    }
    std::shared_ptr<State> st_;
};

}  // namespace eng
