#include "persistence/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>

#include "engine/core/Log.h"

namespace persistence {

namespace {

// Two writers of the same file would share its temporary name; striped locks keep their
// replacements apart without a registry of paths.
std::mutex& replaceLockFor(const std::string& path) {
    static std::mutex stripes[16];
    return stripes[std::hash<std::string>{}(path) % 16];
}

bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

int openDirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int replaceFileDurably(const std::string& path, const uint8_t* data, size_t n, int dirFd) {
    const std::string tmp = path + ".tmp";
    std::lock_guard<std::mutex> replacing(replaceLockFor(path));
    const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        QE_LOGW("cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return -1;
    }
    if (!writeAll(fd, data, n) || ::fsync(fd) != 0) {
        QE_LOGW("writing %s failed: %s", tmp.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(tmp.c_str());
        return -1;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        QE_LOGW("replacing %s failed: %s", path.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(tmp.c_str());
        return -1;
    }
    const int dir = dirFd >= 0 ? dirFd : openDirectoryOf(path);
    if (dir >= 0) {
        ::fsync(dir);
        if (dir != dirFd) ::close(dir);
    }
    return fd;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = replaceFileDurably(path, bytes.data(), bytes.size());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool readFilePrefix(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.resize(limit);
    size_t got = 0;
    while (got < limit) {
        const ssize_t r = ::read(fd, out.data() + got, limit - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    out.resize(got);
    return true;
}

}  // namespace persistence
