#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using qe::SettingsStore;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        dir_ = folder_.path();
        path_ = dir_ + "/settings.db";
        qe::setLogSink([this](qe::LogLevel, std::string_view line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_ += std::string(line) + "\n";
        });
    }
    void TearDown() override {
        SettingsStore::resetInstance();
        qe::setLogSink({});
    }
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("settings.db.bad-", 0) == 0) out.push_back(e.path());
        return out;
    }
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string log() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }

    qelvar_test::TempFolder folder_{"qelvar-settings"};
    std::string dir_, path_;
    std::mutex logMutex_;
    std::string log_;
};

TEST_F(SettingsStoreTest, EveryTypeRoundTripsThroughTheFile) {
    const std::string withNul("a\0b", 3);
    {
        SettingsStore s(path_);
        s.setBoolForKey("b.true", true);
        s.setBoolForKey("b.false", false);
        s.setIntegerForKey("i.min", INT_MIN);
        s.setIntegerForKey("i.max", INT_MAX);
        s.setInt64ForKey("l.min", INT64_MIN);
        s.setInt64ForKey("l.max", INT64_MAX);
        s.setFloatForKey("f.tenth", 0.1f);
        s.setFloatForKey("f.tiny", FLT_MIN);
        s.setDoubleForKey("d.third", 1.0 / 3.0);
        s.setDoubleForKey("d.big", -DBL_MAX);
        s.setStringForKey("s.utf8", "楚河 汉界");
        s.setStringForKey("s.empty", "");
        s.setStringForKey("s.nul", withNul);
        s.setStringForKey("it's; DROP TABLE settings;--", "quoted");
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s(path_);
    EXPECT_TRUE(s.getBoolForKey("b.true"));
    EXPECT_FALSE(s.getBoolForKey("b.false", true));
    EXPECT_EQ(s.getIntegerForKey("i.min"), INT_MIN);
    EXPECT_EQ(s.getIntegerForKey("i.max"), INT_MAX);
    EXPECT_EQ(s.getInt64ForKey("l.min"), INT64_MIN);
    EXPECT_EQ(s.getInt64ForKey("l.max"), INT64_MAX);
    EXPECT_EQ(s.getFloatForKey("f.tenth"), 0.1f);
    EXPECT_EQ(s.getFloatForKey("f.tiny"), FLT_MIN);
    EXPECT_EQ(s.getDoubleForKey("d.third"), 1.0 / 3.0);
    EXPECT_EQ(s.getDoubleForKey("d.big"), -DBL_MAX);
    EXPECT_EQ(s.getStringForKey("s.utf8"), "楚河 汉界");
    EXPECT_TRUE(s.hasKey("s.empty"));
    EXPECT_EQ(s.getStringForKey("s.empty", "def"), "");
    EXPECT_EQ(s.getStringForKey("s.nul"), withNul);
    EXPECT_EQ(s.getStringForKey("it's; DROP TABLE settings;--"), "quoted");
}

TEST_F(SettingsStoreTest, MissingKeysGiveTheCallersDefault) {
    SettingsStore s(path_);
    EXPECT_FALSE(s.hasKey("nope"));
    EXPECT_TRUE(s.getBoolForKey("nope", true));
    EXPECT_EQ(s.getIntegerForKey("nope", 7), 7);
    EXPECT_EQ(s.getInt64ForKey("nope", -8), -8);
    EXPECT_EQ(s.getFloatForKey("nope", 1.5f), 1.5f);
    EXPECT_EQ(s.getDoubleForKey("nope", 2.5), 2.5);
    EXPECT_EQ(s.getStringForKey("nope", "x"), "x");
    EXPECT_EQ(s.getIntegerForKey(nullptr, 3), 3);
}

// Values written under one type and read under another: numbers convert, text that is no
// number falls back to the default rather than to a half-parsed value.
TEST_F(SettingsStoreTest, ReadsAcrossTypes) {
    SettingsStore s(path_);
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
        bool asBool;
    } cases[] = {
        {"12", 12, 12.0, true}, {"-3", -3, -3.0, true},  {"2.75", 2, 2.75, true},
        {"0", 0, 0.0, false},   {"abc", -1, -1.0, true}, {"12abc", -1, -1.0, true},
    };
    for (const auto& c : cases) {
        s.setStringForKey("k", c.text);
        EXPECT_EQ(s.getIntegerForKey("k", -1), c.asInt) << c.text;
        EXPECT_EQ(s.getDoubleForKey("k", -1.0), c.asDouble) << c.text;
        EXPECT_EQ(s.getBoolForKey("k", true), c.asBool) << c.text;
    }
    s.setBoolForKey("k", true);
    EXPECT_EQ(s.getIntegerForKey("k"), 1);
}

