/*
 * Formats printf-style messages into strings and writes them as lines on stdout or stderr. The
 * variadic functions open a va_list and leave the formatting to vstrf(). Warnings and errors share
 * one counter and one quiet switch; the switch stops the printing while the count goes on.
 */
#include "engine/util/log.h"

#include <cstdio>
#include <vector>

namespace eng {

namespace {
bool g_quiet = false;
int g_warnings = 0;
}  // namespace

std::string vstrf(const char* fmt, va_list ap) {
    // Measuring uses up a va_list, so it works on a copy and the original remains for the real
    // write.
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n), '\0');
    // The extra byte is the terminator, which std::string already has room for.
    std::vsnprintf(s.data(), s.size() + 1, fmt, ap);
    return s;
}

std::string strf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vstrf(fmt, ap);
    va_end(ap);
    return s;
}

void out(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void outf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    out(vstrf(fmt, ap));
    va_end(ap);
}

void warn(const std::string& msg) {
    ++g_warnings;
    if (g_quiet) return;
    std::fprintf(stderr, "WARNING: %s\n", msg.c_str());
}

void warnf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    warn(vstrf(fmt, ap));
    va_end(ap);
}

void errorf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vstrf(fmt, ap);
    va_end(ap);
    ++g_warnings;
    if (!g_quiet) std::fprintf(stderr, "ERROR: %s\n", s.c_str());
}

void set_warnings_quiet(bool quiet) { g_quiet = quiet; }
int warning_count() { return g_warnings; }

}  // namespace eng
