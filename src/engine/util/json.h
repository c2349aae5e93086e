// JSON helpers that never throw: missing or malformed input gives the caller's default.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

using Json = nlohmann::json;

namespace jsonu {

// Parses text; on a syntax error returns `fallback` and, when `err` is given, the reason with
// the line and column where the text stopped making sense.
Json parse(std::string_view text, const Json& fallback = Json(), std::string* err = nullptr);
// The same text with every number too large for a double ("1e400") turned into null, so that
// one damaged value counts as that value's damage, not as the whole document's.
std::string null_out_of_range_numbers(std::string_view text);
// Reads and parses a file; a missing or corrupt file warns on stderr and gives `fallback`.
// `quiet_missing` skips the warning for a file that simply does not exist.
Json load_file(const std::string& path, const Json& fallback = Json(), bool quiet_missing = false);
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
