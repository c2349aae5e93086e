// Files: the resource tree, the user-data folder, atomic writes and safe asset names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng::files {

// The folder that holds data/ and assets/: beside the binary, its parent, or the source root.
// set_resource_root() overrides the search (tests point it at a fixture tree).
const std::string& resource_root();
void set_resource_root(const std::string& dir);
// Counts the changes of the root: what was read from the tree and cached can tell it is stale.
uint64_t resource_root_generation();
// Path of a resource below the root, e.g. res("data/textos.json").
std::string res(std::string_view rel);

// The per-user folder: $XDG_DATA_HOME/evaristeo, else ~/.local/share/evaristeo.
// set_user_dir() overrides it (tests use a temporary folder).
std::string user_dir();
void set_user_dir(const std::string& dir);
// The application folder name under the data home ("evaristeo" unless changed).
void set_app_name(const std::string& name);

bool exists(const std::string& path);
bool is_dir(const std::string& path);
// Writes to a temporary file beside the target, flushes it, then renames it over the target
// and flushes the folder, so a crash mid-write leaves the old file whole. The temporary file
// ("<file>.tmp-XXXXXX", a random suffix) is created exclusively and never through a link, so
// nothing planted under its name is written through. Creates missing parent folders. Warns
// nothing itself: on failure `err`, when given, says what failed, for the caller's one warning.
bool write_atomic(const std::string& path, std::string_view content, std::string* err = nullptr);
// Tests fix the suffixes of the temporary names that write_atomic tries (null: random again).
void set_temp_suffix_source(std::function<std::string()> next);
// Removes the temporary files a killed write_atomic of `path` left behind (regular files of
// this user whose names start with "<file>.tmp"); returns how many.
int remove_stale_temps(const std::string& path);

// Reads a whole file that must be a regular file of at most `max_bytes`: a FIFO, a device or
// a folder is never opened for blocking reads nor read at all, and a file above the cap is not
// read into memory.
enum class ReadStatus { Ok, Missing, Unreadable, NotRegular, TooBig };
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    int error = 0;  // errno of an Unreadable file
};
ReadResult read_regular(const std::string& path, size_t max_bytes);
// What went wrong with a read, in the words of the game's warnings ("no es un archivo normal",
// "pasa de 4 MiB", "no se puede leer: Permission denied"); empty for Ok.
std::string describe(const ReadResult& r, size_t max_bytes);

// Caps for the files of the game's own tree, by kind, each far above the largest file of its
// kind the game ships: a larger one is broken or hostile and is never read into memory.
inline constexpr size_t MAX_TEXT = 4u << 20;     // texts and catalogues (textos.json: 26 KB)
inline constexpr size_t MAX_LEVEL = 1u << 20;    // a day's rooms (5 KB), or one room of the largest size read
inline constexpr size_t MAX_SIDECAR = 4u << 10;  // a strip's description (30 bytes)
inline constexpr size_t MAX_PICTURE = 32u << 20; // a PNG (66 KB); its pixels have their own check
inline constexpr size_t MAX_FONT = 4u << 20;     // the pixel font (a few KB)

// The way the game reads a file of its own tree: without blocking, only a regular file, under
// the cap of its kind. Any fault but a missing file is warned about once here, naming the file
// and the fault ("<path>: no es un archivo normal"); a missing file is the caller's to report,
// since many files are optional. Gives nothing on any fault, so the caller's fallback for a
// missing asset stands in.
std::optional<std::string> read_text(const std::string& path, size_t max_bytes = MAX_TEXT);
// mkdir -p; true when the folder exists afterwards.
bool mkdirs(const std::string& dir);
// Renames a file aside (path + suffix, numbered if taken); returns the new name or "".
std::string move_aside(const std::string& path, const std::string& suffix);
std::string dirname(const std::string& path);
std::string join(const std::string& a, const std::string& b);

// A plain asset name: non-empty, only [a-z0-9_]. Names from data files and flags must pass this
// before they become part of a path.
bool is_plain_name(std::string_view name);
// Like is_plain_name, but also allows upper-case letters, '-' and '.' inside (never "..", never
// a leading '.'), for file names such as "shot-01.png". No separators.
bool is_safe_file_name(std::string_view name);
// A relative path made of safe components joined by '/': no "..", no leading '/', no empty part.
bool is_safe_relative_path(std::string_view path);

}  // namespace eng::files
