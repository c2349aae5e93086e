// The application's argument split, its virtual clock and the determinism of headless runs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/app/app.h"
#include "engine/app/quit_guard.h"
#include "engine/input/input.h"
#include "engine/core/node2d.h"
#include "engine/core/tween.h"
#include "engine/render/canvas.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"

using namespace eng;

TEST(AppArgs, EngineArgumentsAreToldApartFromTheProgramsOwn) {
    struct Case {
        std::vector<std::string> argv;
        bool headless;
        int fps;
        std::vector<std::string> program;
        size_t errors;
        bool every_frame = false;
    };
    const Case cases[] = {
        {{}, false, 0, {}, 0},
        {{"--headless"}, true, 0, {}, 0},
        {{"--fixed-fps", "30", "--jornada=2"}, false, 30, {"--jornada=2"}, 0},
        {{"--fixed-fps=120", "--headless"}, true, 120, {}, 0},
        {{"--auto", "--headless", "--sala=3"}, true, 0, {"--auto", "--sala=3"}, 0},
        {{"--fixed-fps=0"}, false, 0, {}, 1},
        {{"--fixed-fps=abc"}, false, 0, {}, 1},
        {{"--fixed-fps"}, false, 0, {}, 1},                   // value missing at the end
        {{"--fixed-fps", "--jornada=2"}, false, 0, {"--jornada=2"}, 1},  // not eaten as the value
        {{"--fixed-fps=-5", "--tactil"}, false, 0, {"--tactil"}, 1},
        {{"--headlessx"}, false, 0, {"--headlessx"}, 0},      // not ours: the program's
        {{"--headless", "--draw-every-frame", "--auto"}, true, 0, {"--auto"}, 0, true},
        {{"--draw-every-frame=1"}, false, 0, {"--draw-every-frame=1"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv));
        AppArgs a = parse_app_args(c.argv);
        EXPECT_EQ(a.headless, c.headless);
        EXPECT_EQ(a.draw_every_frame, c.every_frame);
        EXPECT_EQ(a.fixed_fps, c.fps);
        EXPECT_EQ(a.program, c.program);
        EXPECT_EQ(a.errors.size(), c.errors);
    }
}

TEST(AppPacing, FramesKeepTheDisplaysRhythm) {
    struct Case {
        const char* what;
        uint64_t due, now, next;
    };
    const uint64_t P = 1000;  // a period
    const Case cases[] = {
        {"the first frame", 0, 5000, 6000},
        {"on time", 6000, 6000, 7000},
        {"woken a little early", 6000, 5990, 7000},
        {"a little late: the rhythm holds", 6000, 6400, 7000},
        {"almost a period late", 6000, 6999, 7000},
        {"a period late: from now", 6000, 7000, 8000},
        {"a long stall", 6000, 90000, 91000},
    };
    for (const Case& c : cases) EXPECT_EQ(next_frame_due(c.due, c.now, P), c.next) << c.what;
}

// A window is refused only on a driver that shows nothing and that nobody asked for by name.
TEST(AppArgs, ADriverThatShowsNothingIsTakenOnlyWhenAskedFor) {
    struct Case {
        const char* driver;
        const char* asked;
        bool shows;
    };
    const Case cases[] = {
        {"x11", nullptr, true},
        {"wayland", "x11", true},            // another than asked, but a screen all the same
        {"offscreen", nullptr, false},       // SDL's own fallback with no display to reach
        {"dummy", nullptr, false},
        {"offscreen", "x11,offscreen", true},
        {"offscreen", "x11, offscreen ", true},
        {"offscreen", "offscreenx", false},  // a name, not a prefix
        {"dummy", "x11,wayland", false},
        {nullptr, nullptr, false},           // no video at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(none)") + " / " + (c.asked ? c.asked : "(not asked)"));
        EXPECT_EQ(shows_windows(c.driver, c.asked), c.shows);
    }
}