TEST_F(SettingsStoreTest, OnlyFlushCommitsAndDeletesPersist) {
    SettingsStore writer(path_);
    writer.setIntegerForKey("gold", 10);
    writer.setIntegerForKey("level", 3);
    ASSERT_TRUE(writer.flush());
    writer.setIntegerForKey("gold", 20);
    writer.deleteValueForKey("level");
    EXPECT_EQ(writer.getIntegerForKey("gold"), 20);  // visible in memory at once
    EXPECT_FALSE(writer.hasKey("level"));
    {
        SettingsStore other(path_);
        EXPECT_EQ(other.getIntegerForKey("gold"), 10);
        EXPECT_EQ(other.getIntegerForKey("level"), 3);
    }
    ASSERT_TRUE(writer.flush());
    SettingsStore after(path_);
    EXPECT_EQ(after.getIntegerForKey("gold"), 20);
    EXPECT_FALSE(after.hasKey("level"));
}

// A commit handed to the background reaches the file without the caller waiting, and one still
// pending when the store closes is finished first.
TEST_F(SettingsStoreTest, BackgroundFlushCommitsAndIsFinishedOnClose) {
    {
        SettingsStore writer(path_);
        writer.setIntegerForKey("best", 700);
        writer.flushSoon();
        bool seen = false;
        for (int i = 0; i < 200 && !seen; ++i) {
            SettingsStore other(path_);
            seen = other.getIntegerForKey("best") == 700;
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(seen);
        for (int i = 1; i <= 50; ++i) {
            writer.setIntegerForKey("best", 700 + i);
            writer.flushSoon();
        }
    }
    SettingsStore after(path_);
    EXPECT_EQ(after.getIntegerForKey("best"), 750);
}

// A flush that cannot commit (another process holds the file locked) reports it and keeps the
// changes pending, so the next flush writes them.
TEST_F(SettingsStoreTest, FailedFlushKeepsTheChangesForTheNextOne) {
    SettingsStore s(path_);
    s.setIntegerForKey("gold", 1);
    ASSERT_TRUE(s.flush());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.setIntegerForKey("gold", 2);
    s.deleteValueForKey("gold");
    s.setIntegerForKey("gems", 3);
    EXPECT_FALSE(s.flush());
    EXPECT_NE(log().find("flush of"), std::string::npos);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(s.flush());
    SettingsStore again(path_);
    EXPECT_FALSE(again.hasKey("gold"));
    EXPECT_EQ(again.getIntegerForKey("gems"), 3);
}

TEST_F(SettingsStoreTest, ProcessWideStoreLivesInTheWritableDirectoryAndSurvivesRelaunch) {
    qe::FileUtils::getInstance().setWritablePath(dir_);
    SettingsStore::getInstance().setStringForKey("UserName", "player");
    SettingsStore::getInstance().setIntegerForKey("Level", 5);
    EXPECT_EQ(SettingsStore::getInstance().path(), path_);
    SettingsStore::resetInstance();  // a clean exit flushes what is pending
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_EQ(SettingsStore::getInstance().getStringForKey("UserName"), "player");
    EXPECT_EQ(SettingsStore::getInstance().getIntegerForKey("Level"), 5);
}

// Builds a healthy store with enough rows to span many pages, then scribbles over one of them.
std::string damagedStore(const std::string& path) {
    {
        SettingsStore s(path);
        for (int i = 0; i < 400; ++i)
            s.setStringForKey(("key" + std::to_string(i)).c_str(), std::string(100, char('a' + i % 26)));
        s.flush();
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 4096 * 2; i < 4096 * 2 + 600 && i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ (i * 7));
    return bytes;
}

std::string foreignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, value INTEGER); INSERT INTO scores VALUES('a', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SettingsStoreTest, UnreadableStoreIsMovedAsideAndAFreshOneStarted) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"text file", "this is not a database at all\n"},
        {"binary garbage", std::string(5000, '\x93')},
        {"sqlite header then garbage", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f')},
    };
    {
        std::string scratch = dir_ + "/scratch.db";
        cases.push_back({"foreign database", foreignDatabase(scratch)});
        fs::remove(scratch);
        cases.push_back({"damaged page", damagedStore(scratch)});
        fs::remove(scratch);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : asideFiles()) fs::remove(f);
        fs::remove(path_);
        writeFile(path_, c.bytes);
        {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.clear();
        }
        {
            SettingsStore s(path_);
            s.setIntegerForKey("after", 1);
            EXPECT_TRUE(s.flush());
        }
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes);  // kept untouched for inspection
        EXPECT_NE(log().find("moved to"), std::string::npos) << log();
        SettingsStore again(path_);
        EXPECT_EQ(again.getIntegerForKey("after"), 1);
        EXPECT_TRUE(asideFiles().size() == 1u);  // the fresh store is healthy
    }
}

