// The application: SDL start-up, the window (or none), the renderer, the audio device and the
// main loop that turns SDL events into input events and display notifications, runs the scene
// tree frame by frame and draws it.
//
// Engine arguments are "--headless" and "--fixed-fps N" (or "--fixed-fps=N"); every other
// argument belongs to the program. Under either engine argument the clock is virtual: each
// frame lasts exactly 1/N s (60 when headless), there is no sleeping and one physics step runs
// per frame at 60 fps, so runs are deterministic and as fast as the machine allows.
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
    std::vector<std::string> program;   // the program's own arguments, in order
    std::vector<std::string> errors;    // malformed engine arguments
};

// Splits argv (without argv[0]) into engine and program arguments.
AppArgs parse_app_args(const std::vector<std::string>& argv);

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

    // Called once per frame after the per-frame updates and before drawing (audio pumping,
    // services that follow the frame).
    void add_frame_hook(std::function<void()> fn) { hooks_.push_back(std::move(fn)); }

private:
    void poll_events();
    // SDL's finger ids can be any number; the game sees small indices, the lowest free first.
    int finger_index(int64_t sdl_id, bool up);
    void draw();
    double real_delta();

    AppArgs args_;
    AppConfig cfg_;
    std::unique_ptr<SceneTree> tree_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<CanvasDrawer> drawer_;
    std::vector<std::function<void()>> hooks_;
    SDL_Window* window_ = nullptr;
    bool sdl_ = false;
    uint64_t last_counter_ = 0;
    std::vector<int64_t> fingers_;  // SDL finger id per index, -1 when free
};

}  // namespace eng
