// UTF-8 text counted in code points, never bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

// Decodes to code points; a malformed byte becomes U+FFFD.
std::u32string decode(std::string_view s);
std::string encode(std::u32string_view s);
std::string encode(char32_t c);
// Length in code points.
size_t length(std::string_view s);
// Code-point slice [from, from + count); out-of-range parts are clipped.
std::string slice(std::string_view s, size_t from, size_t count = std::string::npos);
// Index (in code points) of the first occurrence of `what` at or after `from`, or -1.
long find(std::string_view s, std::string_view what, size_t from = 0);
// Lower and upper case for ASCII and the Latin-1 letters (á é í ó ú ü ñ and capitals, and more).
char32_t lower(char32_t c);
char32_t upper(char32_t c);
std::string lower(std::string_view s);
std::string upper(std::string_view s);
bool starts_with(std::string_view s, std::string_view prefix);
// Splits on a byte separator, keeping empty pieces.
std::vector<std::string> split(std::string_view s, char sep);
std::string trim(std::string_view s);

}  // namespace eng::utf8