TEST_F(SettingsStoreTest, UnknownRowTypesAreSkipped) {
    {
        SettingsStore s(path_);
        s.setIntegerForKey("good", 4);
        s.flush();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_exec(db, "INSERT INTO settings VALUES('odd', 99, 'x')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SettingsStore s(path_);
    EXPECT_EQ(s.getIntegerForKey("good"), 4);
    EXPECT_FALSE(s.hasKey("odd"));
}

// A child process commits numbered batches as fast as it can and is killed at random moments;
// every reopen must see one whole batch: all keys carry the same number. The child reports its
// first commit through a pipe, so every trial is known to have committed something new.
TEST_F(SettingsStoreTest, KillAtAnyMomentLeavesAWholeBatch) {
    constexpr int kKeys = 40;
    std::mt19937 rng(12345);
    int64_t lastSeen = 0;
    for (int trial = 0; trial < 30; ++trial) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            SettingsStore s(path_);
            int64_t n = s.getInt64ForKey("batch");
            for (bool first = true;; first = false) {
                ++n;
                for (int k = 0; k < kKeys; ++k)
                    s.setStringForKey(("k" + std::to_string(k)).c_str(), std::to_string(n) + std::string(200, 'x'));
                s.setInt64ForKey("batch", n);
                s.flush();
                if (first && ::write(ready[1], "r", 1) != 1) ::_exit(1);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "the writer died before its first commit in trial " << trial;

        SettingsStore s(path_);
        EXPECT_TRUE(asideFiles().empty()) << "store was damaged in trial " << trial;
        int64_t batch = s.getInt64ForKey("batch");
        EXPECT_GT(batch, lastSeen) << "a committed batch was lost in trial " << trial;
        lastSeen = batch;
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(s.getStringForKey(("k" + std::to_string(k)).c_str()),
                      std::to_string(batch) + std::string(200, 'x'))
                << "trial " << trial << " key " << k;
    }
}

TEST_F(SettingsStoreTest, ConcurrentWritersReadersAndFlushes) {
    SettingsStore s(path_);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            std::string key = "t" + std::to_string(t);
            for (int i = 1; i <= 500; ++i) {
                s.setIntegerForKey(key.c_str(), i);
                EXPECT_EQ(s.getIntegerForKey(key.c_str()), i);
            }
        });
    }
    std::thread flusher([&] {
        while (!stop.load()) s.flush();
    });
    for (auto& t : threads) t.join();
    stop = true;
    flusher.join();
    ASSERT_TRUE(s.flush());
    SettingsStore again(path_);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(again.getIntegerForKey(("t" + std::to_string(t)).c_str()), 500);
}

}  // namespace

// Another program holding the file locked at start is not damage: nothing is moved aside, the
// store runs on memory, and once the lock is gone a flush reads the file, whose values win over
// ones made up meanwhile (the device id), while new keys are written.
TEST_F(SettingsStoreTest, ALockedStoreIsKeptAndReadOnceFree) {
    {
        SettingsStore s(path_);
        s.setStringForKey("DeviceId", "the-players-id");
        s.setIntegerForKey("GameFlag", 10042);
        ASSERT_TRUE(s.flush());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        SettingsStore s(path_);
        EXPECT_TRUE(asideFiles().empty()) << log();
        EXPECT_FALSE(s.hasKey("DeviceId"));
        s.setStringForKey("DeviceId", "made-up-while-locked");
        s.setIntegerForKey("SoundOn", 1);
        EXPECT_FALSE(s.flush());  // still locked: nothing written, nothing lost
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(s.getStringForKey("DeviceId"), "the-players-id");
        EXPECT_EQ(s.getIntegerForKey("GameFlag"), 10042);
    }
    sqlite3_close(other);
    EXPECT_TRUE(asideFiles().empty());
    SettingsStore again(path_);
    EXPECT_EQ(again.getStringForKey("DeviceId"), "the-players-id");
    EXPECT_EQ(again.getIntegerForKey("GameFlag"), 10042);
    EXPECT_EQ(again.getIntegerForKey("SoundOn"), 1);
}

// The in-memory store reads the bytes of a real settings file and refuses garbage with a fresh,
// empty store; neither touches the disk.
TEST_F(SettingsStoreTest, InMemoryStoreFromTheBytesOfAFile) {
    {
        SettingsStore s(path_);
        s.setStringForKey("UserName", "player");
        ASSERT_TRUE(s.flush());
    }
    const std::string image = readFile(path_);
    auto mem = SettingsStore::fromImage(image.data(), image.size());
    EXPECT_EQ(mem->getStringForKey("UserName"), "player");
    mem->setIntegerForKey("gold", 3);
    EXPECT_TRUE(mem->flush());
    auto garbage = SettingsStore::fromImage("not a database", 14);
    EXPECT_FALSE(garbage->hasKey("UserName"));
    garbage->setIntegerForKey("gold", 1);
    EXPECT_TRUE(garbage->flush());
    EXPECT_EQ(garbage->getIntegerForKey("gold"), 1);
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(readFile(path_), image);
}
