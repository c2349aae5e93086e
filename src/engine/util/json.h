// JSON helpers that never throw: missing or malformed input gives the caller's default.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/util/files.h"

namespace eng {

using Json = nlohmann::json;

namespace jsonu {

// Deeper nesting than any data of the game: such a text is damaged or hostile (a value nested a
// million levels deep costs a recursion per level wherever it is copied or destroyed).
inline constexpr int MAX_DEPTH = 64;

// Parses text; on a syntax error, or nesting deeper than MAX_DEPTH, returns `fallback` and, when
// `err` is given, the reason with the line and column where the text stopped making sense.
Json parse(std::string_view text, const Json& fallback = Json(), std::string* err = nullptr);
// parse() for data files: when the text does not parse as it is, it is tried again with its
// numbers too large for a double read as null (see below), so that such a number is only its
// own value's damage. A syntax error is reported at its place in the text (on a line that held
// such a number before it, the column is that of the cleaned text).
Json parse_data(std::string_view text, const Json& fallback = Json(), std::string* err = nullptr);
// The same text with every number too large for a double ("1e400") turned into null, so that
// one damaged value counts as that value's damage, not as the whole document's.
std::string null_out_of_range_numbers(std::string_view text);
// Reads a JSON file of the game's own tree through files::read_text (no blocking, a regular
// file, at most `max_bytes`) and parses it, numbers too large for a double read as null. A file
// that cannot be read or parsed warns on stderr, naming it and the fault, and gives `fallback`;
// `quiet_missing` skips the warning for a file that simply does not exist.
Json load_file(const std::string& path, const Json& fallback = Json(), bool quiet_missing = false,
               size_t max_bytes = files::MAX_TEXT);
// Compact one-line dump that never throws on invalid UTF-8 (bad bytes are replaced).
std::string dump(const Json& j, int indent = -1);

// Typed reads that check the stored type and give `def` on any mismatch.
// Numbers are accepted for double/float/int (ints truncate toward zero); bools only as bool.
double num(const Json& j, std::string_view key, double def);
int64_t integer(const Json& j, std::string_view key, int64_t def);
bool boolean(const Json& j, std::string_view key, bool def);
std::string str(const Json& j, std::string_view key, const std::string& def = "");
// The member itself, or a null value when absent (never inserts).
const Json& at(const Json& j, std::string_view key);
bool has(const Json& j, std::string_view key);

// Value-level versions for array elements and loose values.
double as_num(const Json& v, double def);
std::string as_str(const Json& v, const std::string& def = "");
// A flag given by data or by the command line: true, a non-zero number, or the texts "1",
// "true" and "si" (case-insensitive); `allow_accent` also takes "sí".
bool as_flag(const Json& v, bool allow_accent = false);

}  // namespace jsonu
}  // namespace eng
