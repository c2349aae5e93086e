#include "engine/app/window_watch.h"

#include <SDL.h>

#ifdef EVA_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace eng::window_watch {

#ifdef EVA_X11

namespace {

Display* g_display = nullptr;
XID g_window = 0;
bool g_lost = false;
bool g_started = false;
XErrorHandler g_previous = nullptr;

// Runs inside Xlib: it may only look at the error and set flags, never call Xlib.
int on_x_error(Display* display, XErrorEvent* e) {
    // Errors about our window mean it is gone; once it is, everything SDL still does with it
    // (drawing, destroying it at exit) fails too, and none of that is worth dying for.
    if (g_lost || (g_window != 0 && e->resourceid == g_window)) {
        g_lost = true;
        return 0;
    }
    return g_previous ? g_previous(display, e) : 0;
}

}  // namespace

void start(SDL_Window* window) {
    if (!window || g_started) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_display = info.info.x11.display;
    g_window = info.info.x11.window;
    g_lost = false;
    g_previous = XSetErrorHandler(on_x_error);
    g_started = true;
}

void stop() {
    if (!g_started) return;
    // Errors still on their way (the window's own destruction, when it was already gone) are
    // taken here, while the watch still handles them.
    if (g_display) XSync(g_display, False);
    XSetErrorHandler(g_previous);
    g_display = nullptr;
    g_previous = nullptr;
    g_window = 0;
    g_started = false;
}

bool window_lost() { return g_lost; }

#else

void start(SDL_Window*) {}
void stop() {}
bool window_lost() { return false; }

#endif

}  // namespace eng::window_watch