namespace {

// A scene that moves with tweens, the physics step and a seeded generator, so that any
// dependence on the wall clock would show in the picture.
class Busy : public Node2D {
public:
    Rng rng{1234};
    float x = 0;
    void _physics_process(double dt) override { x += static_cast<float>(dt * 90.0); }
    void _process(double) override { queue_redraw(); }
    void _draw(Canvas& c) override {
        for (int i = 0; i < 40; ++i) {
            float px = fposmod(x + static_cast<float>(rng.randf_range(0, 600)), 640.0f);
            c.rect({px, static_cast<float>(rng.randf_range(0, 340)), 6, 6}, Color::from_hsv(static_cast<float>(rng.randf()), 0.8f, 0.9f));
        }
    }
};

uint64_t run_and_hash(int frames, uint64_t* ms_out) {
    // This scene draws with its generator: every frame must be drawn for the picture to repeat.
    App app(parse_app_args({"--headless", "--draw-every-frame"}));
    EXPECT_TRUE(app.init(AppConfig{}));
    auto* b = app.tree().root()->make_child<Busy>();
    b->create_tween()->tween_property(&b->position, Vec2{100, 50}, 0.5);
    for (int i = 0; i < frames; ++i) app.frame();
    *ms_out = app.tree().ticks_msec();
    Image img = app.capture();
    EXPECT_EQ(img.width(), 640);
    EXPECT_EQ(img.height(), 360);
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < img.width() * img.height() * 4; ++i) h = (h ^ img.data()[i]) * 1099511628211ull;
    return h;
}

}  // namespace

TEST(AppHeadless, TwoRunsDrawTheSameFramesOnTheVirtualClock) {
    uint64_t ms1 = 0, ms2 = 0;
    uint64_t a = run_and_hash(45, &ms1);
    uint64_t b = run_and_hash(45, &ms2);
    EXPECT_EQ(a, b);
    // 45 frames of exactly 1/60 s, whatever the machine's speed.
    EXPECT_EQ(ms1, 750u);
    EXPECT_EQ(ms2, 750u);
}

namespace {

// Walks right with the physics step and draws a square where it is; counts its drawings. Its
// update asks for the drawing of the frames listed, and of those listed late only after the
// frame's drawing (from a deferred call).
class Walker : public Node2D {
public:
    std::vector<uint64_t> ask, ask_late;
    int draws = 0;
    void _physics_process(double dt) override { position.x += static_cast<float>(dt * 120.0); }
    void _process(double) override {
        const uint64_t f = tree()->frame_count();
        if (std::count(ask.begin(), ask.end(), f)) App::get()->request_draw();
        if (std::count(ask_late.begin(), ask_late.end(), f)) call_deferred([] { App::get()->request_draw(); });
    }
    void _draw(Canvas& c) override {
        ++draws;
        c.rect({0, 100, 8, 8}, WHITE);
    }
};

struct WalkerRun {
    int draws = 0;
    uint64_t drawn_frame = 0, frames_drawn = 0;
    Image picture;
};

WalkerRun run_walker(const std::vector<std::string>& argv, std::vector<uint64_t> ask, std::vector<uint64_t> late) {
    App app(parse_app_args(argv));
    EXPECT_TRUE(app.init(AppConfig{}));
    auto* w = app.tree().root()->make_child<Walker>();
    w->ask = std::move(ask);
    w->ask_late = std::move(late);
    for (int i = 0; i < 30; ++i) app.frame();
    return {w->draws, app.drawn_frame(), app.frames_drawn(), app.capture()};
}

}  // namespace

TEST(AppHeadless, DrawsOnlyTheFramesAskedFor) {
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        std::vector<uint64_t> ask, late;
        int draws;
        uint64_t last;
    };
    const Case cases[] = {
        {"nothing reads", {"--headless"}, {}, {}, 0, 0},
        {"two frames read", {"--headless"}, {7, 30}, {}, 2, 30},
        {"the same frame asked twice", {"--headless"}, {12, 12}, {}, 1, 12},
        {"asked after its drawing: the next one", {"--headless"}, {}, {20}, 1, 21},
        {"every frame", {"--headless", "--draw-every-frame"}, {}, {}, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WalkerRun r = run_walker(c.argv, c.ask, c.late);
        EXPECT_EQ(r.draws, c.draws);
        EXPECT_EQ(r.frames_drawn, static_cast<uint64_t>(c.draws));
        EXPECT_EQ(r.drawn_frame, c.last);
    }
    // What a frame shows does not depend on the frames drawn before it.
    const WalkerRun asked = run_walker({"--headless"}, {30}, {});
    const WalkerRun all = run_walker({"--headless", "--draw-every-frame"}, {}, {});
    ASSERT_FALSE(asked.picture.empty());
    EXPECT_EQ(asked.picture.get_pixel(4 + 60, 104), WHITE) << "the walker after 30 steps of 2 px";
    EXPECT_TRUE(std::equal(asked.picture.data(), asked.picture.data() + 640 * 360 * 4, all.picture.data()));
}

