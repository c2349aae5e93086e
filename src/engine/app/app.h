// The application: SDL start-up, the window (or none), the renderer, the audio device and the
// main loop that turns SDL events into input events and display notifications, runs the scene
// tree frame by frame and draws it.
//
// Engine arguments are "--headless", "--fixed-fps N" (or "--fixed-fps=N") and
// "--draw-every-frame"; every other argument belongs to the program. Under either of the first
// two the clock is virtual: each frame lasts exactly 1/N s (60 when headless), there is no
// sleeping and one physics step runs per frame at 60 fps, so runs are deterministic and as fast
// as the machine allows. On the real clock a window keeps to the display's refresh rate (60
// when it does not tell), sleeping out the rest of each period: vsync or not, it never spins.
//
// Headless, a frame is drawn only when something will read its picture: whoever reads it (a
// photo, a capture, a golden) asks for the drawing with request_draw() during that frame, before
// its drawing. Drawing changes no game state, so the run is the same either way;
// "--draw-every-frame" draws them all, which keeps the drawing code exercised in tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/math/color.h"
#include "engine/render/image.h"

struct SDL_Window;

namespace eng {

class Renderer;
class CanvasDrawer;

struct AppArgs {
    bool headless = false;
    int fixed_fps = 0;                  // 0: real time
    bool draw_every_frame = false;      // headless: draw frames nobody reads too
    std::vector<std::string> program;   // the program's own arguments, in order
    std::vector<std::string> errors;    // malformed engine arguments
};

// Splits argv (without argv[0]) into engine and program arguments.
AppArgs parse_app_args(const std::vector<std::string>& argv);

// When the frame after one starting at `now` is due, on a clock of `period` ticks a frame: one
// period after the one that was due (`due`, 0 for none yet), so that frames keep the display's
// rhythm; after a stall of a whole period or more, one period from now.
uint64_t next_frame_due(uint64_t due, uint64_t now, uint64_t period);

// Whether the video driver SDL started (`driver`) puts windows on a screen, or, drawing into
// memory only, was asked for by name in `asked` (SDL_VIDEODRIVER: one name or a list).
bool shows_windows(const char* driver, const char* asked);

struct AppConfig {
    std::string title = "Evaristeo";
    Vec2 logical_size{640, 360};
    Color clear_color = BLACK;
};

class App {
public:
    static App* get();  // the running application, or null

    explicit App(AppArgs args);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // SDL, window (none when headless), renderer, audio. False when the renderer cannot start.
    bool init(const AppConfig& cfg);

    const AppArgs& args() const { return args_; }
    bool headless() const { return args_.headless; }
    bool virtual_clock() const { return args_.headless || args_.fixed_fps > 0; }
    double frame_seconds() const;  // the virtual clock's frame length

    SceneTree& tree() { return *tree_; }
    Renderer* renderer() { return renderer_.get(); }

    // Runs frames until the tree asks to quit (or the window closes); returns the exit code.
    int run();
    // One whole frame: events, physics steps, per-frame updates, drawing, end of frame.
    void frame();

    // The last drawn frame at logical size.
    Image capture() const;

    // Asks for the drawing of the frame being run (headless runs draw only the frames asked
    // for; a window shows every frame anyway). Call it before the frame's drawing: from input,
    // a physics step or a per-frame update.
    void request_draw() { draw_requested_ = true; }
    // Frames per second a window keeps to: the display's refresh rate, 60 when it does not say.
    int refresh_rate() const { return refresh_hz_; }
    // Whether every frame is drawn: with a window, or headless under "--draw-every-frame".
    bool draws_every_frame() const { return !args_.headless || args_.draw_every_frame; }
    // The tree's frame count at the last drawing (0 before the first).
    uint64_t drawn_frame() const { return drawn_frame_; }
    // Frames drawn so far.
    uint64_t frames_drawn() const { return frames_drawn_; }

    // Called once per frame after the per-frame updates and before drawing (audio pumping,
    // services that follow the frame).
    void add_frame_hook(std::function<void()> fn) { hooks_.push_back(std::move(fn)); }

private:
    void poll_events();
    // SDL's finger ids can be any number; the game sees small indices, the lowest free first.
    int finger_index(int64_t sdl_id, bool up);
    void draw();
    // The real duration of the frame now starting, after sleeping out what is left of the
    // display's refresh period since the last one.
    double real_delta();
    void read_refresh_rate();

    AppArgs args_;
    AppConfig cfg_;
    std::unique_ptr<SceneTree> tree_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<CanvasDrawer> drawer_;
    std::vector<std::function<void()>> hooks_;
    SDL_Window* window_ = nullptr;
    bool sdl_ = false;
    uint64_t last_counter_ = 0;
    uint64_t pace_next_ = 0;  // performance counter at which the next frame is due
    int refresh_hz_ = 60;
    bool draw_requested_ = false;
    uint64_t drawn_frame_ = 0;
    uint64_t frames_drawn_ = 0;
    std::vector<int64_t> fingers_;  // SDL finger id per index, -1 when free
};

}  // namespace eng
