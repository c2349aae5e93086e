#include "engine/core/node.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/util/log.h"

namespace eng {

namespace {
// Every node that exists, by id. Ids come from a counter and are never reused.
std::unordered_map<uint64_t, Node*>& registry() {
    static std::unordered_map<uint64_t, Node*> r;
    return r;
}
uint64_t g_next_id = 1;
uint64_t g_next_stamp = 1;
}  // namespace

Node* node_by_id(uint64_t id, bool include_queued) {
    if (id == 0) return nullptr;
    auto& r = registry();
    auto it = r.find(id);
    if (it == r.end()) return nullptr;
    if (!include_queued && it->second->is_queued_for_deletion()) return nullptr;
    return it->second;
}

bool node_alive(uint64_t id) { return node_by_id(id) != nullptr; }

Node::Node() : id_(g_next_id++) { registry()[id_] = this; }

Node::Node(std::string name) : Node() { name_ = std::move(name); }

Node::~Node() {
    // Tasks first: their frames may reference children or members.
    tasks_.clear();
    if (tree_) {
        // Dying inside the tree: the tree's cached order must not keep pointing here.
        tree_->mark_order_dirty();
        for (const auto& g : groups_) tree_->group_exit(this, g);
    }
    children_.clear();
    registry().erase(id_);
}

void Node::add_child_node(std::unique_ptr<Node> child) {
    if (!child) return;
    if (child->parent_) {
        warnf("add_child: '%s' ya tiene padre", child->name_.c_str());
        return;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    touch_subtree();
    if (tree_) {
        tree_->mark_order_dirty();
        raw->propagate_enter(tree_);
        raw->propagate_ready();
    }
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    if (tree_) {
        child->propagate_exit();
        tree_->mark_order_dirty();
    }
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    touch_subtree();
    return out;
}

void Node::move_child(Node* child, int index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> keep = std::move(*it);
    children_.erase(it);
    int n = static_cast<int>(children_.size());
    if (index < 0) index = n + 1 + index;
    index = std::clamp(index, 0, n);
    children_.insert(children_.begin() + index, std::move(keep));
    touch_subtree();
    if (tree_) tree_->mark_order_dirty();
}

void Node::touch_subtree() {
    const uint64_t stamp = g_next_stamp++;
    for (Node* a = this; a; a = a->parent_) a->subtree_stamp_ = stamp;
}

int Node::get_index() const {
    if (!parent_) return -1;
    const auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

Node* Node::child(int i) const {
    if (i < 0) i += static_cast<int>(children_.size());
    if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(i)].get();
}

Node* Node::find_child(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t k = path.find('/');
        std::string_view part = path.substr(0, k);
        const Node* next = nullptr;
        if (part == "..") next = cur->parent_;
        else
            for (const auto& c : cur->children_)
                if (c->name_ == part) {
                    next = c.get();
                    break;
                }
        cur = next;
        if (k == std::string_view::npos) break;
        path.remove_prefix(k + 1);
    }
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

bool Node::is_ancestor_of(const Node* n) const {
    for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::queue_free() {
    if (queued_) return;
    queued_ = true;
    // Outside the tree there is no frame end to wait for: the node is deleted when it enters
    // one, or with its owner.
    if (tree_) tree_->queue_delete(this);
}

void Node::call_deferred(std::function<void()> fn) {
    if (SceneTree* t = tree_ ? tree_ : SceneTree::current()) t->call_deferred(std::move(fn), id_);
}

void Node::add_to_group(const std::string& g) {
    if (is_in_group(g)) return;
    groups_.push_back(g);
    if (tree_) tree_->group_enter(this, g);
}

void Node::remove_from_group(const std::string& g) {
    auto it = std::find(groups_.begin(), groups_.end(), g);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (tree_) tree_->group_exit(this, g);
}

bool Node::is_in_group(std::string_view g) const {
    return std::find(groups_.begin(), groups_.end(), g) != groups_.end();
}

void Node::set_meta(const std::string& key, Json value) {
    if (!meta_.is_object()) meta_ = Json::object();
    meta_[key] = std::move(value);
}

const Json& Node::get_meta(const std::string& key) const { return jsonu::at(meta_, key); }

Json Node::get_meta(const std::string& key, const Json& def) const {
    return has_meta(key) ? jsonu::at(meta_, key) : def;
}

bool Node::has_meta(const std::string& key) const { return jsonu::has(meta_, key); }

void Node::remove_meta(const std::string& key) {
    if (meta_.is_object()) meta_.erase(key);
}

bool Node::can_process() const {
    if (!tree_) return false;
    ProcessMode m = mode_;
    for (const Node* p = parent_; m == ProcessMode::Inherit && p; p = p->parent_) m = p->mode_;
    if (m == ProcessMode::Inherit) m = ProcessMode::Pausable;
    switch (m) {
        case ProcessMode::Always: return true;
        case ProcessMode::Disabled: return false;
        case ProcessMode::WhenPaused: return tree_->paused();
        default: return !tree_->paused();
    }
}

void Node::set_process(bool on) {
    if (on == process_on_) return;
    process_on_ = on;
    if (tree_) tree_->steps_dirty_ = true;
}

void Node::set_physics_process(bool on) {
    if (on == physics_on_) return;
    physics_on_ = on;
    if (tree_) tree_->steps_dirty_ = true;
}

namespace {
// g++ reads the final overrider of a virtual function out of a bound member pointer: comparing
// it with the root's (a plain Node) tells whether a class left the hook as the empty default.
// Other compilers: every node is called, as if each had hooks of its own.
template <class F>
bool overrides(Node* n, Node* plain, F hook) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Fn = void (*)(Node*);
    return reinterpret_cast<Fn>(n->*hook) != reinterpret_cast<Fn>(plain->*hook);
#pragma GCC diagnostic pop
#else
    (void)n;
    (void)plain;
    (void)hook;
    return true;
#endif
}
}  // namespace

bool Node::has_physics_hook() const {
    return !tree_ || overrides(const_cast<Node*>(this), tree_->root(), &Node::_physics_process);
}

bool Node::has_process_hook() const {
    return !tree_ || overrides(const_cast<Node*>(this), tree_->root(), &Node::_process);
}

bool Node::has_draw_hook() const { return !tree_ || overrides(const_cast<Node*>(this), tree_->root(), &Node::_draw); }

void Node::set_process_priority(int p) {
    process_priority_ = p;
    if (tree_) tree_->mark_order_dirty();
}

void Node::set_physics_priority(int p) {
    physics_priority_ = p;
    if (tree_) tree_->mark_order_dirty();
}

void Node::start(Task t) {
    if (!t.valid()) return;
    if (tree_) tree_->list_tasks(this);
    tasks_.push_back(std::move(t));
    Task& ref = tasks_.back();
    ref.start();
    // A task that finished at once is dropped at the next sweep (never here: the list may be
    // walked by a caller up the stack).
}

size_t Node::running_tasks() const {
    size_t n = 0;
    for (const Task& t : tasks_) n += !t.done();
    return n;
}

void Node::sweep_tasks() {
    tasks_.remove_if([](const Task& t) { return t.done(); });
}

Tween* Node::create_tween() {
    SceneTree* t = tree_ ? tree_ : SceneTree::current();
    return t ? t->create_tween(id_) : nullptr;
}

void Node::propagate_enter(SceneTree* t) {
    tree_ = t;
    for (const auto& g : groups_) t->group_enter(this, g);
    if (!tasks_.empty()) t->list_tasks(this);
    if (queued_) t->queue_delete(this);
    _enter_tree();
    // Children may be added or removed by _enter_tree; walk by index. A child added there has
    // already entered (add_child saw this node inside the tree): it must not enter twice.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->tree_ != t) children_[i]->propagate_enter(t);
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    if (!ready_done_ && tree_) {
        ready_done_ = true;
        _ready();
    }
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;)
        if (i < children_.size()) children_[i]->propagate_exit();
    tree_exiting.emit();
    _exit_tree();
    if (tree_)
        for (const auto& g : groups_) tree_->group_exit(this, g);
    tree_ = nullptr;
}

}  // namespace eng
