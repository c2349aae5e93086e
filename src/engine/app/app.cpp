#include "engine/app/app.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/app/quit_guard.h"
#include "engine/app/window_watch.h"
#include "engine/core/canvas_drawer.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/render/renderer.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"

namespace eng {

namespace {

App* g_app = nullptr;

constexpr int DEFAULT_FPS = 60;
constexpr int MAX_FPS = 1000;
constexpr double MAX_REAL_DELTA = 0.25;  // a longer stall is not caught up
constexpr int DEFAULT_REFRESH_HZ = 60;   // when the display does not tell its rate

bool parse_fps(const std::string& s, int* out) {
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    int v = std::atoi(s.c_str());
    if (v < 1 || v > MAX_FPS) return false;
    *out = v;
    return true;
}

// The video drivers that draw into memory only and put nothing on a screen.
bool draws_offscreen(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

}  // namespace

bool shows_windows(const char* driver, const char* asked) {
    if (!driver) return false;
    if (!draws_offscreen(driver)) return true;
    // Asked for by name (SDL_VIDEODRIVER, which may list several): the person wants it so.
    if (!asked) return false;
    for (const std::string& d : utf8::split(asked, ','))
        if (utf8::trim(d) == driver) return true;
    return false;
}

AppArgs parse_app_args(const std::vector<std::string>& argv) {
    AppArgs a;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& s = argv[i];
        if (s == "--headless") {
            a.headless = true;
        } else if (s == "--draw-every-frame") {
            a.draw_every_frame = true;
        } else if (s == "--fixed-fps" || s.rfind("--fixed-fps=", 0) == 0) {
            std::string v;
            if (s == "--fixed-fps") {
                // The value is the next argument, unless that is another flag.
                if (i + 1 < argv.size() && argv[i + 1].rfind("--", 0) != 0) v = argv[++i];
            } else {
                v = s.substr(12);
            }
            if (!parse_fps(v, &a.fixed_fps)) a.errors.push_back("--fixed-fps expects a number from 1 to 1000, got '" + v + "'");
        } else {
            a.program.push_back(s);
        }
    }
    return a;
}

uint64_t next_frame_due(uint64_t due, uint64_t now, uint64_t period) {
    return due != 0 && now < due + period ? due + period : now + period;
}

App* App::get() { return g_app; }

App::App(AppArgs args) : args_(std::move(args)), tree_(std::make_unique<SceneTree>()) {
    g_app = this;
    Input::get().set_tree(tree_.get());
}

App::~App() {
    // The tree goes first: its nodes may still hold textures made on the renderer.
    tree_.reset();
    if (window_watch::window_lost()) {
        // A window destroyed from outside: whatever the renderer, its driver and SDL still do
        // with it (destroying it above all) speaks to a server that no longer knows it, and
        // can wait for ever or fail inside the driver. The game's own teardown is done, and
        // every file it writes is written whole beside its target and renamed, so the process
        // ends here, as a closed window ends it (0). The system closes the connection.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    drawer_.reset();
    renderer_.reset();
    Display::get().attach_window(nullptr);
    if (window_) SDL_DestroyWindow(window_);
    // Before SDL puts Xlib's own handler back: the replies to the last requests about the
    // window must still reach the watch.
    window_watch::stop();
    if (sdl_) SDL_Quit();
    Input::get().set_tree(nullptr);
    if (g_app == this) g_app = nullptr;
}

double App::frame_seconds() const {
    return 1.0 / (args_.fixed_fps > 0 ? args_.fixed_fps : DEFAULT_FPS);
}

bool App::init(const AppConfig& cfg) {
    cfg_ = cfg;
    for (const auto& e : args_.errors) warn(e);
    Display& d = Display::get();
    d.set_min_logical_size(cfg.logical_size);
    d.set_logical_size(cfg.logical_size);

    // SIGINT and SIGTERM are ours (SDL's handlers only queue a quit event, which a stuck frame
    // or teardown never reads): they end the loop, and the process within a grace.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    quit_guard::install();
    Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (args_.headless) {
        // No window and no sound card: the picture is drawn offscreen, sound is mixed (or not)
        // on the virtual clock by whoever owns the mixer.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    } else {
        flags |= SDL_INIT_GAMECONTROLLER;
    }
    if (SDL_Init(flags) != 0) {
        errorf("SDL_Init: %s", SDL_GetError());
        return false;
    }
    sdl_ = true;
    if (!args_.headless && !shows_windows(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        // With no display to reach, SDL falls back on its own to a driver that shows nothing:
        // the game would run on unseen, and nobody could play or close it.
        errorf("no display to open a window on (SDL offered the '%s' video driver, which shows "
               "nothing); check DISPLAY or WAYLAND_DISPLAY, or run with --headless",
               SDL_GetCurrentVideoDriver());
        return false;
    }
    if (!args_.headless) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        int w = static_cast<int>(cfg.logical_size.x), h = static_cast<int>(cfg.logical_size.y);
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(0, &m) == 0) {
            int k = std::max(1, std::min((m.w * 9 / 10) / w, (m.h * 9 / 10) / h));
            w *= k;
            h *= k;
        }
        window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) {
            errorf("SDL_CreateWindow: %s", SDL_GetError());
            return false;
        }
        d.attach_window(window_);
    }
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->init(window_, d.logical_size())) {
        errorf("the renderer could not start");
        return false;
    }
    // Only now: starting a renderer may make SDL recreate the window under a new X id.
    window_watch::start(window_);
    drawer_ = std::make_unique<CanvasDrawer>();
    // One step per frame on the virtual clock at the physics rate; other rates use the
    // accumulator on virtual time, which is just as deterministic.
    tree_->set_one_step_per_frame(virtual_clock() && frame_seconds() == 1.0 / SceneTree::PHYSICS_HZ);
    read_refresh_rate();
    last_counter_ = SDL_GetPerformanceCounter();
    return true;
}

