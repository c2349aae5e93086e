// Signals and coroutine tasks: ordering, predicates, nesting and cancellation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"

using namespace eng;

// Three kinds of connection share one signal: a plain one, one tied to a node's id, and one that
// fires a single time. After the second emission only the plain one has added to the log.
TEST(Signal, ListenersInOrderAndOwnedSlotsDieWithTheirNode) {
    SceneTree tree;
    Signal<int> s;
    std::vector<std::string> log;
    auto* owner = tree.root()->make_child<Node>("o");
    s.connect([&](int v) { log.push_back("a" + std::to_string(v)); });
    // The id ties this slot to its node. Once the node is queued for freeing the slot is skipped,
    // even though no frame has run yet to delete the node.
    s.connect([&](int v) { log.push_back("b" + std::to_string(v)); }, owner->id());
    auto once = s.connect([&](int v) { log.push_back("once" + std::to_string(v)); }, 0, true);
    s.emit(1);
    owner->queue_free();
    s.emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "once1", "a2"}));
    EXPECT_FALSE(s.is_connected(once));
}

namespace {
// The signal and the log are held by reference across suspensions, so both must outlive the task.
// The tag is taken by value because the string made from the caller's literal is gone once the
// start statement ends, while the coroutine still needs it.
Task waiter(Signal<int>& s, std::vector<std::string>& log, std::string tag) {
    int v = co_await s;
    log.push_back(tag + std::to_string(v));
    v = co_await s;  // waiting again goes to the next emission
    log.push_back(tag + std::to_string(v));
}
}  // namespace

