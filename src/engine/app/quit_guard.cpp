#include "engine/app/quit_guard.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <thread>

namespace eng::quit_guard {

namespace {

std::atomic<bool> g_installed{false};
std::atomic<int> g_signal{0};
std::atomic<bool> g_armed{false};
std::atomic<int> g_code{0};
sem_t g_wake;  // posted once, when the deadline is armed (sem_post may be called from a handler)

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

void keep_deadline() {
    while (sem_wait(&g_wake) != 0 && errno == EINTR) {
    }
    const long ns = static_cast<long>(GRACE_SECONDS * 1e9);
    timespec left{ns / 1000000000L, ns % 1000000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    _exit(g_code.load());
}

void on_signal(int sig) {
    if (g_signal.exchange(sig) != 0) _exit(0);  // asked twice: no more waiting
    arm(0);
}

}  // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sem_init(&g_wake, 0, 0) != 0) return;
        // The thread takes no signals: they go to the threads that are doing the work.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &old);
        std::thread(keep_deadline).detach();
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        struct sigaction sa = {};
        sa.sa_handler = on_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        g_installed = true;
    });
}

bool signalled() { return g_signal.load() != 0; }

void arm(int code) {
    if (!g_installed.load() || g_armed.exchange(true)) return;
    g_code = code;
    sem_post(&g_wake);
}

}  // namespace eng::quit_guard
