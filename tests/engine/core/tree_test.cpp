// Scene-tree contracts the game relies on: order, pause, frees, handles, groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

// Shared by the tests in this file, so a test that reads it clears it first, and often again after
// building its tree to drop the enter and ready entries.
std::vector<std::string> g_log;

struct Probe : Node {
    // Both priorities are set before the node can be in a tree, so its first step already runs in
    // the right order.
    explicit Probe(std::string n, int prio = 0, int phys = 0) : Node(std::move(n)) {
        set_process_priority(prio);
        set_physics_priority(phys);
    }
    void _enter_tree() override { g_log.push_back("enter " + name()); }
    void _ready() override { g_log.push_back("ready " + name()); }
    void _exit_tree() override { g_log.push_back("exit " + name()); }
    void _process(double) override { g_log.push_back("p " + name()); }
    void _physics_process(double) override { g_log.push_back("s " + name()); }
};

// Picks the entries of one callback and returns the bare names. Searching backwards from position
// 0 can match only at the start, and the prefix includes its space: "p " turns "p x" into "x".
std::vector<std::string> only(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& s : g_log)
        if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
    return out;
}

}  // namespace

TEST(Tree, LifecycleOrderParentEntersFirstChildrenReadyFirst) {
    g_log.clear();
    SceneTree tree;
    // The three nodes are linked before any of them is in the tree, so adding the top one brings
    // the whole subtree in at once.
    auto a = std::make_unique<Probe>("a");
    a->make_child<Probe>("b")->make_child<Probe>("c");
    tree.root()->add_child(std::move(a));
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter a", "enter b", "enter c", "ready c", "ready b", "ready a"}));
    g_log.clear();
    tree.root()->child(0)->queue_free();
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(only("exit "), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(Tree, ChildrenMadeInEnterTreeEnterOnce) {
    // A node that builds its children in _enter_tree (at any depth of the subtree being added):
    // each node enters once, readies once, and enters again only after leaving.
    struct Builder : Probe {
        using Probe::Probe;
        // The second flag keeps a returning node from building another child, since _enter_tree
        // runs again each time the node comes back.
        bool build = false, built = false;
        void _enter_tree() override {
            Probe::_enter_tree();
            if (build && !built) {
                built = true;
                make_child<Probe>(name() + ".kid");
            }
        }
    };
    struct Case {
        bool build_top, build_below;
        std::vector<std::string> log;
    };
    // A child made during its parent's enter call goes through its own enter and ready at once,
    // before the parent's existing children enter. That is why "ready a.kid" comes ahead of "enter
    // b".
    const Case cases[] = {
        {true, false, {"enter a", "enter a.kid", "ready a.kid", "enter b", "ready b", "ready a"}},
        {false, true, {"enter a", "enter b", "enter b.kid", "ready b.kid", "ready b", "ready a"}},
        {true, true,
         {"enter a", "enter a.kid", "ready a.kid", "enter b", "enter b.kid", "ready b.kid", "ready b", "ready a"}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        SceneTree tree;
        auto a = std::make_unique<Builder>("a");
        a->build = c.build_top;
        a->make_child<Builder>("b")->build = c.build_below;
        Node* raw = tree.root()->add_child(std::move(a));
        EXPECT_EQ(g_log, c.log) << c.build_top << c.build_below;
        // Leaving and coming back: one more enter per node, no second ready.
        std::unique_ptr<Node> out = tree.root()->remove_child(raw);
        // Cleared after the removal, so what follows shows only the return.
        g_log.clear();
        tree.root()->add_child(std::move(out));
        // The first log holds one enter and one ready for each node, so half its size is the
        // number of nodes: 6 entries for 3 nodes, 8 for 4.
        EXPECT_EQ(only("enter ").size(), c.log.size() / 2) << c.build_top << c.build_below;
        EXPECT_TRUE(only("ready ").empty());
    }
}

// Lower priorities run first, whatever the order of creation: the pilot is made last and runs
// first at -100, the level is made first and runs last at 50. The three nodes at 0 keep tree
// order, a parent before its children.
TEST(Tree, PrioritiesThenTreeOrder) {
    g_log.clear();
    SceneTree tree;
    Node* r = tree.root();
    r->make_child<Probe>("level", 50, 50);
    auto* actors = r->make_child<Probe>("actors", 0, 0);
    actors->make_child<Probe>("hero", 0, 0);
    actors->make_child<Probe>("enemy", 0, 0);
    r->make_child<Probe>("pilot", -100, -100);
    g_log.clear();
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(only("s "), (std::vector<std::string>{"pilot", "actors", "hero", "enemy", "level"}));
    EXPECT_EQ(only("p "), (std::vector<std::string>{"pilot", "actors", "hero", "enemy", "level"}));
}

TEST(Tree, PhysicsStepsRunBeforeTheFrameUpdate) {
    g_log.clear();
    SceneTree tree;
    tree.root()->make_child<Probe>("x");
    g_log.clear();
    // The whole frame time is spent on steps first, and then the update runs once, not once per
    // step.
    tree.advance_frame(2.0 / 60);  // two steps' worth of real time
    EXPECT_EQ(g_log, (std::vector<std::string>{"s x", "s x", "p x"}));
}

TEST(Tree, PauseModes) {
    struct Case {
        ProcessMode parent, child;
        bool paused;
        bool runs;
    };
    // A child that inherits follows its parent, and with nothing but Inherit above it behaves as
    // pausable. A mode of its own wins over the parent's, in both directions. WhenPaused stays
    // idle while the tree is running, and Disabled stays idle even then.
    const Case cases[] = {
        {ProcessMode::Inherit, ProcessMode::Inherit, false, true},
        {ProcessMode::Inherit, ProcessMode::Inherit, true, false},
        {ProcessMode::Always, ProcessMode::Inherit, true, true},
        {ProcessMode::Always, ProcessMode::Pausable, true, false},
        {ProcessMode::Pausable, ProcessMode::Always, true, true},
        {ProcessMode::Inherit, ProcessMode::WhenPaused, false, false},
        {ProcessMode::Inherit, ProcessMode::WhenPaused, true, true},
        {ProcessMode::Always, ProcessMode::Disabled, false, false},
    };
    for (const Case& c : cases) {
        g_log.clear();
        SceneTree tree;
        auto* p = tree.root()->make_child<Node>("p");
        p->set_process_mode(c.parent);
        auto* ch = p->make_child<Probe>("c");
        ch->set_process_mode(c.child);
        tree.set_paused(c.paused);
        g_log.clear();
        tree.advance_frame(1.0 / 60);
        EXPECT_EQ(!only("p ").empty(), c.runs) << static_cast<int>(c.parent) << "/" << static_cast<int>(c.child)
                                               << " paused=" << c.paused;
        // Physics steps must pass the same pause rule as frame updates.
        EXPECT_EQ(!only("s ").empty(), c.runs);
    }
}

TEST(Tree, FreeIsDeferredAndHandlesDieAtOnce) {
    SceneTree tree;
    auto* n = tree.root()->make_child<Node>("n");
    Handle<Node> h = n;
    uint64_t id = n->id();
    n->queue_free();
    EXPECT_EQ(h.get(), nullptr) << "queued nodes answer null";
    EXPECT_NE(h.get_even_if_queued(), nullptr) << "but still exist until the frame ends";
    // The node stays among its parent's children until the frame ends, so code that counts or
    // walks children can still meet queued nodes.
    EXPECT_EQ(tree.root()->child_count(), 1);
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(tree.root()->child_count(), 0);
    EXPECT_EQ(h.get_even_if_queued(), nullptr);
    // A new node may be given the memory of the one just deleted, so an address cannot tell them
    // apart; a larger id can.
    auto* m = tree.root()->make_child<Node>("m");
    EXPECT_GT(m->id(), id) << "ids are never reused";
}

TEST(Tree, GroupWalkSkipsNodesFreedMidWalk) {
    SceneTree tree;
    std::vector<Node*> ns;
    for (int i = 0; i < 4; ++i) {
        auto* n = tree.root()->make_child<Node>("e" + std::to_string(i));
        n->add_to_group("enemigo");
        ns.push_back(n);
    }
    std::vector<std::string> hit;
    // A hit on e0 also kills e2 (think: an explosion); e2 must not be visited afterwards.
    tree.call_group("enemigo", [&](Node* n) {
        hit.push_back(n->name());
        // The pointer is still good here because a queued node is deleted only at the end of the
        // frame. After that frame ns[2] must not be used.
        if (n->name() == "e0") ns[2]->queue_free();
    });
    EXPECT_EQ(hit, (std::vector<std::string>{"e0", "e1", "e3"}));
    // The group size leaves out a queued node at once, before the frame deletes it, so both counts
    // are 3.
    EXPECT_EQ(tree.group_size("enemigo"), 3u);
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(tree.group_size("enemigo"), 3u);
    // Groups keep insertion order; leaving and re-entering puts a node last.
    std::unique_ptr<Node> e0 = tree.root()->remove_child(ns[0]);
    // Membership survives leaving the tree: e0 is not added to the group again, yet it is back in
    // the walk, now behind e3.
    tree.root()->add_child(std::move(e0));
    std::vector<std::string> names;
    for (Node* n : tree.get_nodes_in_group("enemigo")) names.push_back(n->name());
    EXPECT_EQ(names, (std::vector<std::string>{"e1", "e3", "e0"}));
}

TEST(Tree, DeferredCallsRunAtFrameEndAndSkipDeadOwners) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Node>("a");
    auto* b = tree.root()->make_child<Node>("b");
    std::vector<std::string> log;
    a->call_deferred([&] { log.push_back("a"); });
    b->call_deferred([&] { log.push_back("b"); });
    b->queue_free();  // queued, but still exists when deferred calls run
    // The inner call is queued while the deferred calls are already running. It still runs in that
    // same frame, after the ones queued before it.
    tree.call_deferred([&] { tree.call_deferred([&] { log.push_back("nested"); }); });
    EXPECT_TRUE(log.empty());
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "nested"}));
    a->call_deferred([&] { log.push_back("late"); });
    // The call queued just before still runs, because deferred calls come before the deletion of
    // queued nodes in the frame's end.
    a->queue_free();
    Handle<Node> ha = a;
    tree.advance_frame(1.0 / 60);
    EXPECT_FALSE(ha);
    EXPECT_EQ(log.back(), "late");
}

