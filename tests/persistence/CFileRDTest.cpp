#include "persistence/CFileRD.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempWritableDir.h"
#include "persistence/SaveNotice.h"
#include "tests/support/DiskFaults.h"

namespace {

using Store = TempWritableDir;

struct ReadResult {
    bool ok = false;
    bool handedOut = false;
    int length = 0;
    std::vector<uint8_t> payload;  // only when handed out and read whole
};

ReadResult readAll(CFileRD& store) {
    ReadResult r;
    char* buffer = nullptr;
    r.ok = store.Read(buffer, r.length);
    r.handedOut = buffer != nullptr;
    if (buffer) {
        if (r.ok) {
            r.payload.assign(buffer, buffer + r.length);
            EXPECT_EQ(buffer[r.length], '\0');
        }
        CFileRD::ReleaseBuff(buffer);
    }
    return r;
}

TEST_F(Store, NewFileIsCreatedEmptyAndHoldsNoRecord) {
    CFileRD store("fresh.dat");
    EXPECT_TRUE(std::filesystem::exists(path("fresh.dat")));
    int n = -1;
    store.getConfigLength(n);
    EXPECT_EQ(n, 0);
    const ReadResult r = readAll(store);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.handedOut);
    EXPECT_EQ(log(), "") << "an empty file is not damage";
}

TEST_F(Store, PlainAndScrambledRecordsHaveTheirExactLayoutAndReadBack) {
    const std::vector<uint8_t> payload = bytesOf("01.1 game state");
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble);
        {
            CFileRD store("rec.dat");
            ASSERT_TRUE(store.Write(payload.data(), int(payload.size()), scramble));
        }
        std::vector<uint8_t> expect = {uint8_t(payload.size()), 0, 0, 0};
        if (scramble) expect.insert(expect.end(), {'e', 'n', 'c', 'r', 'y', 'p', 't', 0});
        for (uint8_t b : payload) expect.push_back(scramble ? uint8_t(b ^ CFileRD::kScrambleKey) : b);
        expect.insert(expect.end(), {'o', 'v', 'e', 'r'});
        EXPECT_EQ(fileBytes("rec.dat"), expect);

        CFileRD reopened("rec.dat");
        const ReadResult r = readAll(reopened);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.payload, payload);
    }
}

// Files as other writers (or damage) may leave them.
TEST_F(Store, ReadsHandBuiltFiles) {
    auto scrambled = [](const std::string& s) {
        std::vector<uint8_t> out;
        for (char c : s) out.push_back(uint8_t(c) ^ CFileRD::kScrambleKey);
        return out;
    };
    std::vector<uint8_t> tagged = {5, 0, 0, 0, 'e', 'n', 'c', 'r', 'y', 'p', 't', 0};
    for (uint8_t b : scrambled("hello")) tagged.push_back(b);
    tagged.insert(tagged.end(), {'o', 'v', 'e', 'r'});
    // Same seven letters but not the tag: a plain payload that happens to start like it.
    const std::vector<uint8_t> lookalike = recordFile(bytesOf("encryptX-plain"));

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool ok;
        bool handedOut;
        std::string payload;  // checked when ok
    };
    const std::vector<Case> cases = {
        {"tagged record is unscrambled", tagged, true, true, "hello"},
        {"lookalike tag is plain payload", lookalike, true, true, "encryptX-plain"},
        {"payload shorter than the tag", recordFile(bytesOf("abc")), true, true, "abc"},
        {"end mark missing", recordFile(bytesOf("payload"), false), false, true, ""},
        {"end mark wrong",
         [] {
             auto f = recordFile(bytesOf("payload"));
             f.back() = 'X';
             return f;
         }(),
         false, true, ""},
        {"payload cut short",
         [] {
             auto f = recordFile(bytesOf("payload"));
             f.resize(8);
             return f;
         }(),
         false, false, ""},
        {"length beyond the file", {0x00, 0x10, 0, 0, 'x', 'o', 'v', 'e', 'r'}, false, false, ""},
        {"negative length", {0xff, 0xff, 0xff, 0xff, 'o', 'v', 'e', 'r'}, false, false, ""},
        {"huge length", {0xff, 0xff, 0xff, 0x7f, 'o', 'v', 'e', 'r'}, false, false, ""},
        {"three bytes", {1, 0, 0}, false, false, ""},
        {"zero length", {0, 0, 0, 0, 'o', 'v', 'e', 'r'}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFile("hand.dat", c.file);
        CFileRD store("hand.dat");
        const ReadResult r = readAll(store);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.handedOut, c.handedOut);
        if (c.ok) {
            EXPECT_EQ(r.payload, bytesOf(c.payload));
        }
        int n = -1;
        store.getConfigLength(n);
        EXPECT_EQ(n, c.handedOut ? r.length : 0);
        // Reading never changes the file; only the next save replaces it.
        EXPECT_EQ(fileBytes("hand.dat"), c.file);
    }
}