void App::read_refresh_rate() {
    SDL_DisplayMode m;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    refresh_hz_ = display >= 0 && SDL_GetCurrentDisplayMode(display, &m) == 0 && m.refresh_rate > 0 ? m.refresh_rate
                                                                                                   : DEFAULT_REFRESH_HZ;
}

double App::real_delta() {
    if (virtual_clock()) return frame_seconds();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t now = SDL_GetPerformanceCounter();
    // Frames keep to the display's rate, vsync or not: one that comes early sleeps out the
    // rest of its period (whole milliseconds, so it wakes a little early rather than late).
    if (pace_next_ > now) {
        SDL_Delay(static_cast<Uint32>(static_cast<double>(pace_next_ - now) / freq * 1000.0));
        now = SDL_GetPerformanceCounter();
    }
    pace_next_ = next_frame_due(pace_next_, now, static_cast<uint64_t>(freq / refresh_hz_));
    const double dt = static_cast<double>(now - last_counter_) / freq;
    last_counter_ = now;
    return std::clamp(dt, 0.0, MAX_REAL_DELTA);
}

namespace {

// Logical pixels per window pixel, and window pixels to logical pixels, through the same
// letterbox the renderer shows the picture in.
Vec2 to_logical_scale() {
    Display& d = Display::get();
    Rect2 r = Renderer::present_rect(d.window_size(), d.logical_size());
    if (!r.has_area()) return {1, 1};
    return {d.logical_size().x / r.size.x, d.logical_size().y / r.size.y};
}

Vec2 to_logical(float wx, float wy) {
    Display& d = Display::get();
    Rect2 r = Renderer::present_rect(d.window_size(), d.logical_size());
    Vec2 k = to_logical_scale();
    return {(wx - r.pos.x) * k.x, (wy - r.pos.y) * k.y};
}

}  // namespace

int App::finger_index(int64_t sdl_id, bool up) {
    auto it = std::find(fingers_.begin(), fingers_.end(), sdl_id);
    int index;
    // A finger seen for the first time takes a slot, whatever its event (it may have gone down
    // before the window had the focus).
    if (it != fingers_.end()) {
        index = static_cast<int>(it - fingers_.begin());
    } else {
        auto free_slot = std::find(fingers_.begin(), fingers_.end(), -1);
        if (free_slot == fingers_.end()) {
            fingers_.push_back(sdl_id);
            index = static_cast<int>(fingers_.size()) - 1;
        } else {
            *free_slot = sdl_id;
            index = static_cast<int>(free_slot - fingers_.begin());
        }
    }
    if (up) fingers_[index] = -1;
    return index;
}

