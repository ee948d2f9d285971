// A writer process replacing records of alternating sizes is killed at random moments; after
// every kill the file must hold one whole record: the last one the writer finished, or the one
// it was writing.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "TempWritableDir.h"
#include "persistence/CFileRD.h"

namespace {

// Sequence number in the first four bytes, then bytes derived from it, so a record that mixes
// two writes, or is cut, does not verify.
std::vector<uint8_t> recordFor(uint32_t seq) {
    std::vector<uint8_t> r(seq % 2 ? 2725 : 320);
    for (int i = 0; i < 4; ++i) r[size_t(i)] = uint8_t(seq >> (8 * i));
    for (size_t i = 4; i < r.size(); ++i) r[i] = uint8_t((seq * 131u + i * 7u) ^ (i >> 3));
    return r;
}

struct Progress {
    std::atomic<uint32_t> started;
    std::atomic<uint32_t> completed;
};

[[noreturn]] void writerProcess(Progress* progress, uint32_t from) {
    CFileRD store("killed.dat");
    for (uint32_t seq = from;; ++seq) {
        const std::vector<uint8_t> rec = recordFor(seq);
        progress->started.store(seq);
        if (!store.Write(rec.data(), int(rec.size()))) _exit(3);
        progress->completed.store(seq);
    }
}

using CrashSafety = TempWritableDir;

TEST_F(CrashSafety, KilledWriterLeavesAWholeOldOrNewRecord) {
    int trials = 300;
    if (const char* t = std::getenv("QELVAR_CRASH_TRIALS")) trials = std::max(1, std::atoi(t));

    void* shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) Progress{};
    {
        const std::vector<uint8_t> first = recordFor(0);
        CFileRD store("killed.dat");
        ASSERT_TRUE(store.Write(first.data(), int(first.size())));
    }

    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delayUs(0, 8000);
    uint32_t onDisk = 0;
    int midWrite = 0;
    for (int trial = 0; trial < trials; ++trial) {
        progress->started = onDisk;
        progress->completed = onDisk;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) writerProcess(progress, onDisk + 1);
        ::usleep(useconds_t(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        const uint32_t started = progress->started, completed = progress->completed;
        if (started != completed) ++midWrite;

        CFileRD store("killed.dat");
        char* buffer = nullptr;
        int length = 0;
        const bool whole = store.Read(buffer, length);
        ASSERT_NE(buffer, nullptr) << "trial " << trial;
        const std::vector<uint8_t> got(buffer, buffer + length);
        CFileRD::ReleaseBuff(buffer);
        ASSERT_TRUE(whole) << "trial " << trial;
        ASSERT_GE(got.size(), 4u);
        const uint32_t seq = uint32_t(got[0]) | uint32_t(got[1]) << 8 | uint32_t(got[2]) << 16 | uint32_t(got[3]) << 24;
        ASSERT_TRUE(seq == completed || seq == started)
            << "trial " << trial << ": file holds " << seq << ", writer finished " << completed << " and was writing "
            << started;
        ASSERT_EQ(got, recordFor(seq)) << "trial " << trial << ": record " << seq << " is damaged";
        onDisk = seq;
    }
    ::munmap(shared, sizeof(Progress));
    // Most kills must land inside a write, or this proves nothing.
    EXPECT_GT(midWrite, trials / 2);
    RecordProperty("kills_mid_write", midWrite);
}

}  // namespace