TEST(Tree, MetadataAndChildLookup) {
    SceneTree tree;
    auto* s = tree.root()->make_child<Node>("nivel");
    s->set_meta("modo", "nivel");
    s->set_meta("datos", Json{{"arranque", true}});
    s->make_child<Node>("capas")->make_child<Node>("actores");
    EXPECT_EQ(s->get_meta("modo"), "nivel");
    EXPECT_TRUE(s->get_meta("nada").is_null());
    // The second argument is returned for a missing key; without it the answer is a null value.
    EXPECT_EQ(s->get_meta("nada", 3), 3);
    // Each part of the path names a direct child of the node before it, and one missing part makes
    // the whole lookup null.
    EXPECT_NE(s->find_child("capas/actores"), nullptr);
    EXPECT_EQ(s->find_child("capas/nada"), nullptr);
}

TEST(Tree, TimeScaleActsOnPhysicsAndFrameDeltas) {
    struct Rec : Node {
        double step = 0, frame = 0;
        int steps = 0;
        void _process(double d) override { frame = d; }
        void _physics_process(double d) override {
            step = d;
            ++steps;
        }
    };
    struct Case {
        double scale;
        double real;
    };
    // At a scale of 0.35 and a frame of 1/30 s there are two steps of 0.35/60 s and one update of
    // 0.35/30 s. At a scale of 0 the step still runs, with a delta of zero, so callbacks must cope
    // with that.
    for (Case c : {Case{1.0, 1.0 / 60}, Case{2.0, 1.0 / 60}, Case{0.35, 1.0 / 30}, Case{0.0, 1.0 / 60}}) {
        SceneTree tree;
        auto* r = tree.root()->make_child<Rec>();
        tree.set_time_scale(c.scale);
        tree.advance_frame(c.real);
        EXPECT_DOUBLE_EQ(r->step, c.scale / 60.0) << c.scale;
        EXPECT_DOUBLE_EQ(r->frame, c.real * c.scale);
        // Steps run at 60 per second of real time whatever the scale.
        EXPECT_EQ(r->steps, static_cast<int>(c.real * 60 + 0.5));
    }
}