TEST_F(Store, ShorterRecordReplacesLongerOneWhole) {
    std::vector<uint8_t> big(2725, 0xAB), small(320, 0x11);
    CFileRD store("rec.dat");
    ASSERT_TRUE(store.Write(big.data(), int(big.size())));
    ASSERT_TRUE(store.Write(small.data(), int(small.size())));
    ReadResult r = readAll(store);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.payload, small);
    // Replaced, not overwritten in place: nothing of the longer record is left behind.
    EXPECT_EQ(fileBytes("rec.dat"), recordFile(small));
    CFileRD reopened("rec.dat");
    r = readAll(reopened);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.payload, small);
    EXPECT_FALSE(std::filesystem::exists(path("rec.dat.tmp")));
}

TEST_F(Store, SecondStoreOnTheSameFileSeesReplacements) {
    CFileRD writer("shared.dat"), reader("shared.dat");
    for (const std::string text : {"first", "second record", "3rd"}) {
        ASSERT_TRUE(writer.Write(text.data(), int(text.size())));
        EXPECT_EQ(readAll(reader).payload, bytesOf(text));
        int n = 0;
        reader.getConfigLength(n);
        EXPECT_EQ(n, int(text.size()));
    }
}

TEST_F(Store, FailedWriteKeepsTheOldRecord) {
    const std::vector<uint8_t> old = bytesOf("old record"), next = bytesOf("new record!");
    CFileRD store("rec.dat");
    ASSERT_TRUE(store.Write(old.data(), int(old.size())));
    // A directory where the temporary file must go makes the replacement fail.
    std::filesystem::create_directory(path("rec.dat.tmp"));
    EXPECT_FALSE(store.Write(next.data(), int(next.size())));
    int n = 0;
    store.getConfigLength(n);
    EXPECT_EQ(n, int(old.size()));
    EXPECT_EQ(readAll(store).payload, old);
    EXPECT_EQ(fileBytes("rec.dat"), recordFile(old));
    EXPECT_NE(log().find("rec.dat.tmp"), std::string::npos);
}

