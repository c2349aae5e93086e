// The scene tree: owns the root, runs the frame (physics steps, per-frame updates, deferred
// calls and frees), keeps groups, the pause state, the time scale, timers and tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/physics/physics_world.h"

namespace eng {

class Tween;
class SceneTreeTimer;

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The most recently created live tree (the game has one; tests may make their own).
    static SceneTree* current();

    Node* root() const { return root_.get(); }

    // The tree's physics world: bodies, moves and queries (one per tree, lives as long as it).
    PhysicsWorld& physics() { return *physics_; }
    const PhysicsWorld& physics() const { return *physics_; }

    // ---- time ----
    static constexpr int PHYSICS_HZ = 60;
    double time_scale() const { return time_scale_; }
    void set_time_scale(double s) { time_scale_ = s < 0.0 ? 0.0 : s; }
    bool paused() const { return paused_; }
    void set_paused(bool p) { paused_ = p; }
    // Counters: frames drawn so far and physics steps run so far.
    uint64_t frame_count() const { return frames_; }
    uint64_t physics_step_count() const { return steps_; }
    bool in_physics_step() const { return in_step_; }
    // Between begin_frame and end_frame.
    bool in_frame() const { return in_frame_; }
    // Real (unscaled) seconds since the tree started: virtual in headless runs.
    double real_time() const { return real_time_; }
    // Whole milliseconds: frame k of an N fps virtual clock reads exactly floor(k * 1000 / N).
    uint64_t ticks_msec() const { return static_cast<uint64_t>(real_time_ * 1000.0 + 1e-6); }

    // One whole frame given its real duration: fixed steps as the accumulator allows (at most
    // `max_steps`), then the per-frame update, then deferred calls and frees. Drawing is the
    // caller's (it comes between the update and the end of the frame).
    void advance_frame(double real_delta, int max_steps = 8);
    // The pieces of a frame, for callers that interleave their own work (input, drawing):
    // begin_frame, physics_steps_for + physics_step, process_frame, [draw], end_frame.
    void begin_frame();
    int physics_steps_for(double real_delta, int max_steps);
    void physics_step();
    void process_frame(double real_delta);
    void end_frame();
    // Virtual-clock mode: exactly one physics step per frame whatever the delta.
    void set_one_step_per_frame(bool on) { one_step_ = on; }

    // Emitted once per frame after all per-frame updates, also while paused.
    Signal<> process_frame_signal;
    // Emitted after each physics step, also while paused.
    Signal<> physics_frame_signal;

    // ---- groups ----
    // Snapshot of the group's live members in insertion order, skipping nodes queued for freeing.
    std::vector<Node*> get_nodes_in_group(const std::string& g) const;
    template <class T>
    std::vector<T*> get_nodes_in_group_as(const std::string& g) const {
        std::vector<T*> out;
        for (Node* n : get_nodes_in_group(g))
            if (T* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }
    Node* get_first_node_in_group(const std::string& g) const;
    size_t group_size(const std::string& g) const { return get_nodes_in_group(g).size(); }
    void call_group(const std::string& g, const std::function<void(Node*)>& fn);

    // ---- deferred work ----
    void call_deferred(std::function<void()> fn, uint64_t owner = 0);

    // ---- timers and tweens ----
    // A one-shot timer; `owner` (a node id, 0 for none) kills it with its node.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = true,
                                                 bool ignore_time_scale = false, uint64_t owner = 0);
    Tween* create_tween(uint64_t owner = 0);
    void kill_tweens_of(uint64_t owner);

    // ---- input ----
    void dispatch_input(InputEvent& ev);

    // Nodes in tree order (parent before child), rebuilt lazily when the tree changes.
    const std::vector<uint64_t>& tree_order();
    // The same order as pointers, for loops that run no game code while they read it: any
    // change to the tree (a node entering, leaving or dying inside it) makes it dirty, and it
    // is rebuilt before it is handed out again.
    const std::vector<Node*>& tree_nodes();
    void mark_order_dirty() {
        order_dirty_ = true;
        steps_dirty_ = true;
    }

    // The nodes a physics step and a frame update call, in their order (priority, then tree
    // order): those with the step or update switched on whose class has one of its own. Kept
    // from step to step and made again only after the tree, a priority or a switch changed.
    struct StepEntry {
        int priority;
        Node* node;
        uint64_t id;
    };
    const std::vector<StepEntry>& physics_list();
    const std::vector<StepEntry>& process_list();

    // Quit request (read by the application loop).
    void quit(int code) { quit_requested_ = true; exit_code_ = code; }
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

private:
    friend class Node;
    void group_enter(Node* n, const std::string& g);
    void group_exit(Node* n, const std::string& g);
    void queue_delete(Node* n);
    void list_tasks(Node* n);
    void rebuild_steps();
    // The ids of a list's entries that may run now (not queued for freeing, processing).
    void runnable(const std::vector<StepEntry>& list, std::vector<uint64_t>& out) const;
    void run_timers_and_tweens(double scaled, double real, bool physics);
    void flush_deferred();
    void flush_frees();

    std::unique_ptr<PhysicsWorld> physics_ = std::make_unique<PhysicsWorld>();
    std::unique_ptr<Node> root_;
    std::unordered_map<std::string, std::vector<uint64_t>> groups_;
    std::vector<std::pair<std::function<void()>, uint64_t>> deferred_;
    std::vector<uint64_t> free_queue_;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<uint64_t> order_;
    std::vector<Node*> order_nodes_;
    bool order_dirty_ = true;
    std::vector<StepEntry> physics_list_, process_list_;
    bool steps_dirty_ = true;
    std::vector<uint64_t> run_;  // the snapshot a step or an update walks
    // Nodes of this tree that started coroutines (swept at the end of each frame).
    std::vector<uint64_t> tasked_;
    double time_scale_ = 1.0;
    bool paused_ = false;
    bool one_step_ = false;
    bool in_step_ = false;
    bool in_frame_ = false;
    double accumulator_ = 0.0;
    double real_time_ = 0.0;
    double real_time_error_ = 0.0;  // compensated sum: thousands of 1/60 s frames add up exactly
    uint64_t frames_ = 0;
    uint64_t steps_ = 0;
    bool quit_requested_ = false;
    int exit_code_ = 0;
    SceneTree* previous_ = nullptr;
};

// A one-shot timer of the tree; `timeout` fires once.
class SceneTreeTimer {
public:
    double time_left = 0.0;
    bool process_always = true;
    bool ignore_time_scale = false;
    uint64_t owner = 0;
    bool done = false;
    Signal<> timeout;
    void kill() { done = true; }
};

}  // namespace eng
