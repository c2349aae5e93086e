/*
 * Answers window and screen questions through SDL for one shared Display; while no window is
 * attached, sizes fall back to the logical size and mode changes do nothing.
 */
#include "engine/platform/display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

Display& Display::get() {
    static Display d;
    return d;
}

void Display::set_logical_size(Vec2 size) {
    // Raising the minimum later leaves logical_ as it is until the next call here.
    logical_ = {std::max(std::round(size.x), min_logical_.x), std::max(std::round(size.y), min_logical_.y)};
}

Vec2 Display::window_size() const {
    if (!window_) return logical_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Display::set_window_size(Vec2 size) {
    if (!window_ || fullscreen()) return;
    SDL_SetWindowSize(window_, static_cast<int>(size.x), static_cast<int>(size.y));
}

Vec2 Display::screen_size() const {
    if (!window_) return logical_;
    SDL_DisplayMode m;
    int idx = SDL_GetWindowDisplayIndex(window_);
    // SDL reports failure with a negative index, which must not reach the mode query.
    if (idx < 0 || SDL_GetDesktopDisplayMode(idx, &m) != 0) return logical_;
    return {static_cast<float>(m.w), static_cast<float>(m.h)};
}

bool Display::fullscreen() const {
    // SDL's desktop flag contains the plain fullscreen bit, so either mode answers true.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Display::set_fullscreen(bool on) {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Rect2 Display::safe_area() const {
    // Desktop screens have no notch or system bar over the game: the whole screen is safe.
    Vec2 s = screen_size();
    return {0, 0, s.x, s.y};
}

void Display::set_focus(bool f) {
    if (f == focus_) return;
    // Stored before the signals go out, so a listener asking has_focus gets the new state.
    focus_ = f;
    if (f) focus_in.emit();
    else focus_out.emit();
}

}  // namespace eng
