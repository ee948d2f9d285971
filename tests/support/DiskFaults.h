#pragma once
// Disk faults for tests, without mounting anything: a full disk (the process's file size limit,
// so writes past it fail with EFBIG as they would with ENOSPC) and a read-only file or folder
// (the immutable attribute, which holds even for root, or the permission bits otherwise).
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

// While alive, no file of the process can grow past `bytes`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldSignal_ = SIG_DFL;
};

// Makes the given files and folders read-only while alive. active() is false when neither the
// attribute nor the permission bits stop this process from writing (the test should skip).
class ReadOnlyPaths {
public:
    explicit ReadOnlyPaths(std::vector<std::string> paths) : paths_(std::move(paths)) {
        for (const std::string& p : paths_) setImmutable(p, true);
        if (!probe()) {
            for (const std::string& p : paths_) setImmutable(p, false);
            for (const std::string& p : paths_) ::chmod(p.c_str(), isDir(p) ? 0555 : 0444);
            chmodded_ = true;
        }
        active_ = probe();
    }
    ~ReadOnlyPaths() {
        for (const std::string& p : paths_) {
            setImmutable(p, false);
            if (chmodded_) ::chmod(p.c_str(), isDir(p) ? 0755 : 0644);
        }
    }
    ReadOnlyPaths(const ReadOnlyPaths&) = delete;
    ReadOnlyPaths& operator=(const ReadOnlyPaths&) = delete;
    bool active() const { return active_; }

private:
    static bool isDir(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    static void setImmutable(const std::string& p, bool on) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    // True when every path refuses to be written: no new entry in a folder, no opening a file
    // for writing.
    bool probe() const {
        for (const std::string& p : paths_) {
            if (isDir(p)) {
                const std::string probe = p + "/.write-probe";
                const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    ::close(fd);
                    ::unlink(probe.c_str());
                    return false;
                }
            } else {
                const int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    return false;
                }
            }
        }
        return true;
    }

    std::vector<std::string> paths_;
    bool chmodded_ = false;
    bool active_ = false;
};

}  // namespace testsupport
