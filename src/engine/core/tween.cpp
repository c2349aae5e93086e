/*
 * Maps linear progress onto easing curves and moves a tween through its steps. Each call to
 * advance hands its time to the tweeners of the current step, which answer -1 while still running
 * or the time they did not use. Once the whole step is finished, the unused time goes on to the
 * next step, or to the first one again when looping. A kill from inside a callback ends the call
 * early.
 */
#include "engine/core/tween.h"

#include "engine/math/mathf.h"

namespace eng {

namespace {

double ease_in(Trans tr, double t) {
    switch (tr) {
        case Trans::Linear: return t;
        case Trans::Sine: return 1.0 - std::cos(t * PI / 2.0);
        case Trans::Quad: return t * t;
        case Trans::Cubic: return t * t * t;
        case Trans::Quart: return t * t * t * t;
        case Trans::Quint: return t * t * t * t * t;
        // The formula gives about 0.001 at t = 0, so zero is returned directly to start exactly at
        // the beginning.
        case Trans::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Trans::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        // Dips below zero before rising: t = 0.5 gives about -0.088, so eased values can leave the
        // 0..1 range.
        case Trans::Back: {
            const double s = 1.70158;
            return t * t * ((s + 1.0) * t - s);
        }
        case Trans::Elastic: {
            if (t <= 0.0 || t >= 1.0) return t;
            return -std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.075) * TAU / 0.3);
        }
        case Trans::Bounce: {
            double u = 1.0 - t, r;
            if (u < 1 / 2.75) r = 7.5625 * u * u;
            else if (u < 2 / 2.75) { u -= 1.5 / 2.75; r = 7.5625 * u * u + 0.75; }
            else if (u < 2.5 / 2.75) { u -= 2.25 / 2.75; r = 7.5625 * u * u + 0.9375; }
            else { u -= 2.625 / 2.75; r = 7.5625 * u * u + 0.984375; }
            return 1.0 - r;
        }
    }
    return t;
}

class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double d) : dur_(d) {}
    double step(double dt) override {
        elapsed_ += dt;
        // The max keeps a finished interval's answer from going negative, which callers would read
        // as still running.
        return time_reached(elapsed_, dur_) ? std::max(0.0, elapsed_ - dur_) : -1.0;
    }

private:
    double dur_;
};

class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}
    double step(double dt) override {
        dt = eat_delay(dt);
        if (dt < 0.0) return -1.0;
        if (fn_) fn_();
        return dt;
    }

private:
    std::function<void()> fn_;
};

}  // namespace

// Every mode is built from the ease-in curve by mirroring or halving it. With Quad at t = 0.25, In
// gives 0.0625, Out 0.4375, InOut 0.125 and OutIn 0.375.
double ease_value(Trans tr, Ease e, double t) {
    t = clampv(t, 0.0, 1.0);
    switch (e) {
        case Ease::In: return ease_in(tr, t);
        case Ease::Out: return 1.0 - ease_in(tr, 1.0 - t);
        case Ease::InOut:
            return t < 0.5 ? ease_in(tr, 2.0 * t) * 0.5 : 1.0 - ease_in(tr, 2.0 - 2.0 * t) * 0.5;
        case Ease::OutIn:
            return t < 0.5 ? (1.0 - ease_in(tr, 1.0 - 2.0 * t)) * 0.5 : 0.5 + ease_in(tr, 2.0 * t - 1.0) * 0.5;
    }
    return t;
}

Tweener& Tween::tween_interval(double seconds) { return add(std::make_unique<IntervalTweener>(seconds)); }

Tweener& Tween::tween_callback(std::function<void()> fn) { return add(std::make_unique<CallbackTweener>(std::move(fn))); }

bool Tween::advance(double dt) {
    if (dead_) return false;
    if (steps_.empty()) {
        // An empty tween finishes at once.
        dead_ = true;
        finished.emit();
        return false;
    }
    // A step may finish early inside dt; the remainder flows into the next step, so chained
    // steps keep exact timing. Bounded so zero-length loops cannot spin forever.
    for (int guard = 0; guard < 10000 && !dead_; ++guard) {
        Step& step = steps_[current_];
        if (step_done_.size() != step.size()) step_done_.assign(step.size(), false);
        double leftover = dt;
        bool all_done = true;
        for (size_t i = 0; i < step.size(); ++i) {
            if (step_done_[i]) continue;
            double rest = step[i]->step(dt);
            if (rest < 0.0) {
                all_done = false;
            } else {
                step_done_[i] = true;
                // The slowest tweener decides what is left: rests of 0.04 and 0.01 pass on 0.01.
                leftover = std::min(leftover, rest);
            }
            if (dead_) return false;  // a callback killed us
        }
        if (!all_done) return true;
        step_done_.clear();
        ++current_;
        if (current_ >= steps_.size()) {
            ++loops_done_;
            if (loops_ > 0 && loops_done_ >= loops_) {
                // Marked dead before emitting, so a listener already sees the tween as finished.
                dead_ = true;
                finished.emit();
                return false;
            }
            // Resetting makes value tweeners without from() read their start again, so a relative
            // +10 from 0 ends at 10, then 20.
            current_ = 0;
            for (auto& s : steps_)
                for (auto& t : s) t->reset();
        }
        dt = leftover;
        if (dt <= 0.0 && loops_ == 0 && current_ == 0) return true;  // infinite zero-time loop: yield
    }
    return !dead_;
}

}  // namespace eng