void App::poll_events() {
    Display& d = Display::get();
    Input& in = Input::get();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        bool deliver = true;
        switch (e.type) {
        case SDL_QUIT:
            d.quit_request.emit();
            tree_->quit(0);
            deliver = false;
            break;
        case SDL_WINDOWEVENT:
            deliver = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) d.set_focus(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) d.set_focus(false);
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) d.window_resized.emit();
            else if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) read_refresh_rate();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            d.app_paused.emit();
            deliver = false;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            d.app_resumed.emit();
            deliver = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = InputType::Key;
            ev.pressed = e.type == SDL_KEYDOWN;
            ev.echo = e.key.repeat != 0;
            ev.code = e.key.keysym.scancode;
            if (ev.pressed && !ev.echo && ev.code == SDL_SCANCODE_AC_BACK) d.back_request.emit();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            SDL_GameControllerOpen(e.cdevice.which);
            deliver = false;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ev.type = InputType::PadButton;
            ev.pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            ev.code = e.cbutton.button;
            break;
        case SDL_CONTROLLERAXISMOTION:
            ev.type = InputType::PadAxis;
            ev.code = e.caxis.axis;
            ev.value = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            Vec2 win = d.window_size();
            ev.type = e.type == SDL_FINGERMOTION ? InputType::Drag : InputType::Touch;
            ev.pressed = e.type != SDL_FINGERUP;
            ev.finger = finger_index(e.tfinger.fingerId, e.type == SDL_FINGERUP);
            ev.position = to_logical(e.tfinger.x * win.x, e.tfinger.y * win.y);
            Vec2 k = to_logical_scale();
            ev.relative = {e.tfinger.dx * win.x * k.x, e.tfinger.dy * win.y * k.y};
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.type = InputType::MouseButton;
            ev.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            ev.code = e.button.button;
            ev.position = to_logical(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            ev.emulated = e.button.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEMOTION: {
            ev.type = InputType::MouseMotion;
            ev.position = to_logical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Vec2 k = to_logical_scale();
            ev.relative = {e.motion.xrel * k.x, e.motion.yrel * k.y};
            ev.emulated = e.motion.which == SDL_TOUCH_MOUSEID;
            break;
        }
        case SDL_MOUSEWHEEL: {
            ev.type = InputType::MouseWheel;
            const float notches = e.wheel.preciseY;
            ev.value = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            ev.position = to_logical(static_cast<float>(mx), static_cast<float>(my));
            ev.emulated = e.wheel.which == SDL_TOUCH_MOUSEID;
            deliver = ev.value != 0.0f;
            break;
        }
        default:
            deliver = false;
        }
        if (!deliver) continue;
        in.feed(ev);
        tree_->dispatch_input(ev);
    }
}

void App::draw() {
    if (!renderer_) return;
    Display& d = Display::get();
    if (renderer_->logical_size() != d.logical_size()) renderer_->set_logical_size(d.logical_size());
    renderer_->begin_frame(cfg_.clear_color);
    drawer_->draw(*tree_, renderer_->canvas(), d.logical_size(), renderer_->light_pass_callback());
    renderer_->end_frame();
}

void App::frame() {
    // The frame starts before its events, so a press polled now is "just pressed" in this
    // frame's update (and in its first physics step).
    tree_->begin_frame();
    poll_events();
    // A window destroyed from outside, or SIGINT or SIGTERM, ends the game as a closed window
    // does.
    if ((window_watch::window_lost() || quit_guard::signalled()) && !tree_->quit_requested()) {
        Display::get().quit_request.emit();
        tree_->quit(0);
    }
    const double dt = real_delta();
    const int steps = tree_->physics_steps_for(dt, 8);
    for (int i = 0; i < steps; ++i) tree_->physics_step();
    tree_->process_frame(dt);
    for (auto& h : hooks_) h();
    if (draw_requested_ || draws_every_frame()) {
        draw();
        drawn_frame_ = tree_->frame_count();
        ++frames_drawn_;
    }
    draw_requested_ = false;
    tree_->end_frame();
}

int App::run() {
    while (!tree_->quit_requested()) frame();
    return tree_->exit_code();
}

Image App::capture() const { return renderer_ ? renderer_->capture() : Image{}; }

}  // namespace eng
