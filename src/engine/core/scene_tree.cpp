/*
 * Drives a tree of nodes through fixed physics steps, then one variable frame update, then
 * end-of-frame cleanup. Each pass takes a list of ids from cached, priority-sorted lists and looks
 * every id up again before calling it, because a callback may free, move or pause nodes. Timers
 * and tweens advance after the nodes of their pass. Deferred calls run before queued nodes are
 * destroyed, and finished coroutines are swept last.
 */
#include "engine/core/scene_tree.h"

#include <algorithm>

#include "engine/core/tween.h"
#include "engine/input/input_event.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"

namespace eng {

namespace {
SceneTree* g_current = nullptr;
constexpr int MAX_DEFERRED_ROUNDS = 64;
}  // namespace

SceneTree* SceneTree::current() { return g_current; }

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    // Trees nest: the newest becomes current, and its destructor hands the place back to the one
    // before it. This is set before the root enters, so code run from there on already finds this
    // tree.
    previous_ = g_current;
    g_current = this;
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    // Exit hooks run while the tree is still whole. This also clears each node's tree_, so the
    // node destructors run by the reset below do not call back into the tree.
    root_->propagate_exit();
    root_.reset();
    tweens_.clear();
    timers_.clear();
    if (g_current == this) g_current = previous_;
}

// ---------------------------------------------------------------- frame

int SceneTree::physics_steps_for(double real_delta, int max_steps) {
    if (one_step_) return 1;
    const double step = 1.0 / PHYSICS_HZ;
    accumulator_ += std::max(0.0, real_delta);
    // The small term lets a sum that rounding left just under a whole step count as that step; the
    // clamp below removes the tiny negative rest. A sum of 2.5 steps runs 2 and keeps half a step
    // for the next frame.
    int n = static_cast<int>(accumulator_ / step + 1e-9);
    // Subtracted before the cap, so with 10 steps due and max_steps 4, the other 6 are lost, not
    // owed.
    accumulator_ -= n * step;
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    if (n > max_steps) n = max_steps;  // a long stall drops time rather than spiralling
    return n;
}

void SceneTree::begin_frame() {
    ++frames_;
    in_frame_ = true;
}

void SceneTree::advance_frame(double real_delta, int max_steps) {
    begin_frame();
    int n = physics_steps_for(real_delta, max_steps);
    for (int i = 0; i < n; ++i) physics_step();
    process_frame(real_delta);
    end_frame();
}

void SceneTree::physics_step() {
    ++steps_;
    in_step_ = true;
    // time_scale_ changes the length of a step, not how many run: at 0.5 there are as many steps,
    // each advancing half as far.
    const double delta = time_scale_ / PHYSICS_HZ;
    // A snapshot: nodes that come in during the step wait for the next one.
    std::vector<uint64_t> run = std::move(run_);
    runnable(physics_list(), run);
    for (uint64_t id : run) {
        if (Node* n = node_by_id(id); n && n->can_process()) n->_physics_process(delta);
    }
    // Hands the buffer back so the next pass can reuse its capacity.
    run_ = std::move(run);
    run_timers_and_tweens(delta, 1.0 / PHYSICS_HZ, true);
    physics_frame_signal.emit();
    in_step_ = false;
}

void SceneTree::process_frame(double real_delta) {
    real_delta = std::max(0.0, real_delta);
    // Compensated summation: real_time_error_ holds what rounding added to the last sum, and is
    // taken off the next delta. Without it, a long run would lose a little of each small delta as
    // real_time_ grows. The order of these operations matters.
    const double y = real_delta - real_time_error_;
    const double sum = real_time_ + y;
    real_time_error_ = (sum - real_time_) - y;
    real_time_ = sum;
    const double delta = real_delta * time_scale_;
    std::vector<uint64_t> run = std::move(run_);
    runnable(process_list(), run);
    for (uint64_t id : run) {
        if (Node* n = node_by_id(id); n && n->can_process()) n->_process(delta);
    }
    run_ = std::move(run);
    run_timers_and_tweens(delta, real_delta, false);
    process_frame_signal.emit();
}