namespace {
struct FrameProbe : Node {
    std::vector<bool> seen;
    void _process(double) override { seen.push_back(Input::get().is_action_just_pressed("ok")); }
};
}  // namespace

TEST(AppHeadless, AKeyPolledAtTheStartOfAFrameIsJustPressedInThatFrame) {
    App app(parse_app_args({"--headless"}));
    ASSERT_TRUE(app.init(AppConfig{}));
    Input& in = Input::get();
    in.clear_actions();
    in.add_action("ok");
    in.action_add_binding("ok", Binding{InputType::Key, SDL_SCANCODE_RETURN, 0});
    auto* p = app.tree().root()->make_child<FrameProbe>();
    app.frame();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
    app.frame();
    app.frame();
    EXPECT_EQ(p->seen, (std::vector<bool>{false, true, false}));
    in.clear_actions();
}

namespace {
struct TouchProbe : Node {
    std::vector<InputEvent> got;
    void _input(InputEvent& ev) override {
        if (ev.type == InputType::Touch || ev.type == InputType::Drag) got.push_back(ev);
    }
};

void push_finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}
}  // namespace

TEST(AppHeadless, FingersGetSmallIndicesAndLogicalPositions) {
    App app(parse_app_args({"--headless"}));
    ASSERT_TRUE(app.init(AppConfig{}));
    auto* p = app.tree().root()->make_child<TouchProbe>();
    push_finger(SDL_FINGERDOWN, 90001, 0.5f, 0.5f);
    push_finger(SDL_FINGERDOWN, 77, 0.25f, 0.0f);
    push_finger(SDL_FINGERUP, 90001, 0.5f, 0.5f);
    push_finger(SDL_FINGERDOWN, 5, 1.0f, 1.0f);   // takes the freed index 0
    push_finger(SDL_FINGERMOTION, 77, 0.3f, 0.1f);
    app.frame();
    ASSERT_EQ(p->got.size(), 5u);
    const int fingers[] = {0, 1, 0, 0, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(p->got[i].finger, fingers[i]) << i;
    EXPECT_EQ(p->got[0].position, (Vec2{320, 180}));
    EXPECT_TRUE(p->got[0].pressed);
    EXPECT_FALSE(p->got[2].pressed);
    EXPECT_EQ(p->got[3].position, (Vec2{640, 360}));
    EXPECT_EQ(p->got[4].type, InputType::Drag);
}

namespace {

// Raises a signal at one frame, and counts the frames run after it.
struct Raiser : Node {
    int signal_at = 0, sig = SIGTERM;
    int frames = 0;
    void _process(double) override {
        if (++frames == signal_at) ::raise(sig);
    }
};

// Each case runs in a child process: a signal arms a deadline that ends the whole process.
class QuitGuard : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

// SIGINT and SIGTERM end the main loop at the frame after them, as a closed window does: the
// run returns its code and whatever follows runs (here an exit with 7).
TEST_F(QuitGuard, ASignalEndsTheLoopAtTheNextFrame) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(
            {
                App app(parse_app_args({"--headless"}));
                if (!app.init(AppConfig{})) std::_Exit(3);
                auto* r = app.tree().root()->make_child<Raiser>();
                r->signal_at = 5;
                r->sig = sig;
                const int code = app.run();
                std::fprintf(stderr, "frames %d code %d\n", r->frames, code);
                std::exit(7);
            },
            testing::ExitedWithCode(7), "frames 6 code 0");
    }
}

// A process that never looks again (a teardown stuck in the windowing system, a frame that
// never ends) still ends, with code 0, within the grace; a second signal ends it at once.
TEST_F(QuitGuard, AStuckProcessEndsWithinTheGraceAndASecondSignalAtOnce) {
    struct Case {
        const char* what;
        int signals;
        double at_least, at_most;  // seconds the child lives
    } cases[] = {
        {"one signal", 1, quit_guard::GRACE_SECONDS * 0.9, 10.0},
        {"two signals", 2, 0.0, quit_guard::GRACE_SECONDS * 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EXIT(
            {
                quit_guard::install();
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < c.signals; ++i) ::raise(SIGTERM);
                // The child's own clock: the parent's also holds the child's start-up.
                for (;;) {
                    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    if (s > c.at_most) std::_Exit(9);
                    ::usleep(1000);
                }
            },
            testing::ExitedWithCode(0), "");
        const double lived = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_GE(lived, c.at_least);
    }
}
