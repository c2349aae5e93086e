// Another X11 client can destroy the game's window from under it (a window manager gone wrong,
// a script). Xlib's default answer to the errors that follow is to print them and exit(1). The
// watch takes those errors instead and reports the window as lost, so that the application
// ends as it does when the window is closed. On other video drivers it does nothing.
#pragma once

struct SDL_Window;

namespace eng::window_watch {

// Starts watching `window` (once its renderer exists: starting one can recreate the window).
// stop() takes the errors still pending and restores Xlib's previous error handler; it comes
// after the window is destroyed and before SDL closes its display.
void start(SDL_Window* window);
void stop();
// True once an error about the watched window has been seen: the window is gone.
bool window_lost();

}  // namespace eng::window_watch
