#include "engine/app/window_watch.h"

#include <SDL.h>

#include "engine/app/quit_guard.h"

#ifdef EVA_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#endif

namespace eng::window_watch {

#ifdef EVA_X11

namespace {

Display* g_display = nullptr;
std::atomic<XID> g_window{0};
std::atomic<bool> g_lost{false};
bool g_started = false;
XErrorHandler g_previous = nullptr;

// The listener: its own connection to the same server, and a pipe that wakes it to stop.
Display* g_listen_display = nullptr;
int g_stop_pipe[2] = {-1, -1};
std::thread g_listener;

void lose() {
    if (!g_lost.exchange(true)) quit_guard::arm(0);
}

// Runs inside Xlib (on either connection): it may only look at the error and set flags, never
// call Xlib.
int on_x_error(Display* display, XErrorEvent* e) {
    const XID w = g_window.load();
    if (w != 0 && e->resourceid == w) {
        lose();
        return 0;
    }
    // Once the window is gone, everything SDL still does with it (drawing, destroying it at
    // exit) fails too, and none of that is worth dying for; the listener's connection only
    // ever speaks of our window.
    if (g_lost.load() || display == g_listen_display) return 0;
    return g_previous ? g_previous(display, e) : 0;
}

void listen(Display* d, XID w, int stop_fd) {
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {stop_fd, POLLIN, 0}};
    for (;;) {
        while (XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == DestroyNotify && ev.xdestroywindow.window == w) lose();
        }
        if (g_lost.load()) return;
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return;
        if (fds[0].revents & (POLLERR | POLLHUP)) return;
    }
}

void start_listener(Display* sdl_display, XID w) {
    Display* d = XOpenDisplay(DisplayString(sdl_display));
    if (!d) return;  // the errors on SDL's own connection still tell
    if (pipe(g_stop_pipe) != 0) {
        XCloseDisplay(d);
        return;
    }
    g_listen_display = d;
    XSelectInput(d, w, StructureNotifyMask);
    XSync(d, False);  // a window already gone shows here as an error about it
    g_listener = std::thread(listen, d, w, g_stop_pipe[0]);
}

void stop_listener() {
    if (g_listener.joinable()) {
        const char c = 0;
        (void)!write(g_stop_pipe[1], &c, 1);
        g_listener.join();
    }
    if (g_listen_display) XCloseDisplay(g_listen_display);
    g_listen_display = nullptr;
    for (int& fd : g_stop_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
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
    start_listener(g_display, info.info.x11.window);
}

void stop() {
    if (!g_started) return;
    stop_listener();
    // Errors still on their way (the window's own destruction, when it was already gone) are
    // taken here, while the watch still handles them.
    if (g_display) XSync(g_display, False);
    XSetErrorHandler(g_previous);
    g_display = nullptr;
    g_previous = nullptr;
    g_window = 0;
    g_started = false;
}

bool window_lost() { return g_lost.load(); }

#else

void start(SDL_Window*) {}
void stop() {}
bool window_lost() { return false; }

#endif

}  // namespace eng::window_watch
