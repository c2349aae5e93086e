/*
 * Wraps the JSON library so that bad text, missing files and members of the wrong type end in a
 * fallback or default supplied by the caller. A text is scanned for bracket depth before the
 * parser sees it. parse_data() adds a second attempt on a copy whose oversized numbers became
 * null, and load_file() puts the file read and its warnings in front of that. The typed reads by
 * key go through at(), which answers an absent member with a shared null, so a missing key and a
 * wrong type reach the default by the same path.
 */
#include "engine/util/json.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"

namespace eng::jsonu {

namespace {

// Where a byte offset falls, as a person counts it: line and column from 1.
std::string position_of(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return strf("línea %zu, columna %zu", line, column);
}

// Whether a JSON number token is too large for a double: from_chars says "out of range" for
// both ends, and only the large end is damage (a tiny number reads as zero).
bool overflows(std::string_view tok) {
    double v;
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    (void)p;
    // Numbers in range, and tokens that are no number at all, leave here; the rest only decides at
    // which end the range was missed.
    if (ec != std::errc::result_out_of_range) return false;
    size_t i = tok[0] == '-' ? 1 : 0;
    long long magnitude = 0;  // the power of ten of the first significant digit, roughly
    bool significant = false, fraction = false;
    for (; i < tok.size() && tok[i] != 'e' && tok[i] != 'E'; ++i) {
        if (tok[i] == '.') {
            fraction = true;
            continue;
        }
        // "123.4" gives magnitude 3 and "0.001" gives -2. With the exponent added, "1e400" reaches
        // 401 and counts as overflow, while "0.001e-400" reaches -402 and does not.
        if (tok[i] != '0') significant = true;
        if (!fraction && significant) ++magnitude;
        if (fraction && !significant) --magnitude;
    }
    long long exponent = 0;
    if (i + 1 < tok.size()) {
        // from_chars takes a leading minus but no plus, so the plus is stepped over by hand.
        auto [q, ec2] = std::from_chars(tok.data() + i + 1 + (tok[i + 1] == '+' ? 1 : 0), tok.data() + tok.size(), exponent);
        (void)q;
        // An exponent too long for a long long leaves no usable value, and its sign alone gives
        // the answer.
        if (ec2 == std::errc::result_out_of_range) return tok[i + 1] != '-';
    }
    return magnitude + exponent > 0;
}

}  // namespace

namespace {

// The first byte past MAX_DEPTH levels of open brackets outside strings, or npos.
size_t too_deep_at(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // The byte after a backslash is skipped, so an escaped quote does not end the string
            // and brackets inside it stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH) return i;
        } else if (c == ']' || c == '}') {
            // An unmatched closer can take the count below zero; the parser stops with a syntax
            // error at that same closer.
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

Json parse(std::string_view text, const Json& fallback, std::string* err) {
    // The scan comes before the parser so that a value nested too deeply is never built.
    if (const size_t deep = too_deep_at(text); deep != std::string_view::npos) {
        if (err) *err = strf("JSON anidado a más de %d niveles en la ", MAX_DEPTH) + position_of(text, deep);
        return fallback;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        if (err) {
            // The parser counts bytes from 1 and position_of() takes an offset from 0, hence the
            // minus one. Other exceptions, such as the one for a number out of range, carry no
            // position and get the bare message.
            const auto* pe = dynamic_cast<const Json::parse_error*>(&e);
            *err = "JSON mal formado" + (pe ? " en la " + position_of(text, pe->byte > 0 ? pe->byte - 1 : 0) : std::string());
        }
        return fallback;
    }
}

Json parse_data(std::string_view text, const Json& fallback, std::string* err) {
    std::string first;
    // An empty `first` is the sign of success: parse() writes to it on failure alone. The result
    // cannot serve as that sign, since it may equal the fallback.
    Json j = parse(text, fallback, &first);
    if (first.empty()) return j;
    const std::string nulled = null_out_of_range_numbers(text);
    // An unchanged copy would fail in the same way, so the second parse is skipped and the first
    // error stands.
    if (nulled != text) {
        // The large numbers were not the whole fault: what is wrong is what the cleaned text says
        // (its place in the line may be off by the length of a cleaned number before it).
        first.clear();
        Json k = parse(nulled, fallback, &first);
        if (first.empty()) return k;
    }
    if (err) *err = first;
    return fallback;
}

// Follows strings as it copies, so {"a":1e400,"b":"1e400"} becomes {"a":null,"b":"1e400"}.
std::string null_out_of_range_numbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (in_string) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if (c == '"') in_string = false;
            ++i;
        } else if (c == '"') {
            in_string = true;
            out += c;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the whole run of number characters without checking its grammar. A run such as
            // 1-2 does not overflow, so it is copied as it is and left for the parser to report.
            size_t j = i + 1;
            while (j < text.size() && (std::strchr("0123456789.eE+-", text[j]) != nullptr)) ++j;
            const std::string_view tok = text.substr(i, j - i);
            out += overflows(tok) ? std::string_view("null") : tok;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

Json load_file(const std::string& path, const Json& fallback, bool quiet_missing, size_t max_bytes) {
    const files::ReadResult r = files::read_regular(path, max_bytes);
    if (r.status == files::ReadStatus::Missing) {
        if (!quiet_missing) warnf("no se encuentra %s", path.c_str());
        return fallback;
    }
    if (r.status != files::ReadStatus::Ok) {
        warnf("%s: %s", path.c_str(), files::describe(r, max_bytes).c_str());
        return fallback;
    }
    std::string err;
    Json j = parse_data(r.text, Json(), &err);
    // The error text decides, not the value, because a file holding just null is valid and also
    // gives a null value.
    if (!err.empty()) {
        warnf("%s: %s", path.c_str(), err.c_str());
        return fallback;
    }
    return j;
}

std::string dump(const Json& j, int indent) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const Json& at(const Json& j, std::string_view key) {
    // Static, so that the reference returned for an absent member outlives the call. A reference
    // to a found member lasts only as long as `j` keeps that member.
    static const Json null_value;
    if (!j.is_object()) return null_value;
    auto it = j.find(key);
    return it == j.end() ? null_value : *it;
}

// A member stored as null counts as present here, a difference at() cannot show.
bool has(const Json& j, std::string_view key) { return j.is_object() && j.find(key) != j.end(); }

double as_num(const Json& v, double def) { return v.is_number() ? v.get<double>() : def; }

std::string as_str(const Json& v, const std::string& def) { return v.is_string() ? v.get<std::string>() : def; }

double num(const Json& j, std::string_view key, double def) { return as_num(at(j, key), def); }

int64_t integer(const Json& j, std::string_view key, int64_t def) {
    const Json& v = at(j, key);
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Catches NaN and keeps the cast inside the range of int64_t, where converting a larger
        // double would be undefined. 2.9 gives 2 and -2.9 gives -2.
        if (d != d || d > 9.2e18 || d < -9.2e18) return def;
        return static_cast<int64_t>(d);
    }
    return def;
}

bool boolean(const Json& j, std::string_view key, bool def) {
    const Json& v = at(j, key);
    return v.is_boolean() ? v.get<bool>() : def;
}

std::string str(const Json& j, std::string_view key, const std::string& def) { return as_str(at(j, key), def); }

bool as_flag(const Json& v, bool allow_accent) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (!v.is_string()) return false;
    // The lowering covers Latin-1 too, so with `allow_accent` the capital "SÍ" also passes.
    std::string s = utf8::lower(v.get<std::string>());
    return s == "1" || s == "true" || s == "si" || (allow_accent && s == "s\xc3\xad");
}

}  // namespace eng::jsonu
