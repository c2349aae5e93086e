// Diagnostics: tagged lines on stdout (read by tests), warnings and errors on stderr.
#pragma once

#include <cstdarg>
#include <string>

namespace eng {

// printf-style formatting into a std::string.
std::string strf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrf(const char* fmt, va_list ap);

// One whole line on stdout, flushed at once so a killed process still leaves it.
void out(const std::string& line);
void outf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Engine warnings and errors go to stderr with a prefix.
void warn(const std::string& msg);
void warnf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Tests can silence stderr chatter for expected failures.
void set_warnings_quiet(bool quiet);
int warning_count();

}  // namespace eng
