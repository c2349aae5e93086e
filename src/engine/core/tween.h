// Tweens: timed changes of values, step by step or in parallel, with easing.
//
// A tween belongs to the tree and may be bound to a node (it dies with it). Steps run in
// sequence; after parallel() the next step runs alongside the previous one. A property step
// reads its start value when it begins, not when it is created. By default a tween stops while
// the tree is paused and follows the time scale; both can be changed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/signal.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/vec2.h"

namespace eng {

enum class Trans { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
enum class Ease { In, Out, InOut, OutIn };

// Eased progress for t in 0..1.
double ease_value(Trans trans, Ease ease, double t);

template <class T>
inline T tween_lerp(const T& a, const T& b, double k) {
    return a + (b - a) * static_cast<float>(k);
}
template <>
inline double tween_lerp<double>(const double& a, const double& b, double k) { return a + (b - a) * k; }
template <>
inline Color tween_lerp<Color>(const Color& a, const Color& b, double k) { return a.lerp(b, static_cast<float>(k)); }

class Tweener {
public:
    virtual ~Tweener() = default;
    // Advances by dt; returns the time left over once finished (>= 0), or -1 while running.
    virtual double step(double dt) = 0;
    // Back to the beginning, for looping tweens.
    virtual void reset() {
        delay_left_ = delay_;
        started_ = false;
        elapsed_ = 0.0;
    }
    Tweener& set_trans(Trans t) { trans_ = t; return *this; }
    Tweener& set_ease(Ease e) { ease_ = e; return *this; }
    Tweener& set_delay(double d) { delay_ = delay_left_ = d; return *this; }

protected:
    // Consumes the delay; returns the part of dt left for the step itself, or -1 while waiting.
    double eat_delay(double dt) {
        if (delay_left_ <= 0.0) return dt;
        delay_left_ -= dt;
        if (delay_left_ > 0.0) return -1.0;
        double rest = -delay_left_;
        delay_left_ = 0.0;
        return rest;
    }
    Trans trans_ = Trans::Linear;
    Ease ease_ = Ease::InOut;
    double delay_ = 0.0;
    double delay_left_ = 0.0;
    double elapsed_ = 0.0;
    bool started_ = false;
};

template <class T>
class ValueTweener : public Tweener {
public:
    ValueTweener(std::function<T()> getter, std::function<void(const T&)> setter, T to, double dur)
        : get_(std::move(getter)), set_(std::move(setter)), to_(to), dur_(dur) {}
    ValueTweener& from(T v) { from_ = v; has_from_ = true; return *this; }
    // Target relative to the start value.
    ValueTweener& as_relative() { relative_ = true; return *this; }

    double step(double dt) override {
        dt = eat_delay(dt);
        if (dt < 0.0) return -1.0;
        if (!started_) {
            started_ = true;
            if (!has_from_ && get_) from_ = get_();
            target_ = relative_ ? from_ + to_ : to_;
        }
        elapsed_ += dt;
        if (dur_ <= 0.0 || time_reached(elapsed_, dur_)) {
            set_(target_);
            return dur_ <= 0.0 ? dt : std::max(0.0, elapsed_ - dur_);
        }
        set_(tween_lerp<T>(from_, target_, ease_value(trans_, ease_, elapsed_ / dur_)));
        return -1.0;
    }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T from_{};
    T to_;
    T target_{};
    double dur_;
    bool has_from_ = false;
    bool relative_ = false;
};

class Tween {
public:
    explicit Tween(uint64_t owner) : owner_(owner) {}

    // Tweens a variable through a pointer. The variable must live as long as the tween: point
    // only into the bound node (the tween dies with it) or into longer-lived storage.
    template <class T>
    ValueTweener<T>& tween_property(T* target, T to, double duration) {
        auto t = std::make_unique<ValueTweener<T>>([target] { return *target; },
                                                   [target](const T& v) { *target = v; }, to, duration);
        return add(std::move(t));
    }
    // Tweens through getter/setter functions.
    template <class T>
    ValueTweener<T>& tween_value(std::function<T()> get, std::function<void(const T&)> set, T to, double duration) {
        return add(std::make_unique<ValueTweener<T>>(std::move(get), std::move(set), to, duration));
    }
    // Calls fn with the value going from `from` to `to`.
    template <class T>
    ValueTweener<T>& tween_method(std::function<void(const T&)> fn, T from, T to, double duration) {
        auto& t = add(std::make_unique<ValueTweener<T>>(nullptr, std::move(fn), to, duration));
        t.from(from);
        return t;
    }
    Tweener& tween_interval(double seconds);
    Tweener& tween_callback(std::function<void()> fn);

    // The next step runs together with the previous one.
    Tween& parallel() { next_parallel_ = true; return *this; }
    // All later steps run in parallel with each other until chain().
    Tween& set_parallel(bool p = true) { all_parallel_ = p; return *this; }
    Tween& chain() { next_parallel_ = false; all_parallel_ = false; force_new_step_ = true; return *this; }
    // 0 loops forever.
    Tween& set_loops(int loops) { loops_ = loops; return *this; }
    Tween& set_ignore_time_scale(bool v = true) { ignore_scale_ = v; return *this; }
    Tween& set_process_while_paused(bool v = true) { while_paused_ = v; return *this; }
    Tween& set_physics(bool v = true) { physics_ = v; return *this; }
    Tween& set_trans(Trans t) { default_trans_ = t; return *this; }
    Tween& set_ease(Ease e) { default_ease_ = e; return *this; }

    void kill() { dead_ = true; }
    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    bool is_running() const { return !dead_ && !paused_; }
    bool is_valid() const { return !dead_; }
    uint64_t owner() const { return owner_; }
    bool ignores_time_scale() const { return ignore_scale_; }
    bool processes_while_paused() const { return while_paused_; }
    bool in_physics() const { return physics_; }

    // Advances; returns false once finished or killed.
    bool advance(double dt);

    Signal<> finished;

private:
    template <class U>
    U& add(std::unique_ptr<U> t) {
        U& ref = *t;
        ref.set_trans(default_trans_).set_ease(default_ease_);
        bool together = (next_parallel_ || all_parallel_) && !steps_.empty() && !force_new_step_;
        if (!together) steps_.emplace_back();
        steps_.back().push_back(std::move(t));
        next_parallel_ = false;
        force_new_step_ = false;
        return ref;
    }
    using Step = std::vector<std::unique_ptr<Tweener>>;
    std::vector<Step> steps_;
    std::vector<bool> step_done_;
    size_t current_ = 0;
    int loops_ = 1;
    int loops_done_ = 0;
    uint64_t owner_;
    bool next_parallel_ = false;
    bool all_parallel_ = false;
    bool force_new_step_ = false;
    bool ignore_scale_ = false;
    bool while_paused_ = false;
    bool physics_ = false;
    bool dead_ = false;
    bool paused_ = false;
    Trans default_trans_ = Trans::Linear;
    Ease default_ease_ = Ease::InOut;
};

}  // namespace eng
