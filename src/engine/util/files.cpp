#include "engine/util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/util/log.h"

#ifndef EVA_SOURCE_ROOT
#define EVA_SOURCE_ROOT "."
#endif

namespace eng::files {

namespace {
std::string g_root;
bool g_root_set = false;
std::string g_user_dir;
std::string g_app = "evaristeo";

std::string exe_dir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    return dirname(buf);
}
}  // namespace

const std::string& resource_root() {
    if (!g_root_set) {
        std::string here = exe_dir();
        for (const std::string& c : {here, join(here, ".."), std::string(EVA_SOURCE_ROOT)}) {
            if (is_dir(join(c, "data")) || is_dir(join(c, "assets"))) {
                g_root = c;
                break;
            }
        }
        if (g_root.empty()) g_root = EVA_SOURCE_ROOT;
        g_root_set = true;
    }
    return g_root;
}

void set_resource_root(const std::string& dir) {
    g_root = dir;
    g_root_set = true;
}

std::string res(std::string_view rel) { return join(resource_root(), std::string(rel)); }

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

std::optional<std::string> read_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    if (f.bad()) return std::nullopt;
    return ss.str();
}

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

bool write_atomic(const std::string& path, std::string_view content) {
    std::string dir = dirname(path);
    if (!dir.empty() && !mkdirs(dir)) {
        warnf("no se pudo crear la carpeta %s", dir.c_str());
        return false;
    }
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        warnf("no se pudo escribir %s", tmp.c_str());
        return false;
    }
    const char* p = content.data();
    size_t left = content.size();
    bool ok = true;
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        warnf("no se pudo guardar %s", path.c_str());
    }
    return ok;
}

std::string move_aside(const std::string& path, const std::string& suffix) {
    std::string target = path + suffix;
    for (int i = 1; exists(target) && i < 1000; ++i) target = path + suffix + "." + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) return {};
    return target;
}

std::string dirname(const std::string& path) {
    size_t k = path.find_last_of('/');
    if (k == std::string::npos) return {};
    if (k == 0) return "/";
    return path.substr(0, k);
}

std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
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
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (!is_safe_file_name(path.substr(i, j - i))) return false;
        i = j + 1;
    }
    return true;
}

}  // namespace eng::files
