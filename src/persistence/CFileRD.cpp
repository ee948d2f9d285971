#include "persistence/CFileRD.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "persistence/AtomicFile.h"
#include "persistence/RecordCodec.h"
#include "persistence/SaveNotice.h"

namespace {

constexpr char kTag[8] = {'e', 'n', 'c', 'r', 'y', 'p', 't', '\0'};
constexpr char kEndMark[4] = {'o', 'v', 'e', 'r'};

// Reads up to n bytes at off; returns how many were read.
size_t readAt(int fd, void* out, size_t n, off_t off) {
    size_t got = 0;
    auto* p = static_cast<uint8_t*>(out);
    while (got < n) {
        const ssize_t r = ::pread(fd, p + got, n - got, off + off_t(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (r == 0) break;
        got += size_t(r);
    }
    return got;
}

}  // namespace

CFileRD::CFileRD(const std::string& name, std::string saveGroup)
    : path_(qe::FileUtils::getInstance().writablePathFor(name)),
      group_(saveGroup.empty() ? name : std::move(saveGroup)) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 && errno == ENOENT) fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder or file that cannot be written still holds a record worth reading: the saved
    // game stays offered and loads; writes then fail (and say so) like on a full disk.
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0) QE_LOGW("CFileRD: %s is read-only, the record cannot be replaced", path_.c_str());
    }
    if (fd_ < 0) {
        QE_LOGW("CFileRD: cannot open %s: %s", path_.c_str(), std::strerror(errno));
        return;
    }
    dirFd_ = persistence::openDirectoryOf(path_);
    loadLength();
}

void CFileRD::loadLength() {
    len = 0;
    uint8_t head[4];
    if (readAt(fd_, head, 4, 0) == 4) len = persistence::getI32(head);
    struct stat st {};
    const long long size = ::fstat(fd_, &st) == 0 ? (long long)st.st_size : 0;
    if (len != 0 && (len < 0 || len > kMaxRecordLength || len > size - 4)) {
        QE_LOGW("CFileRD: %s: record length %d does not fit the file (%lld bytes), no record", path_.c_str(), len,
                size);
        len = 0;
    }
}

void CFileRD::followReplacement() {
    // Another store on the same file replaced it; read what is there now, as a store rewriting
    // the file in place would have let us.
    struct stat mine {
    }, now{};
    if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(path_.c_str(), &now) != 0) return;
    if (mine.st_ino == now.st_ino && mine.st_dev == now.st_dev) return;
    const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    ::close(fd_);
    fd_ = fd;
    loadLength();
}

CFileRD::~CFileRD() {
    {
        std::lock_guard<CPUB_Lock> lk(pendingLock_);
        running_ = false;
    }
    pendingCv_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (pending_) {
        pending_ = false;
        writeRecord(pendingBuff_.data(), pendingLen_, pendingScramble_, pendingSeq_);
    }
    std::lock_guard<CPUB_Lock> lk(fileLock_);
    if (fd_ >= 0) ::close(fd_);
    if (dirFd_ >= 0) ::close(dirFd_);
    fd_ = dirFd_ = -1;
}

bool CFileRD::isOpen() {
    std::lock_guard<CPUB_Lock> lk(fileLock_);
    return fd_ >= 0;
}

bool CFileRD::replaceFile(const std::vector<uint8_t>& bytes) {
    const int fd = persistence::replaceFileDurably(path_, bytes.data(), bytes.size(), dirFd_);
    if (fd < 0) return false;
    // The new descriptor names the record file itself now; later reads go through it.
    ::close(fd_);
    fd_ = fd;
    return true;
}

bool CFileRD::Write(const void* data, int n, bool scramble) {
    const uint64_t seq = ++submitted_;
    {
        // A queued record older than this one must not land after it.
        std::lock_guard<CPUB_Lock> lk(pendingLock_);
        if (pending_ && pendingSeq_ < seq) pending_ = false;
    }
    return writeRecord(data, n, scramble, seq);
}

bool CFileRD::writeRecord(const void* data, int n, bool scramble, uint64_t seq) {
    bool ok = false;
    {
        std::lock_guard<CPUB_Lock> lk(fileLock_);
        // A newer record is already on disk (a synchronous write overtook this queued one).
        if (seq < writtenSeq_) return true;
        ok = writeRecordLocked(data, n, scramble);
        if (ok) writtenSeq_ = seq;
    }
    // Outside the lock: the notice may take its time.
    return persistence::noteSaveResult(group_, ok);
}