// A game saving on a full disk (background writes included) tells the player once per file, keeps
// its last good record, and tells again only after a save of that file has worked in between.
TEST_F(Store, FailedSavesAreReportedOncePerFileUntilOneWorks) {
    persistence::resetSaveFailures();
    std::mutex lock;
    std::vector<std::string> told;
    persistence::setSaveFailedNotice([&](const std::string& group) {
        std::lock_guard<std::mutex> lk(lock);
        told.push_back(group);
    });
    auto toldNow = [&] {
        std::lock_guard<std::mutex> lk(lock);
        return told;
    };
    const std::vector<uint8_t> good = bytesOf("good record"), big(4096, 7);
    {
        CFileRD game("game.dat"), other("other.dat", "other game");
        ASSERT_TRUE(game.Write(good.data(), int(good.size())));
        {
            testsupport::FileSizeLimit full(1024);
            for (int i = 0; i < 9; ++i) game.Write_v2(big.data(), int(big.size()));
            EXPECT_FALSE(game.Write(big.data(), int(big.size())));
            EXPECT_FALSE(other.Write(big.data(), int(big.size())));
            EXPECT_FALSE(other.Write(big.data(), int(big.size())));
            // Let the background writer try what is still queued.
            for (int i = 0; i < 100 && toldNow().size() < 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        EXPECT_EQ(toldNow(), (std::vector<std::string>{"game.dat", "other game"}));
        EXPECT_EQ(readAll(game).payload, good) << "the last good save stays";
        // Once a save works, the next failure is told again.
        ASSERT_TRUE(game.Write(good.data(), int(good.size())));
        {
            testsupport::FileSizeLimit full(1024);
            EXPECT_FALSE(game.Write(big.data(), int(big.size())));
        }
        EXPECT_EQ(toldNow().size(), 3u);
    }
    persistence::setSaveFailedNotice(nullptr);
    persistence::resetSaveFailures();
}

// A screen being left waits for what it queued, so a store opened next (the next visit's) reads it.
TEST_F(Store, FinishPendingWritesWhatWasQueued) {
    const std::vector<uint8_t> first = bytesOf("first"), last = bytesOf("the last record");
    CFileRD writer("left.dat");
    for (int i = 0; i < 20; ++i) writer.Write_v2(first.data(), int(first.size()));
    writer.Write_v2(last.data(), int(last.size()));
    ASSERT_TRUE(writer.finishPending());
    CFileRD reader("left.dat");
    EXPECT_EQ(readAll(reader).payload, last);
    EXPECT_TRUE(writer.finishPending()) << "nothing left to write";
}

TEST_F(Store, StoreWithoutFileFailsEverything) {
    CFileRD store("no-such-dir/rec.dat");
    EXPECT_FALSE(store.isOpen());
    const uint8_t b[8] = {};
    EXPECT_FALSE(store.Write(b, 8));
    EXPECT_FALSE(readAll(store).handedOut);
    int n = -1;
    store.getConfigLength(n);
    EXPECT_EQ(n, 0);
}

TEST_F(Store, InvalidArgumentsAreRefused) {
    CFileRD store("rec.dat");
    const uint8_t b[4] = {1, 2, 3, 4};
    EXPECT_FALSE(store.Write(b, -1));
    EXPECT_FALSE(store.Write(nullptr, 4));
    EXPECT_FALSE(store.Write_v2(b, -1));
    EXPECT_TRUE(fileBytes("rec.dat").empty());
}

// Background writer: each record is a run of one byte value, so a mixture of two is visible.
std::vector<uint8_t> runRecord(uint8_t value, size_t n) { return std::vector<uint8_t>(n, value); }

bool isWholeRun(const std::vector<uint8_t>& p) {
    return !p.empty() && std::all_of(p.begin(), p.end(), [&](uint8_t b) { return b == p[0]; });
}

TEST_F(Store, BurstOfBackgroundWritesEndsWithTheLastRecordAndNoMixture) {
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    {
        CFileRD store("burst.dat");
        // A second store reads the file while the writer replaces it.
        std::thread reader([&] {
            while (!stop) {
                CFileRD peek("burst.dat");
                ReadResult r = readAll(peek);
                if (r.ok && !isWholeRun(r.payload)) ++mixed;
            }
        });
        for (int i = 1; i <= 10; ++i) {
            const auto rec = runRecord(uint8_t(i), i % 2 ? 2725 : 320);
            EXPECT_TRUE(store.Write_v2(rec.data(), int(rec.size())));
        }
        // The writer wakes at least every 30 ms; give it a few rounds before asking.
        ReadResult r;
        for (int tries = 0; tries < 200; ++tries) {
            r = readAll(store);
            if (r.ok && r.payload[0] == 10) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.payload, runRecord(10, 320));
        stop = true;
        reader.join();
    }
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_EQ(fileBytes("burst.dat"), recordFile(runRecord(10, 320)));
}

TEST_F(Store, DestroyingRightAfterBackgroundWriteStillWritesTheRecord) {
    for (int round = 0; round < 20; ++round) {
        const auto rec = runRecord(uint8_t(round + 1), 100 + size_t(round));
        {
            CFileRD store("last.dat");
            ASSERT_TRUE(store.Write_v2(rec.data(), int(rec.size())));
        }
        ASSERT_EQ(fileBytes("last.dat"), recordFile(rec)) << "round " << round;
    }
}

TEST_F(Store, ImmediateWriteIsNotOvertakenByAnOlderBackgroundRecord) {
    // A game saves in the background after every move and marks the end at once: the mark must
    // stay, whether the queued save is still waiting or already being written.
    for (int round = 0; round < 50; ++round) {
        const auto queued = runRecord(uint8_t(round + 1), 252);
        const auto mark = runRecord(uint8_t(0xEE), 1);
        {
            CFileRD store("order.dat");
            ASSERT_TRUE(store.Write_v2(queued.data(), int(queued.size())));
            if (round % 2) std::this_thread::yield();
            ASSERT_TRUE(store.Write(mark.data(), int(mark.size())));
        }
        ASSERT_EQ(fileBytes("order.dat"), recordFile(mark)) << "round " << round;
    }
}

}  // namespace