void SceneTree::end_frame() {
    flush_deferred();
    flush_frees();
    // Finished coroutines may free things as they go: the list is taken first, then each node
    // is looked up again before its sweep. A node that left the tree or has no coroutine left
    // drops out of the list (it comes back when it starts one, or enters with some).
    std::vector<uint64_t> listed;
    listed.swap(tasked_);
    for (uint64_t id : listed) {
        Node* n = node_by_id(id, true);
        if (!n) continue;
        if (n->tree_ == this) n->sweep_tasks();
        // tasks_tree_ still names this tree during the sweep, so a coroutine started on this node
        // meanwhile does not list it twice; this line relists it. Clearing the mark below is what
        // lets list_tasks add the node again later.
        if (n->tree_ == this && !n->tasks_.empty()) tasked_.push_back(id);
        else if (n->tasks_tree_ == this) n->tasks_tree_ = nullptr;
    }
    in_frame_ = false;
}

void SceneTree::run_timers_and_tweens(double scaled, double real, bool physics) {
    if (!physics) {
        // Timers live on the frame clock.
        auto timers = timers_;
        // Walks a copy, so a timeout handler may create timers: they join timers_ and first count
        // down next frame. The shared pointers keep each timer alive through its own signal.
        for (auto& t : timers) {
            if (t->done) continue;
            // A timer whose owner is gone or queued ends without emitting.
            if (t->owner && !node_alive(t->owner)) {
                t->done = true;
                continue;
            }
            if (paused_ && !t->process_always) continue;
            t->time_left -= t->ignore_time_scale ? real : scaled;
            if (t->time_left <= TIME_EPS) {
                t->done = true;
                t->timeout.emit();
            }
        }
        std::erase_if(timers_, [](const std::shared_ptr<SceneTreeTimer>& t) { return t->done; });
    }
    // Tweens made while stepping start next time; walk by index over the count at entry.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
        Tween* tw = tweens_[i].get();
        if (!tw->is_valid() || tw->in_physics() != physics) continue;
        if (tw->owner()) {
            // Queued owners are included, so their tweens keep running until the node is really
            // destroyed. An owner merely outside the tree holds its tween still instead of killing
            // it.
            Node* owner = node_by_id(tw->owner(), true);
            if (!owner) {
                tw->kill();
                continue;
            }
            if (!owner->is_inside_tree()) continue;
            if (!tw->processes_while_paused() && !owner->can_process()) continue;
        } else if (paused_ && !tw->processes_while_paused()) {
            continue;
        }
        if (!tw->is_running()) continue;
        if (!tw->advance(tw->ignores_time_scale() ? real : scaled)) tw->kill();
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t->is_valid(); });
}

void SceneTree::flush_deferred() {
    // A callback that defers another gets it run in the next round of the same flush. The cap
    // stops calls that defer themselves endlessly from hanging the frame; what remains after 64
    // rounds waits for the next flush.
    for (int round = 0; round < MAX_DEFERRED_ROUNDS && !deferred_.empty(); ++round) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& [fn, owner] : batch) {
            if (owner && !node_by_id(owner, true)) continue;
            fn();
        }
    }
}

void SceneTree::flush_frees() {
    // Repeats because exit hooks and destructors may queue more nodes. An id queued twice is
    // harmless: the second lookup finds nothing.
    while (!free_queue_.empty()) {
        auto batch = std::move(free_queue_);
        free_queue_.clear();
        for (uint64_t id : batch) {
            Node* n = node_by_id(id, true);
            if (!n || n == root_.get()) continue;
            Node* p = n->parent();
            // A node detached since it was queued belongs to whoever took it. It keeps its mark,
            // and propagate_enter queues it again if it comes back.
            if (!p) continue;
            // Freed together with a queued ancestor: that one's removal takes it along.
            bool ancestor_queued = false;
            for (Node* a = p; a; a = a->parent())
                if (a->is_queued_for_deletion()) ancestor_queued = true;
            if (ancestor_queued) continue;
            std::unique_ptr<Node> doomed = p->remove_child(n);
            doomed.reset();
        }
    }
}

// ---------------------------------------------------------------- order

void SceneTree::list_tasks(Node* n) {
    if (n->tasks_tree_ == this) return;
    n->tasks_tree_ = this;
    tasked_.push_back(n->id());
}

void SceneTree::rebuild_steps() {
    physics_list_.clear();
    process_list_.clear();
    for (Node* n : tree_nodes()) {
        if (n->physics_on_ && n->has_physics_hook()) physics_list_.push_back({n->physics_priority_, n, n->id()});
        if (n->process_on_ && n->has_process_hook()) process_list_.push_back({n->process_priority_, n, n->id()});
    }
    auto by_priority = [](const StepEntry& a, const StepEntry& b) { return a.priority < b.priority; };
    // The sort must be stable to keep tree order among equals: A, B, C with priorities 0, -1, 0
    // run as B, A, C.
    std::stable_sort(physics_list_.begin(), physics_list_.end(), by_priority);
    std::stable_sort(process_list_.begin(), process_list_.end(), by_priority);
    steps_dirty_ = false;
}

