// The lists a physics step and a frame update walk: only the nodes with a step or an update of
// their own, in priority then tree order, kept from step to step and made again when the tree,
// a priority or a switch changes; and the coroutines swept at the end of every frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

using namespace eng;

namespace {

std::vector<std::string> g_calls;

struct Stepper : Node {
    explicit Stepper(std::string n) : Node(std::move(n)) {}
    void _physics_process(double) override { g_calls.push_back("s " + name()); }
};
struct Updater : Node2D {
    explicit Updater(std::string n) : Node2D(std::move(n)) {}
    void _process(double) override { g_calls.push_back("p " + name()); }
};
// An update that ends by calling the (empty) one of its base, as some classes do: it must
// still be called.
struct ChainedUpdater : Updater {
    using Updater::Updater;
    void _process(double dt) override {
        Updater::_process(dt);
        Node2D::_process(dt);
    }
};
// Adds a stepper in its own step: the newcomer waits for the next step.
struct Spawner : Stepper {
    using Stepper::Stepper;
    bool done = false;
    void _physics_process(double dt) override {
        Stepper::_physics_process(dt);
        if (!done) parent()->make_child<Stepper>("newcomer");
        done = true;
    }
};

std::vector<std::string> names(const std::vector<SceneTree::StepEntry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.node->name());
    return out;
}

}  // namespace

TEST(StepLists, OnlyNodesWithAStepOrAnUpdateOfTheirOwn) {
    SceneTree tree;
    Node* r = tree.root();
    r->make_child<Node>("plain")->make_child<Node2D>("picture");
    r->make_child<Stepper>("a");
    auto* b = r->make_child<Updater>("b");
    b->make_child<ChainedUpdater>("c");
    r->make_child<Stepper>("d")->set_physics_priority(-5);
    EXPECT_EQ(names(tree.physics_list()), (std::vector<std::string>{"d", "a"}));
    EXPECT_EQ(names(tree.process_list()), (std::vector<std::string>{"b", "c"}));
    g_calls.clear();
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s d", "s a", "p b", "p c"}));
}

TEST(StepLists, MadeAgainWhenTheTreeAPriorityOrASwitchChanges) {
    SceneTree tree;
    Node* r = tree.root();
    auto* a = r->make_child<Stepper>("a");
    auto* b = r->make_child<Stepper>("b");
    auto* spawner = r->make_child<Spawner>("spawner");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> steps;  // the two steps after the change
    };
    const Case cases[] = {
        {"a node added in a step runs from the next one", [] {},
         {"s a", "s b", "s spawner", "s a", "s b", "s spawner", "s newcomer"}},
        {"a priority", [&] { b->set_physics_priority(-1); },
         {"s b", "s a", "s spawner", "s newcomer", "s b", "s a", "s spawner", "s newcomer"}},
        {"a switch", [&] { a->set_physics_process(false); },
         {"s b", "s spawner", "s newcomer", "s b", "s spawner", "s newcomer"}},
        {"a move", [&] { r->move_child(spawner, 0); },
         {"s b", "s spawner", "s newcomer", "s b", "s spawner", "s newcomer"}},
        {"the switch back", [&] { a->set_physics_process(true); },
         {"s b", "s spawner", "s a", "s newcomer", "s b", "s spawner", "s a", "s newcomer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        g_calls.clear();
        tree.advance_frame(1.0 / 60);
        tree.advance_frame(1.0 / 60);
        EXPECT_EQ(g_calls, c.steps);
    }
}

TEST(StepLists, NodesFreedOrPausedInAStepAreNotCalled) {
    SceneTree tree;
    Node* r = tree.root();
    struct Killer : Stepper {
        using Stepper::Stepper;
        Handle<Node> victim;
        bool pause = false;
        void _physics_process(double dt) override {
            Stepper::_physics_process(dt);
            if (Node* v = victim.get()) v->queue_free();
            if (pause) tree()->set_paused(true);
        }
    };
    auto* k = r->make_child<Killer>("killer");
    k->victim = r->make_child<Stepper>("victim");
    r->make_child<Stepper>("bystander");
    g_calls.clear();
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s killer", "s bystander"}));
    k->pause = true;
    k->set_process_mode(ProcessMode::Always);
    g_calls.clear();
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s killer"})) << "paused in the step: the rest wait";
}

namespace {
Signal<> g_tick;
// Counts its own end: a coroutine's frame holds one, which goes when the frame is destroyed.
struct Gone {
    int* count;
    explicit Gone(int* c) : count(c) {}
    Gone(Gone&& o) noexcept : count(std::exchange(o.count, nullptr)) {}
    ~Gone() {
        if (count) ++*count;
    }
};
Task wait_ticks(int n, int* ended, Gone) {
    for (int i = 0; i < n; ++i) co_await g_tick;
    ++*ended;
}
}  // namespace

TEST(StepLists, EndedCoroutinesAreSweptWhereverTheirNodeWent) {
    SceneTree tree;
    Node* r = tree.root();
    int ended = 0, gone = 0;
    auto* a = r->make_child<Node>("a");
    a->start(wait_ticks(1, &ended, Gone(&gone)));
    // Started outside the tree, then brought in.
    auto outside = std::make_unique<Node>("outside");
    outside->start(wait_ticks(2, &ended, Gone(&gone)));
    Node* b = r->add_child(std::move(outside));
    tree.advance_frame(1.0 / 60);
    g_tick.emit();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(gone, 0) << "ended, not swept yet";
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(gone, 1) << "swept at the end of the frame";
    // Out of the tree over a frame end, then back with its task still waiting.
    std::unique_ptr<Node> held = r->remove_child(b);
    tree.advance_frame(1.0 / 60);
    r->add_child(std::move(held));
    g_tick.emit();
    EXPECT_EQ(ended, 2);
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(gone, 2);
    // A node freed with a task waiting: the task goes with it and never ends.
    auto* c = r->make_child<Node>("c");
    c->start(wait_ticks(1, &ended, Gone(&gone)));
    c->queue_free();
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(gone, 3);
    g_tick.emit();
    EXPECT_EQ(ended, 2);
}