bool CFileRD::writeRecordLocked(const void* data, int n, bool scramble) {
    if (fd_ < 0 || n < 0 || n > kMaxRecordLength || (n > 0 && !data)) return false;
    const size_t head = scramble ? 12 : 4;
    std::vector<uint8_t> bytes(head + size_t(n) + 4);
    persistence::putI32(bytes.data(), n);
    if (scramble) std::memcpy(bytes.data() + 4, kTag, sizeof(kTag));
    if (n > 0) std::memcpy(bytes.data() + head, data, size_t(n));
    if (scramble)
        for (size_t i = 0; i < size_t(n); ++i) bytes[head + i] ^= kScrambleKey;
    std::memcpy(bytes.data() + head + size_t(n), kEndMark, sizeof(kEndMark));
    if (!replaceFile(bytes)) return false;
    len = n;
    return true;
}

bool CFileRD::Write_v2(const void* data, int n, bool scramble) {
    if (n < 0 || n > kMaxRecordLength || (n > 0 && !data)) return false;
    {
        std::lock_guard<CPUB_Lock> lk(pendingLock_);
        pendingScramble_ = scramble;
        if (!writer_.joinable()) {
            running_ = true;
            try {
                writer_ = std::thread(&CFileRD::writerLoop, this);
            } catch (const std::system_error& e) {
                running_ = false;
                QE_LOGW("CFileRD: no background writer for %s: %s", path_.c_str(), e.what());
            }
        }
        // assign() keeps the buffer's capacity, so a steady stream of records allocates nothing.
        pendingBuff_.assign(static_cast<const char*>(data), static_cast<const char*>(data) + n);
        pendingLen_ = n;
        pendingSeq_ = ++submitted_;
        pending_ = true;
    }
    // All: a finishPending may wait on the same condition.
    pendingCv_.notify_all();
    return true;
}

void CFileRD::writerLoop() {
    std::vector<char> inFlight;
    while (running_) {
        std::unique_lock<CPUB_Lock> lk(pendingLock_);
        if (!pending_) {
            pendingCv_.wait_for(lk, std::chrono::milliseconds(30), [this] { return pending_ || !running_; });
            continue;
        }
        inFlight.swap(pendingBuff_);
        const int32_t n = pendingLen_;
        const bool scramble = pendingScramble_;
        const uint64_t seq = pendingSeq_;
        pending_ = false;
        writing_ = true;
        lk.unlock();
        // A failed write is dropped: the next record replaces it anyway.
        writeRecord(inFlight.data(), n, scramble, seq);
        lk.lock();
        writing_ = false;
        lk.unlock();
        pendingCv_.notify_all();
    }
}

bool CFileRD::finishPending() {
    std::vector<char> record;
    int32_t n = 0;
    bool scramble = false;
    uint64_t seq = 0;
    {
        std::unique_lock<CPUB_Lock> lk(pendingLock_);
        // A record the writer already took is on its way: wait for it rather than race it.
        pendingCv_.wait(lk, [this] { return !writing_; });
        if (!pending_) return true;
        record.swap(pendingBuff_);
        n = pendingLen_;
        scramble = pendingScramble_;
        seq = pendingSeq_;
        pending_ = false;
    }
    return writeRecord(record.data(), n, scramble, seq);
}

bool CFileRD::Read(char*& buffer, int& length) {
    std::lock_guard<CPUB_Lock> lk(fileLock_);
    followReplacement();
    if (fd_ < 0 || len == 0) return false;
    buffer = new char[size_t(len) + 1]();
    length = len;
    // A tagged record carries the eight bytes "encrypt\0" before its payload; anything else is
    // the start of a plain payload (which may be shorter than the tag).
    uint8_t tag[8];
    const size_t gotTag = readAt(fd_, tag, 8, 4);
    const bool scrambled = gotTag == 8 && std::memcmp(tag, kTag, 8) == 0;
    const off_t start = scrambled ? 12 : 4;
    if (readAt(fd_, buffer, size_t(len), start) != size_t(len)) return false;
    if (scrambled)
        for (int32_t i = 0; i < len; ++i) buffer[i] = char(uint8_t(buffer[i]) ^ kScrambleKey);
    buffer[len] = '\0';
    char mark[4];
    return readAt(fd_, mark, 4, start + len) == 4 && std::memcmp(mark, kEndMark, 4) == 0;
}

void CFileRD::ReleaseBuff(char* buffer) { delete[] buffer; }

void CFileRD::getConfigLength(int& n) {
    std::lock_guard<CPUB_Lock> lk(fileLock_);
    followReplacement();
    n = len;
}
