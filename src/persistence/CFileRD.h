#pragma once
// A file in the writable directory holding one length-prefixed record with the end mark "over":
//   i32 n | ["encrypt\0"] | n payload bytes (XOR-ed with kScrambleKey when tagged) | "over"
// Records are read whole and replaced whole. A replacement is written to a temporary file beside
// the record, forced to the device and renamed over it, so a crash at any moment leaves either the
// old or the new record, never a torn one. Write_v2 hands the record to a background writer so a
// game loop can save often without waiting for the disk; only the latest pending record is kept.
// A second store open on the same file notices the replacement and reads the new record.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "persistence/CPUB_Lock.h"

class CFileRD {
public:
    // The record file is the writable directory joined with `name`; created empty when missing.
    // Failed replacements are reported (SaveNotice) under `saveGroup`, by default `name`.
    explicit CFileRD(const std::string& name, std::string saveGroup = {});
    // Stops the background writer and writes a record still pending before closing.
    ~CFileRD();
    CFileRD(const CFileRD&) = delete;
    CFileRD& operator=(const CFileRD&) = delete;

    // Replaces the record synchronously and durably. False when nothing could be written; the
    // old record then stays as it was.
    bool Write(const void* data, int n, bool scramble = false);
    // Queues the record for the background writer and returns at once.
    bool Write_v2(const void* data, int n, bool scramble = false);
    // Returns once every record handed in so far is written (a queued one is written now): a
    // screen being left calls it, so the next visit, with a store of its own, reads it.
    bool finishPending();
    // Reads the current record. Whenever the stored length is not 0 a buffer of length + 1 bytes
    // is handed out (release it with ReleaseBuff), also when reading then fails; it holds the
    // payload and a NUL when the payload was read whole. True only when the payload was read and
    // the end mark follows it.
    bool Read(char*& buffer, int& length);
    static void ReleaseBuff(char* buffer);
    void getConfigLength(int& n);

    const std::string& path() const { return path_; }
    bool isOpen();

    static constexpr uint8_t kScrambleKey = 0xA7;
    // Records are small game states; a larger length in a file can only be damage.
    static constexpr int kMaxRecordLength = 16 * 1024 * 1024;

private:
    void writerLoop();
    // Writes the record numbered `seq` unless a later-numbered one is already written.
    bool writeRecord(const void* data, int n, bool scramble, uint64_t seq);
    bool writeRecordLocked(const void* data, int n, bool scramble);
    void loadLength();
    void followReplacement();
    bool replaceFile(const std::vector<uint8_t>& bytes);

    std::string path_;
    std::string group_;
    int fd_ = -1;     // the open stream; guarded by fileLock_
    int dirFd_ = -1;  // the directory, for making renames durable
    int32_t len = 0;  // payload length of the current record; guarded by fileLock_
    // Records are numbered as they are handed in (Write and Write_v2 alike), so a queued record
    // never replaces a newer one written at once.
    std::atomic<uint64_t> submitted_{0};
    uint64_t writtenSeq_ = 0;  // guarded by fileLock_
    CPUB_Lock fileLock_;

    CPUB_Lock pendingLock_;
    std::condition_variable_any pendingCv_;
    bool pending_ = false;  // the rest of the pending state is guarded by pendingLock_
    std::vector<char> pendingBuff_;
    int32_t pendingLen_ = 0;
    uint64_t pendingSeq_ = 0;
    bool pendingScramble_ = false;
    bool writing_ = false;  // the background writer holds a record it took; under pendingLock_
    std::thread writer_;
    std::atomic<bool> running_{false};
};