const std::vector<SceneTree::StepEntry>& SceneTree::physics_list() {
    if (steps_dirty_ || order_dirty_) rebuild_steps();
    return physics_list_;
}

const std::vector<SceneTree::StepEntry>& SceneTree::process_list() {
    if (steps_dirty_ || order_dirty_) rebuild_steps();
    return process_list_;
}

// Reads the node pointers before any callback of the pass has run, and gives out ids because those
// callbacks may destroy nodes.
void SceneTree::runnable(const std::vector<StepEntry>& list, std::vector<uint64_t>& out) const {
    out.clear();
    for (const StepEntry& e : list)
        if (!e.node->is_queued_for_deletion() && e.node->can_process()) out.push_back(e.id);
}

const std::vector<uint64_t>& SceneTree::tree_order() {
    if (order_dirty_) {
        order_.clear();
        order_nodes_.clear();
        std::vector<Node*> stack{root_.get()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            order_.push_back(n->id());
            order_nodes_.push_back(n);
            // Pushed in reverse so the first child is popped first. A root with children A and B,
            // where A has child A1, gives root, A, A1, B.
            for (size_t i = n->children_.size(); i-- > 0;) stack.push_back(n->children_[i].get());
        }
        order_dirty_ = false;
    }
    return order_;
}

const std::vector<Node*>& SceneTree::tree_nodes() {
    tree_order();
    return order_nodes_;
}

// ---------------------------------------------------------------- groups

void SceneTree::group_enter(Node* n, const std::string& g) {
    auto& v = groups_[g];
    // Members stay in the order they joined, not in tree order, and get_first_node_in_group
    // follows that order.
    if (std::find(v.begin(), v.end(), n->id()) == v.end()) v.push_back(n->id());
}

void SceneTree::group_exit(Node* n, const std::string& g) {
    auto it = groups_.find(g);
    if (it == groups_.end()) return;
    std::erase(it->second, n->id());
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& g) const {
    std::vector<Node*> out;
    auto it = groups_.find(g);
    if (it == groups_.end()) return out;
    out.reserve(it->second.size());
    for (uint64_t id : it->second)
        if (Node* n = node_by_id(id)) out.push_back(n);
    return out;
}

Node* SceneTree::get_first_node_in_group(const std::string& g) const {
    auto it = groups_.find(g);
    if (it == groups_.end()) return nullptr;
    for (uint64_t id : it->second)
        if (Node* n = node_by_id(id)) return n;
    return nullptr;
}

void SceneTree::call_group(const std::string& g, const std::function<void(Node*)>& fn) {
    for (Node* n : get_nodes_in_group(g)) {
        // Re-check: an earlier call may have freed this one.
        if (node_alive(n->id())) fn(n);
    }
}

// ---------------------------------------------------------------- deferred, timers, tweens

void SceneTree::call_deferred(std::function<void()> fn, uint64_t owner) { deferred_.emplace_back(std::move(fn), owner); }

void SceneTree::queue_delete(Node* n) { free_queue_.push_back(n->id()); }

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always, bool ignore_time_scale,
                                                        uint64_t owner) {
    auto t = std::make_shared<SceneTreeTimer>();
    t->time_left = seconds;
    t->process_always = process_always;
    t->ignore_time_scale = ignore_time_scale;
    t->owner = owner;
    timers_.push_back(t);
    return t;
}

// The tree owns the tween. The pointer survives growth of tweens_, but not the erase that follows
// once the tween is no longer valid.
Tween* SceneTree::create_tween(uint64_t owner) {
    tweens_.push_back(std::make_unique<Tween>(owner));
    return tweens_.back().get();
}

void SceneTree::kill_tweens_of(uint64_t owner) {
    // Killed tweens stay in the vector until run_timers_and_tweens erases them, so this can be
    // called from inside its loop.
    for (auto& t : tweens_)
        if (t->owner() == owner) t->kill();
}

// ---------------------------------------------------------------- input

void SceneTree::dispatch_input(InputEvent& ev) {
    const auto order = tree_order();  // copy: handlers may change the tree
    for (size_t i = order.size(); i-- > 0;) {
        // Nodes freed or queued by an earlier handler are skipped, and nodes added during dispatch
        // do not see this event.
        Node* n = node_by_id(order[i]);
        if (!n || !n->can_process()) continue;
        n->_input(ev);
        if (ev.handled) break;
    }
}

}  // namespace eng
