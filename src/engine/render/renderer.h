// The game's renderer: owns the SDL renderer, the logical-size frame target it draws into, and
// the light map. Every frame is drawn on the CPU into a surface of our own, by SDL's software
// renderer and the canvas's direct drawing (the same pixels with or without a window, and far
// cheaper than drawing each item through a window's renderer); with a window, the finished
// frame goes to it as one texture, shown scaled by the largest whole factor that fits, centred
// on black bars. Captures read the surface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/light.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

class Renderer {
public:
    // The light map has 1/LIGHT_MAP_DIVISOR of the frame's width and height: lights are soft
    // shapes, and the multiply pass costs less at this size.
    static constexpr int LIGHT_MAP_DIVISOR = 2;

    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Software rendering offscreen, made the renderer textures are created on; with a window,
    // also a renderer of the window (accelerated when there is one, else software) that shows
    // each finished frame. False (with a warning) when no renderer can start.
    bool init(SDL_Window* window_or_null, Vec2 logical_size);
    void shutdown();
    bool ok() const { return r_ != nullptr; }
    bool headless() const { return window_ == nullptr; }
    bool software() const { return software_; }
    // For drawing around the canvas: the frame is handed over as it stands, its waiting clear
    // laid first (see Canvas::begin_direct_frame).
    SDL_Renderer* sdl() const {
        canvas_.settle_frame();
        return r_;
    }

    // Recreates the frame target (the picture is lost); sizes are whole pixels, at least 1.
    void set_logical_size(Vec2 size);
    Vec2 logical_size() const { return {static_cast<float>(w_), static_cast<float>(h_)}; }

    // A frame: clear the logical target, draw through canvas(), then present.
    void begin_frame(Color clear = BLACK);
    Canvas& canvas() { return canvas_; }
    void end_frame();

    // Multiplies what is drawn so far by the light map: `ambient` plus the additive lights (each
    // its texture, centred, scaled, tinted colour x energy), clamped to 1. Nothing happens when
    // nothing is lit (white ambient and no lights).
    void light_pass(Color ambient, const std::vector<LightInstance>& lights);
    // light_pass as the tree drawer's callback.
    LightPass light_pass_callback();

    // The last drawn logical frame (the one in progress, between begin and end).
    Image capture() const;
    bool save_screenshot(const std::string& path, std::string* err = nullptr) const;

    // Where the logical picture goes in a window: the largest whole factor that fits, centred;
    // in a window smaller than the picture, the whole picture scaled down to fit, its aspect
    // kept, with bars on the sides that are left over.
    static int scale_factor(Vec2 window, Vec2 logical);
    static Rect2 present_rect(Vec2 window, Vec2 logical);

    // The light map is drawn on the CPU; tests set this to have SDL draw it instead, to compare
    // the two.
    bool sdl_light_map = false;
    // The last CPU light map: ARGB texels, rows of the width / LIGHT_MAP_DIVISOR (rounded up).
    const std::vector<uint32_t>& light_map() const { return light_px_; }
    // Whether the last light pass drew its map on the CPU.
    bool light_map_on_cpu() const { return light_map_on_cpu_; }

private:
    // One light as it goes into the light map: its rectangle in light-map texels, the colour and
    // alpha modulation of each pass, and how many passes.
    struct LightDraw {
        float x, y, w, h;
        uint8_t r, g, b, a;
        int passes;
    };
    static LightDraw light_draw(const LightInstance& li);
    // A light with no picture (or one whose renderer is gone), no energy or no size adds nothing.
    static bool draws_nothing(const LightInstance& li);
    bool draw_light_map(Color ambient, const std::vector<LightInstance>& lights);
    // Puts the finished frame in the window.
    void show_frame();
    bool make_targets();
    void free_targets();
    // The picture being drawn: the frame texture, or the offscreen surface itself.
    void select_frame();
    // Drawing goes straight onto the offscreen surface while the logical size fits it: the light
    // multiply, the capture and the window's picture then work on its pixels directly.
    bool direct() const { return offscreen_ && !frame_; }
    void multiply_by_light_map();
    // Lays the offscreen surface out for the logical size: its rows one after another, a
    // pitch of the frame's width (made odd), when the frame fits its pixels; else its largest
    // shape, with the frame in a texture.
    void shape_offscreen();

    SDL_Window* window_ = nullptr;
    SDL_Surface* offscreen_ = nullptr;  // the software renderer's own surface
    uint32_t* offscreen_px_ = nullptr;  // its pixels, kept by us so that its shape can follow the frame
    SDL_Renderer* r_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    SDL_Texture* light_ = nullptr;
    SDL_Renderer* screen_ = nullptr;  // with a window: the window's renderer, which shows frames
    SDL_Texture* shown_ = nullptr;    // the frame as a texture of the window's renderer
    std::vector<uint32_t> light_px_;  // the CPU light map, for the direct multiply
    // What the CPU light map holds: each row is lit_ambient_ outside its span [x0, x1) (the
    // texels the last lights reached). Empty when that is not known (SDL drew the map).
    struct LitSpan {
        int x0 = 0, x1 = 0;
    };
    std::vector<LitSpan> lit_rows_;
    uint32_t lit_ambient_ = 0;
    int w_ = 0, h_ = 0;
    bool software_ = false;
    bool light_map_on_cpu_ = false;
    Canvas canvas_;
};

}  // namespace eng
