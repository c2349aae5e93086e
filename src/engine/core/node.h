// The scene tree's node: the unit of ownership, update and lifetime.
//
// Lifecycle (documented once, relied on everywhere):
//   1. Constructed outside the tree; children may be added before it enters.
//   2. add_child() on a node inside the tree: _enter_tree() runs on the new node, then on its
//      children (parent first); then _ready() runs once per node, children first.
//   3. While inside: _physics_process(delta) every fixed step and _process(delta) every frame,
//      ordered by priority (lower first) and, for equal priority, in tree order (parent before
//      child, siblings in child order). Paused trees only run nodes whose mode allows it.
//   4. queue_free() marks the node; it is removed and destroyed at the end of the frame, after
//      deferred calls. From the mark on, handles to it answer null and group walks skip it.
//   5. Leaving the tree: _exit_tree() runs on children first, then the node. Destruction
//      destroys the children, the node's coroutine tasks and its tweens.
//
// Nodes are owned by their parent through unique_ptr. Never keep a raw pointer across frames:
// keep a Handle.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/util/json.h"

namespace eng {

class Canvas;
class SceneTree;
class Tween;
struct InputEvent;

enum class ProcessMode {
    Inherit,     // as the parent (the root counts as Pausable)
    Pausable,    // stops while the tree is paused
    WhenPaused,  // runs only while the tree is paused
    Always,      // runs paused or not
    Disabled,    // never runs
};

class Node;

// Looks up a live node by id; null when it is gone or queued for freeing.
Node* node_by_id(uint64_t id, bool include_queued = false);

// A weak reference to a node that is checked on every use.
template <class T = Node>
class Handle {
public:
    Handle() = default;
    Handle(const T* n) : id_(n ? n->id() : 0) {}  // NOLINT: implicit on purpose
    T* get() const { return static_cast<T*>(node_by_id(id_)); }
    // Also answers while the node is queued for freeing (it still exists until frame end).
    T* get_even_if_queued() const { return static_cast<T*>(node_by_id(id_, true)); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    uint64_t id() const { return id_; }
    void reset() { id_ = 0; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }
    template <class U>
    Handle<U> cast() const {
        Handle<U> h;
        h.id_ = dynamic_cast<U*>(get()) ? id_ : 0;
        return h;
    }

private:
    template <class U>
    friend class Handle;
    uint64_t id_ = 0;
};

// What the tree drawer needs to know of a node, asked once per visit instead of a chain of casts.
enum class DrawKind : uint8_t { Plain, Item, Layer, Modulate, Light, Parallax };

class Node {
public:
    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    uint64_t id() const { return id_; }
    virtual DrawKind draw_kind() const { return DrawKind::Plain; }
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }

    // ---- hierarchy ----
    Node* parent() const { return parent_; }
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child_node(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    template <class T, class... A>
    T* make_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    void add_child_node(std::unique_ptr<Node> child);
    // Detaches a child (leaving the tree if inside) and hands its ownership back.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int index);
    int get_index() const;
    int child_count() const { return static_cast<int>(children_.size()); }
    Node* child(int i) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // First direct child with this name, or a slash-separated path of names.
    Node* find_child(std::string_view name_or_path) const;
    template <class T>
    T* find_child_as(std::string_view name) const {
        return dynamic_cast<T*>(find_child(name));
    }
    bool is_ancestor_of(const Node* n) const;
    // Changes with every child added, removed or moved anywhere in this subtree (never the
    // same value for two different changes), so that a cache built from a subtree's shape can
    // tell whether it still holds.
    uint64_t subtree_stamp() const { return subtree_stamp_; }

    // ---- lifetime ----
    void queue_free();
    bool is_queued_for_deletion() const { return queued_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    SceneTree* tree() const { return tree_; }
    template <class T = Node>
    Handle<T> handle() const {
        return Handle<T>(static_cast<const T*>(this));
    }
    // Calls fn at the end of this frame, skipped if the node is freed by then.
    void call_deferred(std::function<void()> fn);

    // ---- groups (membership is kept while outside the tree, counted while inside) ----
    void add_to_group(const std::string& g);
    void remove_from_group(const std::string& g);
    bool is_in_group(std::string_view g) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // ---- metadata ----
    void set_meta(const std::string& key, Json value);
    const Json& get_meta(const std::string& key) const;  // null when absent
    Json get_meta(const std::string& key, const Json& def) const;
    bool has_meta(const std::string& key) const;
    void remove_meta(const std::string& key);

    // ---- processing ----
    ProcessMode process_mode() const { return mode_; }
    void set_process_mode(ProcessMode m) { mode_ = m; }
    // Whether this node would run now, given the tree's pause state and the inherited mode.
    bool can_process() const;
    void set_process(bool on);
    void set_physics_process(bool on);
    bool is_processing() const { return process_on_; }
    bool is_physics_processing() const { return physics_on_; }
    int process_priority() const { return process_priority_; }
    int physics_priority() const { return physics_priority_; }
    void set_process_priority(int p);
    void set_physics_priority(int p);

    // ---- coroutines and tweens ----
    // Starts a task owned by this node; it is destroyed (cancelled) with the node.
    void start(Task t);
    size_t running_tasks() const;
    // A tween bound to this node: it runs only while the node is inside the tree and can
    // process, and dies with the node.
    Tween* create_tween();

    // Emitted right before _exit_tree (after the children left).
    Signal<> tree_exiting;

    // Drawing, in local coordinates: only 2D nodes are drawn (see Node2D); declared here so that
    // the drawer can tell a class that draws from one that leaves this empty.
    virtual void _draw(Canvas& /*c*/) {}
    bool has_draw_hook() const;

protected:
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double /*delta*/) {}
    virtual void _physics_process(double /*delta*/) {}
    // Input events, delivered last node first; set ev.handled to stop them.
    virtual void _input(InputEvent& /*ev*/) {}

private:
    friend class SceneTree;
    void propagate_enter(SceneTree* t);
    void propagate_ready();
    void propagate_exit();
    void sweep_tasks();
    void touch_subtree();
    // Whether this node's class has a physics step or a frame update of its own (when the
    // compiler can tell; else every node counts as having both).
    bool has_physics_hook() const;
    bool has_process_hook() const;

    uint64_t id_;
    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    Json meta_;
    std::list<Task> tasks_;
    ProcessMode mode_ = ProcessMode::Inherit;
    uint64_t subtree_stamp_ = 0;
    int process_priority_ = 0;
    int physics_priority_ = 0;
    bool process_on_ = true;
    bool physics_on_ = true;
    bool queued_ = false;
    bool ready_done_ = false;
    SceneTree* tasks_tree_ = nullptr;  // the tree whose list of nodes with coroutines has it
};

}  // namespace eng
