/*
 * Finds the game's resource tree and the per-user folder, and does the file reading and writing on
 * POSIX calls. Resource paths go through a root that is searched for on first use and then kept
 * until it is set by hand. Writes build a complete temporary file and rename it over the target;
 * reads go through one capped reader whose status is either turned into a warning here or left to
 * the caller. The low-level helpers leave their reason in errno, which the caller must turn into
 * text before another system call changes it.
 */
#include "engine/util/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/util/log.h"

#ifndef EVA_SOURCE_ROOT
#define EVA_SOURCE_ROOT "."
#endif

namespace eng::files {

namespace {
std::string g_root;
bool g_root_set = false;
// Moves only in set_resource_root(): the first lazy search leaves it at 0, since nothing can have
// been read from another root before it.
uint64_t g_root_generation = 0;
std::string g_user_dir;
std::string g_app = "evaristeo";

std::string exe_dir() {
    char buf[4096];
    // readlink() adds no terminator, so one byte of the buffer is held back for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    return dirname(buf);
}
}  // namespace

// The first candidate holding data/ or assets/ wins: for a binary in /opt/g/bin that is
// /opt/g/bin, then /opt/g/bin/.., then the source root. The result is kept, so folders created
// later are not noticed. The reference is to the stored root itself and shows a later
// set_resource_root().
const std::string& resource_root() {
    if (!g_root_set) {
        std::string here = exe_dir();
        for (const std::string& c : {here, join(here, ".."), std::string(EVA_SOURCE_ROOT)}) {
            if (is_dir(join(c, "data")) || is_dir(join(c, "assets"))) {
                g_root = c;
                break;
            }
        }
        // With no candidate matching, the source root is used even though it has neither folder,
        // so later reads simply find their files missing.
        if (g_root.empty()) g_root = EVA_SOURCE_ROOT;
        g_root_set = true;
    }
    return g_root;
}

void set_resource_root(const std::string& dir) {
    g_root = dir;
    g_root_set = true;
    ++g_root_generation;
}

uint64_t resource_root_generation() { return g_root_generation; }

std::string res(std::string_view rel) { return join(resource_root(), std::string(rel)); }

// An override is returned as it stands, without the application name added. An environment
// variable that is set but empty counts as unset, and without HOME the path starts at the current
// folder. Nothing is created here.
std::string user_dir() {
    if (!g_user_dir.empty()) return g_user_dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return join(xdg, g_app);
    const char* home = std::getenv("HOME");
    return join(join(home && *home ? home : ".", ".local/share"), g_app);
}

void set_user_dir(const std::string& dir) { g_user_dir = dir; }
void set_app_name(const std::string& name) { g_app = name; }

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool is_dir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each prefix in turn: "/a/b" gives "" (skipped), "/a", then "/a/b". On a failed mkdir errno
// holds the reason, which write_atomic puts in its message.
bool mkdirs(const std::string& dir) {
    if (dir.empty()) return false;
    if (is_dir(dir)) return true;
    std::string acc;
    size_t i = 0;
    while (i <= dir.size()) {
        size_t j = dir.find('/', i);
        if (j == std::string::npos) j = dir.size();
        acc = dir.substr(0, j);
        if (!acc.empty() && !is_dir(acc)) {
            if (::mkdir(acc.c_str(), 0755) != 0) {
                // EEXIST can mean that another process made the folder after the is_dir() check,
                // which is as good as having made it here.
                if (errno != EEXIST) return false;
                // Something that is not a folder stands in the way: say so, not "exists".
                if (!is_dir(acc)) {
                    errno = ENOTDIR;
                    return false;
                }
            }
        }
        i = j + 1;
    }
    return is_dir(dir);
}

namespace {

constexpr const char* TEMP_MARK = ".tmp";  // "<file>.tmp-XXXXXX"; older builds wrote "<file>.tmp<pid>"
constexpr int TEMP_TRIES = 64;
std::function<std::string()> g_temp_suffix;

std::string random_suffix() {
    static const char ALPHABET[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 gen{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::string s = "-";
    // The -1 leaves the string's closing NUL out of the draw.
    for (int i = 0; i < 6; ++i) s += ALPHABET[gen() % (sizeof(ALPHABET) - 1)];
    return s;
}

// write() may take fewer bytes than it was given, so the loop goes on from where it stopped. Empty
// content succeeds without a call.
bool write_all(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void sync_dir(const std::string& dir) {
    // An empty folder name is what dirname() gives for a bare file name, meaning the current
    // folder. Failures are ignored because the new file is already in place by then.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void set_temp_suffix_source(std::function<std::string()> next) { g_temp_suffix = std::move(next); }

// The temporary file stands in the target's own folder because rename() cannot cross file systems.
// Until that rename the target is untouched, and any failure after the file is created removes it
// again.
bool write_atomic(const std::string& path, std::string_view content, std::string* err) {
    auto fail = [err](std::string why) {
        if (err) *err = std::move(why);
        return false;
    };
    std::string dir = dirname(path);
    if (!dir.empty() && !mkdirs(dir)) return fail(strf("no se pudo crear la carpeta %s: %s", dir.c_str(), std::strerror(errno)));
    // A fresh name, created exclusively: whatever already stands under a name (a planted link
    // above all) makes that name fail instead of being written through.
    std::string tmp;
    int fd = -1;
    for (int i = 0; i < TEMP_TRIES && fd < 0; ++i) {
        tmp = path + TEMP_MARK + (g_temp_suffix ? g_temp_suffix() : random_suffix());
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is worth another try; an error such as a denied permission would come
        // back for every suffix.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(strf("no se pudo crear %s: %s", tmp.c_str(), std::strerror(errno)));
    std::string why;
    if (!write_all(fd, content) || ::fsync(fd) != 0) why = strf("no se pudo escribir %s: %s", tmp.c_str(), std::strerror(errno));
    // The file is closed even after a failed write, and the first reason is the one kept.
    if (::close(fd) != 0 && why.empty()) why = strf("no se pudo escribir %s: %s", tmp.c_str(), std::strerror(errno));
    if (why.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
        why = strf("no se pudo poner %s en lugar de %s: %s", tmp.c_str(), path.c_str(), std::strerror(errno));
    if (!why.empty()) {
        ::unlink(tmp.c_str());
        return fail(why);
    }
    sync_dir(dir);
    return true;
}

// For "save/a.json" the prefix is "a.json.tmp", which matches both the dashed and the pid form of
// the name. A write of the same path still under way matches too, so this must not run alongside
// one.
int remove_stale_temps(const std::string& path) {
    const std::string dir = dirname(path);
    const size_t slash = path.find_last_of('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + TEMP_MARK;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    int removed = 0;
    const uid_t me = ::getuid();
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(prefix, 0) != 0) continue;
        // Only regular files of this user: a link or anything else under such a name is not
        // ours to touch.
        const std::string full = join(dir, name);
        struct stat st;
        // lstat() describes a link itself, not its target, so links fail the regular-file test.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

ReadResult read_regular(const std::string& path, size_t max_bytes) {
    ReadResult r;
    // Non-blocking, so that a FIFO cannot hold the game at its open(); only a regular file is
    // then read, and never more than the cap.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        r.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
        r.error = errno;
        return r;
    }
    struct stat st;
    // Checking the open descriptor rather than the path ensures that the file examined is the one
    // read.
    if (::fstat(fd, &st) != 0) {
        r.status = ReadStatus::Unreadable;
        r.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        r.status = ReadStatus::NotRegular;
    } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        r.status = ReadStatus::TooBig;
    } else {
        // Collected apart from the result, so a read that fails midway returns no partial text. A
        // file of exactly max_bytes is accepted.
        std::string text;
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.status = ReadStatus::Unreadable;
                r.error = errno;
                break;
            }
            if (n == 0) {
                r.status = ReadStatus::Ok;
                r.text = std::move(text);
                break;
            }
            // A file that grows while it is read is held to the same cap.
            if (text.size() + static_cast<size_t>(n) > max_bytes) {
                r.status = ReadStatus::TooBig;
                break;
            }
            text.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return r;
}

std::string describe(const ReadResult& r, size_t max_bytes) {
    switch (r.status) {
    case ReadStatus::Ok: return {};
    case ReadStatus::Missing: return "no existe";
    case ReadStatus::Unreadable: return std::string("no se puede leer: ") + std::strerror(r.error);
    case ReadStatus::NotRegular: return "no es un archivo normal";
    case ReadStatus::TooBig:
        // Whole units, rounded down: a cap of 4194304 bytes reads "4 MiB".
        return max_bytes >= (1u << 20) ? strf("pasa de %zu MiB", max_bytes >> 20)
             : max_bytes >= (1u << 10) ? strf("pasa de %zu KiB", max_bytes >> 10)
                                       : strf("pasa de %zu bytes", max_bytes);
    }
    return {};
}

std::optional<std::string> read_text(const std::string& path, size_t max_bytes) {
    ReadResult r = read_regular(path, max_bytes);
    // The explicit move is needed because a member of a local is not moved by itself on return;
    // without it the whole text would be copied.
    if (r.status == ReadStatus::Ok) return std::move(r.text);
    if (r.status != ReadStatus::Missing) warnf("%s: %s", path.c_str(), describe(r, max_bytes).c_str());
    return std::nullopt;
}

std::string move_aside(const std::string& path, const std::string& suffix) {
    std::string target = path + suffix;
    // With suffix ".bad" the names tried are "x.bad", "x.bad.1", "x.bad.2" and so on, up to
    // ".999".
    for (int i = 1; exists(target) && i < 1000; ++i) target = path + suffix + "." + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) return {};
    return target;
}

// "a/b" gives "a", "/x" gives "/", and a bare "x" gives an empty string, which join() treats as no
// folder at all.
std::string dirname(const std::string& path) {
    size_t k = path.find_last_of('/');
    if (k == std::string::npos) return {};
    if (k == 0) return "/";
    return path.substr(0, k);
}

std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    // An absolute second part replaces the first, so res() returns an absolute path unchanged.
    if (b.front() == '/') return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

bool is_plain_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool is_safe_file_name(std::string_view name) {
    // Two dots in a row are refused anywhere, so "a..b" fails although it is no parent reference.
    if (name.empty() || name.front() == '.' || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool is_safe_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t i = 0;
    // The <= lets the loop see the empty part after a trailing slash: for "a/" the second pass
    // starts at 2, the size, and the empty name is refused.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (!is_safe_file_name(path.substr(i, j - i))) return false;
        i = j + 1;
    }
    return true;
}

}  // namespace eng::files