TEST(Signal, WaitersResumeFifoAndRewaitGoesToNextEmission) {
    SceneTree tree;
    Signal<int> s;
    std::vector<std::string> log;
    auto* n = tree.root()->make_child<Node>();
    n->start(waiter(s, log, "x"));
    n->start(waiter(s, log, "y"));
    // Each waiter logs and then waits again inside this very emission. If the new wait joined the
    // walk in progress, the log would already hold a second x1 and y1.
    s.emit(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x1", "y1"}));
    s.emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x1", "y1", "x2", "y2"}));
    // Both coroutines ended after their second wait, so a third emission adds nothing and the log
    // stays at four entries.
    s.emit(3);
    EXPECT_EQ(log.size(), 4u);
}

TEST(Signal, AWaitBegunByAListenerGoesToTheNextEmission) {
    // A listener of the signal starts a task that awaits the same signal (plain or with a
    // predicate that accepts anything): the emission that started it must not resume it.
    for (bool with_pred : {false, true}) {
        SceneTree tree;
        Signal<int> s;
        std::vector<int> got;
        auto* n = tree.root()->make_child<Node>();
        auto wait_one = [](Signal<int>& s, std::vector<int>& got, bool with_pred) -> Task {
            int v = 0;
            if (with_pred) v = co_await s.when([](const int&) { return true; });
            else v = co_await s;
            got.push_back(v);
        };
        // This listener starts another task on every emission. It is disconnected before the
        // emission of 2 so that only the task begun by the emission of 1 is left to receive a
        // value.
        auto conn = s.connect([&](int) { n->start(wait_one(s, got, with_pred)); });
        s.emit(1);
        EXPECT_TRUE(got.empty()) << with_pred;
        EXPECT_EQ(s.waiter_count(), 1u);
        s.disconnect(conn);
        s.emit(2);
        EXPECT_EQ(got, std::vector<int>{2}) << with_pred;
    }
}

TEST(Signal, PredicateWaitsForAMatchingEmission) {
    SceneTree tree;
    Signal<std::string> s;
    std::string got;
    auto* n = tree.root()->make_child<Node>();
    // The lambda is a temporary that dies with this statement, while its coroutine lives on. The
    // references are therefore passed as parameters, which are kept in the coroutine frame;
    // captures would be read from a destroyed object on resumption.
    n->start([](Signal<std::string>& s, std::string& got) -> Task {
        got = co_await s.when([](const std::string& v) { return v == "fin"; });
    }(s, got));
    s.emit("uno");
    EXPECT_EQ(got, "");
    s.emit("fin");
    EXPECT_EQ(got, "fin");
}

namespace {
// Placed as a local in a coroutine, it counts the bodies that are begun and not yet gone. The
// destructor runs both when a body finishes and when a suspended frame is destroyed.
struct Tracker {
    int* alive;
    explicit Tracker(int* a) : alive(a) { ++*alive; }
    ~Tracker() { --*alive; }
};

Task inner(Signal<>& s, int* alive, int* steps) {
    Tracker t(alive);
    co_await s;
    ++*steps;
    co_await s;
    ++*steps;
}

// Goes on only when inner has finished, in the same emission that ended it. From start to end:
// emission 1 makes steps 1, emission 2 makes it 2 and then 3, and emission 3 makes it 4.
Task outer(Signal<>& s, int* alive, int* steps) {
    Tracker t(alive);
    co_await inner(s, alive, steps);
    ++*steps;
    co_await s;
    ++*steps;
}
}  // namespace

TEST(Task, NestedTasksContinueTheirCaller) {
    SceneTree tree;
    Signal<> s;
    int alive = 0, steps = 0;
    auto* n = tree.root()->make_child<Node>();
    n->start(outer(s, &alive, &steps));
    // Starting a task runs it at once up to its first real wait, so both bodies are already open
    // before any emission.
    EXPECT_EQ(alive, 2);
    s.emit();
    s.emit();
    EXPECT_EQ(steps, 3);  // inner's two steps, then outer's first
    EXPECT_EQ(alive, 1);
    s.emit();
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(alive, 0);
    // Finished tasks are dropped from their node at the end of a frame, so the count is read after
    // one.
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(n->running_tasks(), 0u);
}

TEST(Task, FreeingTheNodeCancelsItsTasks) {
    SceneTree tree;
    Signal<> s;
    int alive = 0, steps = 0;
    auto* n = tree.root()->make_child<Node>();
    n->start(outer(s, &alive, &steps));
    n->queue_free();
    tree.advance_frame(1.0 / 60);
    EXPECT_EQ(alive, 0) << "frames destroyed with their node";
    // Destroying the frames must also take their waits off the signal, or these emissions would
    // resume freed memory.
    s.emit();
    s.emit();
    EXPECT_EQ(steps, 0) << "a cancelled task never resumes";
    EXPECT_EQ(s.waiter_count(), 0u);
}

TEST(Task, AWaiterThatDestroysALaterWaiterMidEmission) {
    // Both wait on one emission. The first one's resumption destroys the second one's node (and
    // so its suspended task); the second must not be resumed into freed memory.
    SceneTree tree;
    Signal<> s;
    int steps = 0;
    // This node is kept out of the tree so that resetting the pointer destroys it immediately;
    // queue_free would leave it alive until the end of the frame.
    auto holder = std::make_unique<Node>();
    auto* killer = tree.root()->make_child<Node>();
    killer->start([](Signal<>& s, std::unique_ptr<Node>* hp) -> Task {
        co_await s;
        hp->reset();
    }(s, &holder));
    holder->start([](Signal<>& s, int* st) -> Task {
        co_await s;
        ++*st;
    }(s, &steps));
    s.emit();
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(steps, 0);
}

TEST(Task, TimersOnScaledAndRealClocks) {
    SceneTree tree;
    tree.set_one_step_per_frame(true);
    tree.set_time_scale(0.5);
    auto scaled = tree.create_timer(0.5);
    // The last argument puts the timer on the real clock. Half a second is 30 frames of 1/60 s
    // there, and 60 frames on the scaled clock, which runs at half speed.
    auto real = tree.create_timer(0.5, true, true);
    int fired_scaled = -1, fired_real = -1;
    scaled->timeout.connect([&] { fired_scaled = static_cast<int>(tree.frame_count()); });
    real->timeout.connect([&] { fired_real = static_cast<int>(tree.frame_count()); });
    for (int i = 0; i < 80; ++i) tree.advance_frame(1.0 / 60);
    EXPECT_EQ(fired_real, 30);
    EXPECT_EQ(fired_scaled, 60);
}

TEST(Task, PausedTimerWaitsUnlessProcessAlways) {
    SceneTree tree;
    tree.set_paused(true);
    auto stop = tree.create_timer(0.1, false);
    auto always = tree.create_timer(0.1, true);
    bool s = false, a = false;
    stop->timeout.connect([&] { s = true; });
    always->timeout.connect([&] { a = true; });
    for (int i = 0; i < 10; ++i) tree.advance_frame(1.0 / 60);
    EXPECT_TRUE(a);
    EXPECT_FALSE(s);
    tree.set_paused(false);
    for (int i = 0; i < 10; ++i) tree.advance_frame(1.0 / 60);
    EXPECT_TRUE(s);
}

#include "engine/core/value_task.h"

namespace {

// A value that is ready after n emissions of s; false when `corte` was raised meanwhile.
ValueTask<bool> tras(Signal<>& s, int n, const bool& corte) {
    for (int i = 0; i < n; ++i) {
        co_await s;
        // The flag is read only after an emission, so a cut raised between two emissions takes
        // effect at the next one, however many were still to be awaited.
        if (corte) co_return false;
    }
    co_return true;
}

// Two levels of value tasks, the way a boss's attack awaits its waits.
ValueTask<bool> ataque(Signal<>& s, const bool& corte, std::vector<std::string>& log) {
    const bool a = co_await tras(s, 1, corte);
    if (!a) co_return false;
    log.push_back("primera");
    const bool b = co_await tras(s, 2, corte);
    if (!b) co_return false;
    log.push_back("segunda");
    co_return true;
}

Task correr(Signal<>& s, const bool& corte, std::vector<std::string>& log) {
    const bool ok = co_await ataque(s, corte, log);
    log.push_back(ok ? "fin" : "cortado");
}

}  // namespace

// Uncut, the second wait needs emissions 2 and 3 before "segunda" and "fin". Cut after the first,
// emission 2 sends false up through both levels and logs "cortado", and emission 3 finds nobody
// waiting.
TEST(ValueTask, ResultsPassUpTheChainAndACutStopsIt) {
    for (const bool cortar : {false, true}) {
        SceneTree tree;
        Signal<> s;
        bool corte = false;
        std::vector<std::string> log;
        auto* n = tree.root()->add_child(std::make_unique<Node>("n"));
        n->start(correr(s, corte, log));
        EXPECT_TRUE(log.empty());
        s.emit();
        EXPECT_EQ(log, std::vector<std::string>{"primera"});
        if (cortar) corte = true;
        s.emit();
        s.emit();
        const std::vector<std::string> esperado = cortar ? std::vector<std::string>{"primera", "cortado"}
                                                         : std::vector<std::string>{"primera", "segunda", "fin"};
        EXPECT_EQ(log, esperado);
    }
}
