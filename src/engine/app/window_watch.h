// Another X11 client can destroy the game's window from under it (a window manager gone wrong,
// a script). Xlib's default answer to the errors that follow is to print them and exit(1). The
// watch takes those errors instead and reports the window as lost, so that the application
// ends as it does when the window is closed. It also listens, on a connection and a thread of
// its own, for the window's destruction itself, so the loss is known at once even while the
// game is busy in a long frame; the moment the window is known lost, the quit guard's deadline
// is armed (exit code 0), since what SDL does with a lost window at exit can wait for ever. On
// other video drivers it does nothing.
#pragma once

struct SDL_Window;

namespace eng::window_watch {

// Starts watching `window` (once its renderer exists: starting one can recreate the window).
// stop() takes the errors still pending and restores Xlib's previous error handler; it comes
// after the window is destroyed and before SDL closes its display.
void start(SDL_Window* window);
void stop();
// True once the watched window is known to be gone (its destruction, or an error about it).
bool window_lost();

}  // namespace eng::window_watch
