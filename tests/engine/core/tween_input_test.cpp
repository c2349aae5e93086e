// Tweens on the scaled and real clocks, and input edges per frame and per physics step.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/input/input.h"

using namespace eng;

namespace {
// Each frame stands for 1/60 s, so 30 frames make half a second of clock time before any time
// scale.
void frames(SceneTree& t, int n) {
    for (int i = 0; i < n; ++i) t.advance_frame(1.0 / 60);
}
}  // namespace

TEST(Tween, SequenceParallelAndCallbacks) {
    SceneTree tree;
    tree.set_one_step_per_frame(true);
    struct Holder : Node {
        float a = 0, b = 0;
    };
    auto* h = tree.root()->make_child<Holder>();
    std::vector<int> called;
    Tween* tw = h->create_tween();
    tw->tween_property(&h->a, 1.0f, 0.5);
    // parallel() lets b start together with a instead of after it. b is done after 15 frames, yet
    // the callback still waits for the longer tween on a.
    tw->parallel().tween_property(&h->b, 2.0f, 0.25);
    // Due when a reaches 1: 0.5 s at 1/60 s per frame is frame 30. Storing the frame number checks
    // the moment and, through the list's length, that the callback ran once.
    tw->tween_callback([&] { called.push_back(static_cast<int>(tree.frame_count())); });
    tw->tween_property(&h->a, 0.0f, 0.5);  // starts from wherever a is then
    frames(tree, 15);
    EXPECT_NEAR(h->a, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(h->b, 2.0f);
    frames(tree, 15);
    EXPECT_FLOAT_EQ(h->a, 1.0f);
    EXPECT_EQ(called, std::vector<int>{30});
    frames(tree, 30);
    EXPECT_FLOAT_EQ(h->a, 0.0f);
}

TEST(Tween, PauseTimeScaleAndDeathOfTheBoundNode) {
    struct Case {
        bool paused;
        bool while_paused;
        bool ignore_scale;
        double scale;
        float expect_after_30;  // value of x after 30 frames of a 1 s tween 0 -> 1
    };
    // In the second row 30 frames give 0.5 s, halved by the scale to 0.25 s of a 1 s tween, so x
    // is 0.25; the third row ignores the scale and reaches 0.5. A paused tree holds x at 0 unless
    // the tween is told to run while paused.
    const Case cases[] = {
        {false, false, false, 1.0, 0.5f},
        {false, false, false, 0.5, 0.25f},
        {false, false, true, 0.5, 0.5f},
        {true, false, false, 1.0, 0.0f},
        {true, true, false, 1.0, 0.5f},
    };
    for (const Case& c : cases) {
        // A new tree per row keeps pause and time scale from leaking into the next row.
        SceneTree tree;
        struct H : Node {
            float x = 0;
        };
        auto* h = tree.root()->make_child<H>();
        tree.set_paused(c.paused);
        tree.set_time_scale(c.scale);
        Tween* tw = h->create_tween();
        tw->set_process_while_paused(c.while_paused).set_ignore_time_scale(c.ignore_scale);
        tw->tween_property(&h->x, 1.0f, 1.0);
        frames(tree, 30);
        // The values print without separators: a failure in the third row would show 0010.5.
        EXPECT_NEAR(h->x, c.expect_after_30, 1e-4) << c.paused << c.while_paused << c.ignore_scale << c.scale;
    }
    // Freed node: its tween stops touching it (no use-after-free under the sanitizer).
    SceneTree tree;
    struct H : Node {
        float x = 0;
    };
    auto* h = tree.root()->make_child<H>();
    // The tween is given the address of a member of h, so it must not write there once the node is
    // gone.
    h->create_tween()->tween_property(&h->x, 1.0f, 1.0);
    h->queue_free();
    frames(tree, 5);
}

TEST(Tween, KillStopsAndLoopsRepeat) {
    SceneTree tree;
    struct H : Node {
        float x = 0;
        int n = 0;
    };
    auto* h = tree.root()->make_child<H>();
    Tween* loop = h->create_tween();
    // A round is one callback and 0.1 s of waiting, so three rounds take about 18 frames. Running
    // 60 leaves time for a fourth call to show up if the loop limit were not kept.
    loop->set_loops(3);
    loop->tween_callback([h] { ++h->n; });
    loop->tween_interval(0.1);
    frames(tree, 60);
    EXPECT_EQ(h->n, 3);
    Tween* k = h->create_tween();
    k->tween_property(&h->x, 1.0f, 1.0);
    frames(tree, 6);
    // Taken after 6 frames, so about 0.1. Ten more frames would bring x to about 0.27 if the tween
    // were still running.
    float at = h->x;
    k->kill();
    frames(tree, 10);
    EXPECT_FLOAT_EQ(h->x, at);
}

namespace {
// Asks the same question from steps and from frames. in_step grows by one entry per physics step,
// while in_frame holds just the latest frame's answer, so in_step has to be cleared before a
// second frame is checked on its own.
struct StepProbe : Node {
    std::vector<bool> in_step;
    bool in_frame = false;
    void _physics_process(double) override { in_step.push_back(Input::get().is_action_just_pressed("salto")); }
    void _process(double) override { in_frame = Input::get().is_action_just_pressed("salto"); }
};
struct Injector : Node {
    int when_step = -1;
    int step = 0;
    void _physics_process(double) override {
        // Compares before counting up, so when_step is zero-based: 1 means the second step. The
        // default of -1 matches no step.
        if (step++ == when_step) Input::get().action_press("salto");
    }
};
}  // namespace

TEST(Input, EdgesPerFrameAndPerStepWithSeveralSteps) {
    SceneTree tree;
    Input& in = Input::get();
    // Input is one object shared by the tests, so actions left by an earlier test are dropped
    // first.
    in.clear_actions();
    in.set_tree(&tree);
    in.add_action("salto");
    in.action_add_binding("salto", Binding{InputType::Key, 44, 0});
    auto* p = tree.root()->make_child<StepProbe>();

    // A key press arriving before a frame that runs three steps: only the first step sees it.
    tree.begin_frame();
    InputEvent ev;
    ev.type = InputType::Key;
    ev.code = 44;
    ev.pressed = true;
    in.feed(ev);
    // n is set once, so the step count is not asked for again after each step. The frame is driven
    // by hand to let the key event fall after begin_frame and before the first step.
    for (int i = 0, n = tree.physics_steps_for(3.0 / 60, 8); i < n; ++i) tree.physics_step();
    tree.process_frame(3.0 / 60);
    tree.end_frame();
    EXPECT_EQ(p->in_step, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(p->in_frame);
    EXPECT_TRUE(in.is_action_pressed("salto"));
    p->in_step.clear();
    // The key is still down but has no new edge, so neither the step nor the frame reports a
    // press.
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(p->in_step, std::vector<bool>{false});
    EXPECT_FALSE(p->in_frame);
    ev.pressed = false;
    in.feed(ev);
    EXPECT_FALSE(in.is_action_pressed("salto"));
    // The tree is a local and Input outlives it, so the link is cut before the tree is destroyed.
    in.set_tree(nullptr);
}

TEST(Input, PressesOfAFrameAreCountedEvenWhenLetGoBeforeItRuns) {
    SceneTree tree;
    Input& in = Input::get();
    in.clear_actions();
    in.set_tree(&tree);
    in.add_action("abajo");
    in.action_add_binding("abajo", Binding{InputType::Key, 81, 0});
    in.action_add_binding("abajo", Binding{InputType::PadButton, 12, 0});
    struct Probe : Node {
        std::vector<int> counts;
        // Adds one entry per frame, so counts.back() is the answer for the frame just run.
        void _process(double) override { counts.push_back(Input::get().action_press_count("abajo")); }
    };
    auto* p = tree.root()->make_child<Probe>();
    auto key = [&](InputType t, int code, bool down) {
        InputEvent e;
        e.type = t;
        e.code = code;
        e.pressed = down;
        in.feed(e);
    };
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> events;  // (0 key / 1 pad button, down) polled in the frame
        int count;
        bool held_after;
    };
    // Rows run in order on the same Input and the key state carries over: "still down" needs the
    // press of the row before it. A press counts when the action goes from released to held, so
    // the pad button adds nothing while the key is down.
    const Case cases[] = {
        {"nothing", {}, 0, false},
        {"a tap inside one frame", {{0, true}, {0, false}}, 1, false},
        {"three taps of a slow frame", {{0, true}, {0, false}, {0, true}, {0, false}, {0, true}, {0, false}}, 3, false},
        {"a press kept down", {{0, true}}, 1, true},
        {"still down: no new press", {}, 0, true},
        {"let go and down again", {{0, false}, {0, true}}, 1, true},
        {"a second source while held is no new press", {{1, true}, {1, false}}, 0, true},
        {"let go", {{0, false}}, 0, false},
    };
    for (const Case& c : cases) {
        tree.begin_frame();
        // src picks type and code together, so an event matches one of the two bindings.
        for (auto [src, down] : c.events) key(src ? InputType::PadButton : InputType::Key, src ? 12 : 81, down);
        tree.process_frame(1.0 / 60);
        tree.end_frame();
        EXPECT_EQ(p->counts.back(), c.count) << c.what;
        EXPECT_EQ(in.is_action_pressed("abajo"), c.held_after) << c.what;
    }
    // Between frames the count is the next frame's so far; the last frame's is gone.
    EXPECT_EQ(in.action_press_count("abajo"), 0);
    in.action_press("abajo");
    EXPECT_EQ(in.action_press_count("abajo"), 1);
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(p->counts.back(), 1);
    EXPECT_EQ(in.action_press_count("abajo"), 0);
    in.action_release("abajo");
    in.set_tree(nullptr);
}

TEST(Input, PressInjectedInsideAStepCountsForThatStepOnly) {
    SceneTree tree;
    Input& in = Input::get();
    in.clear_actions();
    in.set_tree(&tree);
    in.add_action("salto");
    // The injector steps first (lower priority), like the automatic player.
    auto* inj = tree.root()->make_child<Injector>();
    inj->set_physics_priority(-100);
    inj->when_step = 1;
    auto* p = tree.root()->make_child<StepProbe>();
    tree.advance_frame(3.0 / 60);
    EXPECT_EQ(p->in_step, (std::vector<bool>{false, true, false}));
    // The per-step answer is limited to the step of the press, but the frame's answer covers a
    // press made in the middle of its three steps.
    EXPECT_TRUE(p->in_frame);
    in.action_release("salto");
    EXPECT_TRUE(in.is_action_just_released("salto"));
    in.set_tree(nullptr);
}

TEST(Input, StickAxisDeadZoneAndSeveralSources) {
    SceneTree tree;
    Input& in = Input::get();
    in.clear_actions();
    in.set_tree(&tree);
    in.add_action("der", 0.4f);
    in.action_add_binding("der", Binding{InputType::PadAxis, 0, +1});
    in.action_add_binding("der", Binding{InputType::Key, 7, 0});
    auto axis = [&](float v) {
        InputEvent e;
        e.type = InputType::PadAxis;
        e.code = 0;
        e.value = v;
        in.feed(e);
    };
    axis(0.3f);
    EXPECT_FALSE(in.is_action_pressed("der"));
    axis(0.7f);
    EXPECT_TRUE(in.is_action_pressed("der"));
    // The size is past the 0.4 dead zone, but the binding wants the positive side, so this counts
    // as letting go.
    axis(-0.9f);
    EXPECT_FALSE(in.is_action_pressed("der"));
    // Held by a key and by an injected press: releasing one keeps it held.
    InputEvent k;
    k.type = InputType::Key;
    k.code = 7;
    k.pressed = true;
    in.feed(k);
    in.action_press("der");
    // Takes back the injected press alone; the key is a separate source and still holds the
    // action.
    in.action_release("der");
    EXPECT_TRUE(in.is_action_pressed("der"));
    k.pressed = false;
    in.feed(k);
    EXPECT_FALSE(in.is_action_pressed("der"));
    in.set_tree(nullptr);
}

TEST(Input, PressBeforeTheFirstFrameAndPressesOfAnEarlierTree) {
    Input& in = Input::get();
    in.clear_actions();
    in.add_action("salto");
    {
        SceneTree tree;
        in.set_tree(&tree);
        auto* p = tree.root()->make_child<StepProbe>();
        in.action_press("salto");  // before any frame ran
        tree.advance_frame(1.0 / 60);
        EXPECT_EQ(p->in_step, std::vector<bool>{true});
        EXPECT_TRUE(p->in_frame);
        in.action_release("salto");
        in.action_press("salto");  // left over when this tree goes
    }
    SceneTree next;
    in.set_tree(&next);
    auto* p = next.root()->make_child<StepProbe>();
    // Several frames, because the new tree's clock starts over and passes again through the low
    // counts at which the old press was made.
    for (int i = 0; i < 3; ++i) next.advance_frame(1.0 / 60);
    // Held still, but its edge belonged to the other tree's clock.
    EXPECT_EQ(p->in_step, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(in.is_action_pressed("salto"));
    // The action is still held here, and Input would carry that into the next test.
    in.release_all();
    in.set_tree(nullptr);
}
