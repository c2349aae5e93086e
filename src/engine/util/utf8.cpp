/*
 * Turns UTF-8 into code points and back, and does slicing, searching and case changes on the
 * decoded form. Runs of ASCII are taken in blocks and everything else goes through next(), which
 * checks one sequence at a time. A byte that fails the check counts as one U+FFFD, so damaged text
 * still has a length and positions. split(), trim() and starts_with() work on the raw bytes
 * instead.
 */
#include "engine/util/utf8.h"

#include <cstring>

namespace eng::utf8 {

namespace {

// The bytes from i on that are plain ASCII, eight at a time (level rows are nearly all ASCII).
size_t ascii_run(std::string_view s, size_t i) {
    const size_t start = i, n = s.size();
    while (i + 8 <= n) {
        uint64_t w;
        // memcpy reads eight bytes at any alignment. The mask holds the top bit of each of them,
        // so a single non-ASCII byte ends the fast loop and the byte loop after it finds the exact
        // place.
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull) break;
        i += 8;
    }
    while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i - start;
}

// The code point starting at s[i] and the bytes it takes; a malformed byte is U+FFFD taking one.
char32_t next(std::string_view s, size_t i, size_t& len) {
    const size_t n = s.size();
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    if (c < 0x80) { len = 1; return c; }
    else if ((c >> 5) == 0x6) { cp = c & 0x1f; len = 2; }
    else if ((c >> 4) == 0xe) { cp = c & 0x0f; len = 3; }
    else if ((c >> 3) == 0x1e) { cp = c & 0x07; len = 4; }
    else { len = 1; return 0xFFFD; }
    // A sequence cut short by the end of the text costs just its first byte; the caller then
    // resumes at the following one.
    if (i + len > n) { len = 1; return 0xFFFD; }
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 0x2) { len = 1; return 0xFFFD; }
        // Each continuation byte adds six bits: for é, C3 leaves 3 and A9 adds 0x29, giving 0xE9.
        cp = (cp << 6) | (cc & 0x3f);
    }
    // Refuses longer spellings of a shorter code point, surrogates and values past the Unicode
    // limit. C0 80, a two-byte zero, comes out as two U+FFFD.
    bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { len = 1; return 0xFFFD; }
    return cp;
}

}  // namespace

std::u32string decode(std::string_view s) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is room enough.
    out.reserve(s.size());
    for (size_t i = 0, len = 0; i < s.size(); i += len) {
        // A run of zero means that s[i] is not ASCII. Both branches set `len` to at least 1, which
        // keeps the loop moving.
        if (const size_t a = ascii_run(s, i)) {
            const size_t at = out.size();
            out.resize(at + a);
            for (size_t k = 0; k < a; ++k) out[at + k] = static_cast<unsigned char>(s[i + k]);
            len = a;
        } else {
            out.push_back(next(s, i, len));
        }
    }
    return out;
}

std::string encode(char32_t c) {
    std::string o;
    if (c < 0x80) o += static_cast<char>(c);
    else if (c < 0x800) {
        o += static_cast<char>(0xC0 | (c >> 6));
        o += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        o += static_cast<char>(0xE0 | (c >> 12));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        o += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        o += static_cast<char>(0xF0 | (c >> 18));
        o += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        o += static_cast<char>(0x80 | (c & 0x3f));
    }
    return o;
}

std::string encode(std::u32string_view s) {
    std::string o;
    o.reserve(s.size());
    for (char32_t c : s) o += encode(c);
    return o;
}

size_t length(std::string_view s) {
    // Counted in place: level files measure every row of every room with this.
    size_t count = 0;
    // Steps exactly as decode() does, so the count equals the size of the decoded text.
    for (size_t i = 0, len = 0; i < s.size(); i += len)
        if (const size_t a = ascii_run(s, i)) {
            len = a;
            count += a;
        } else {
            next(s, i, len);
            ++count;
        }
    return count;
}

std::string slice(std::string_view s, size_t from, size_t count) {
    // The piece is encoded anew, so a malformed byte inside it comes back as the three bytes of
    // U+FFFD.
    std::u32string d = decode(s);
    if (from >= d.size()) return {};
    return encode(std::u32string_view(d).substr(from, count));
}

long find(std::string_view s, std::string_view what, size_t from) {
    std::u32string d = decode(s), w = decode(what);
    // A start equal to the length is allowed: an empty `what` is found there.
    if (from > d.size()) return -1;
    size_t k = d.find(w, from);
    return k == std::u32string::npos ? -1 : static_cast<long>(k);
}

char32_t lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals and has no lower case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;  // Latin-1 capitals
    return c;
}

char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Leaves out the division sign at 0xF7 and ÿ at 0xFF, whose capital lies outside Latin-1.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    return c;
}

std::string lower(std::string_view s) {
    std::u32string d = decode(s);
    for (char32_t& c : d) c = lower(c);
    return encode(d);
}

std::string upper(std::string_view s) {
    std::u32string d = decode(s);
    for (char32_t& c : d) c = upper(c);
    return encode(d);
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t i = 0;
    while (true) {
        size_t j = s.find(sep, i);
        // The rest after the last separator is always added: "a,,b" gives three pieces, "a," ends
        // in an empty one, and an empty text gives one empty piece.
        if (j == std::string_view::npos) {
            out.emplace_back(s.substr(i));
            break;
        }
        out.emplace_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (a < b && ws(s[a])) ++a;
    while (b > a && ws(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

}  // namespace eng::utf8
