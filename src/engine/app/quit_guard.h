// Ending the process when it is asked to from outside. SIGINT and SIGTERM ask the main loop to
// end, as a closed window does, and so does a window destroyed by another client. Either way
// the process is then given a short grace to end by itself, and is ended when the grace runs
// out: a teardown stuck in the windowing system (or a frame that never finishes) cannot keep it
// alive. Nothing is lost by cutting it short: every file the game writes is written whole
// beside its target and renamed over it. A second signal ends the process at once.
#pragma once

namespace eng::quit_guard {

inline constexpr double GRACE_SECONDS = 0.5;

// Takes SIGINT and SIGTERM (instead of SDL, which must then be told not to) and starts the
// thread that keeps the deadline. Once per process; later calls do nothing.
void install();
// True once SIGINT or SIGTERM has come.
bool signalled();
// The process ends with `code` GRACE_SECONDS from now, unless it has ended by then. Only the
// first call counts. Safe from any thread and from a signal handler; without install() it
// does nothing.
void arm(int code);

}  // namespace eng::quit_guard