TEST(Tree, VirtualClockGivesOneStepPerFrame) {
    SceneTree tree;
    tree.set_one_step_per_frame(true);
    for (int i = 0; i < 10; ++i) tree.advance_frame(1.0 / 60);
    EXPECT_EQ(tree.physics_step_count(), 10u);
    EXPECT_EQ(tree.frame_count(), 10u);
    // Ten frames are 166.67 ms, and the clock drops the fraction.
    EXPECT_EQ(tree.ticks_msec(), 166u);
}

TEST(Tree, VirtualMillisecondClockIsExactAtEveryFrame) {
    // Frame k of an N fps virtual clock reads floor(k * 1000 / N) ms: a sum of 1/60 s steps
    // must not fall a millisecond short (6 frames are 100 ms, not 99).
    for (int fps : {60, 30, 144}) {
        // Each rate needs a new tree, since the expected values count from a clock at zero.
        SceneTree tree;
        for (uint64_t k = 1; k <= 20000; ++k) {
            tree.advance_frame(1.0 / fps);
            // The expected value uses whole-number arithmetic, so it gathers no rounding error
            // over the 20000 frames: at 60 fps, frame 7 is 7000 / 60 = 116. A failed assertion
            // leaves the test at once instead of reporting every later frame.
            ASSERT_EQ(tree.ticks_msec(), k * 1000 / static_cast<uint64_t>(fps)) << fps << " fps, frame " << k;
        }
    }
    // A wait of 100 ms of real time, as the game writes it, lasts 6 frames wherever it starts.
    SceneTree tree;
    // Each round takes 6 frames of waiting and one more, so the start moves on by 7 frames. A wait
    // begun at frame 7 goes from 116 ms to 200 after five frames, which is too short, and to 216
    // after six.
    for (int start = 0; start < 60; ++start) {
        const uint64_t from = tree.ticks_msec();
        int frames = 0;
        while (tree.ticks_msec() - from < 100) {
            tree.advance_frame(1.0 / 60);
            ++frames;
        }
        EXPECT_EQ(frames, 6) << "wait begun at frame " << tree.frame_count() - frames;
        tree.advance_frame(1.0 / 60);
    }
}
