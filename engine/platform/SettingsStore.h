#pragma once
// The persistent key/value settings store: typed values under literal keys, kept in one SQLite
// file in the writable directory ("settings.db"). Setters change an in-memory table at once; flush()
// commits every change since the last flush in one transaction, so a kill at any moment leaves
// either the old or the new batch. An unreadable store (one that fails its checks) is renamed
// aside and a fresh one started. A store another program holds locked is not unreadable: the
// store then runs on values in memory and reads the file at a later flush; values set before it
// could be read give way to the file's own for the keys the file holds.
// Thread-safe (the net worker writes identity values while the interface thread reads).
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

struct sqlite3;

namespace qe {

class SettingsStore {
public:
    // The process-wide store, opened lazily in FileUtils' writable directory.
    static SettingsStore& getInstance();
    // Closes the process-wide store (pending changes are flushed) so the next getInstance()
    // opens the file again: what a relaunch does. Used by tests and on destruction.
    static void resetInstance();

    // Opens (or creates) a store at an explicit path.
    explicit SettingsStore(const std::string& path);
    // A store held in memory only, starting from the bytes of a settings file: the same checks
    // and reading, without a disk (fuzzing). An unusable image gives an empty store.
    static std::unique_ptr<SettingsStore> fromImage(const void* data, size_t size);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBoolForKey(const char* key, bool def = false) const;
    int getIntegerForKey(const char* key, int def = 0) const;
    int64_t getInt64ForKey(const char* key, int64_t def = 0) const;
    float getFloatForKey(const char* key, float def = 0.f) const;
    double getDoubleForKey(const char* key, double def = 0.0) const;
    std::string getStringForKey(const char* key, const std::string& def = "") const;
    bool hasKey(const char* key) const;

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setInt64ForKey(const char* key, int64_t value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);

    // Durable commit of all changes since the last flush (one transaction). False on failure.
    bool flush();
    // The same commit on this store's own background thread, for the interface thread, whose
    // frames must not wait for a disk sync. Calls while one is pending join it; destruction
    // finishes it.
    void flushSoon();

    const std::string& path() const { return path_; }

private:
    struct Value {
        enum Type { Bool, Int, Int64, Float, Double, Text } type = Text;
        std::string text;  // canonical text form; numbers are stored as text with their type
    };
    void set(const char* key, Value::Type type, std::string text);
    const Value* find(const char* key) const;
    SettingsStore(const std::string& uri, std::string image);
    bool open();
    bool openLate();
    void load(std::set<std::string, std::less<>>* found = nullptr);

    std::string path_;
    sqlite3* db_ = nullptr;     // used by flush() under flushMutex_ only (and by open/close)
    std::mutex flushMutex_;     // one flush at a time; readers and setters never wait for the disk
    mutable std::mutex mutex_;  // guards values_ and dirty_
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, bool, std::less<>> dirty_;  // key -> deleted?
    bool memory_ = false;
    bool waitingForFile_ = false;  // locked at start, not read yet; under flushMutex_

    void flusherLoop();
    std::mutex soonMutex_;  // guards the two flags below and the start of flusher_
    std::condition_variable soonCv_;
    bool soonPending_ = false;
    bool soonStopping_ = false;
    std::thread flusher_;
};

}  // namespace qe
