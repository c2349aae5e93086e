// Window and display services: logical size, window size and mode, safe area, focus and the
// system's lifecycle notifications.
#pragma once

#include "engine/core/signal.h"
#include "engine/math/vec2.h"

struct SDL_Window;

namespace eng {

class Display {
public:
    static Display& get();

    // The game's drawing size in logical pixels (never below the minimum set at start).
    Vec2 logical_size() const { return logical_; }
    void set_logical_size(Vec2 size);
    void set_min_logical_size(Vec2 size) { min_logical_ = size; }
    Vec2 min_logical_size() const { return min_logical_; }

    // The window's client size in real pixels; the renderer fits the logical picture into it.
    Vec2 window_size() const;
    void set_window_size(Vec2 size);
    // Size of the screen the window is on (the logical size when there is no screen).
    Vec2 screen_size() const;
    bool fullscreen() const;
    void set_fullscreen(bool on);
    // The area of the screen that no system notch or bar covers, in screen pixels.
    Rect2 safe_area() const;

    // Phones report true; this desktop build never does.
    bool is_mobile() const { return false; }
    // No window: the game draws offscreen (screenshots still work).
    bool headless() const { return window_ == nullptr; }
    bool has_focus() const { return focus_; }

    Signal<> focus_in;
    Signal<> focus_out;
    Signal<> back_request;   // the system's "go back" (a phone's back button)
    Signal<> app_paused;     // the system put the application in the background
    Signal<> app_resumed;
    Signal<> window_resized;
    Signal<> quit_request;   // the window was closed

    // Set up by the application.
    void attach_window(SDL_Window* w) { window_ = w; }
    SDL_Window* window() const { return window_; }
    void set_focus(bool f);

private:
    SDL_Window* window_ = nullptr;
    Vec2 logical_{640, 360};
    Vec2 min_logical_{640, 360};
    bool focus_ = true;
};

}  // namespace eng
