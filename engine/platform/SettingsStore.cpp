#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace qe {
namespace {

// Marks files this store created, so a foreign SQLite file is not mistaken for ours ("QELV").
constexpr int kApplicationId = 0x51454C56;

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<SettingsStore>& instanceSlot() {
    static std::unique_ptr<SettingsStore> slot;
    return slot;
}

bool parseInt64(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end == s.c_str()) return false;
    // Numbers written as reals (e.g. a value first stored as a float) still read as integers.
    if (*end == '.' || *end == 'e' || *end == 'E') {
        double d = std::strtod(s.c_str(), &end);
        if (*end != '\0' || !std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    if (*end != '\0') return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0') return false;
    out = v;
    return true;
}

std::string formatDouble(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

// One statement, stepped to completion; false (with the SQLite message logged) on any error.
bool exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QE_LOGE("settings: sql failed, %s, %s", sql, err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return false;
    }
    return true;
}

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    explicit operator bool() const { return s != nullptr; }
};

std::string columnText(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    int n = sqlite3_column_bytes(s, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<SettingsStore>(FileUtils::getInstance().writablePathFor("settings.db"));
    return *slot;
}

void SettingsStore::resetInstance() {
    std::unique_ptr<SettingsStore> old;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        old = std::move(instanceSlot());
    }
    // Destroyed outside the lock: the destructor flushes, which may take a disk sync.
}

SettingsStore::SettingsStore(const std::string& path) : path_(path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open()) {
        // Keep working from memory so the game still runs; flush() reports the failure.
        QE_LOGE("settings: cannot open %s, values will not persist", path_.c_str());
    }
}

SettingsStore::~SettingsStore() {
    {
        std::lock_guard<std::mutex> lock(soonMutex_);
        soonStopping_ = true;
    }
    soonCv_.notify_all();
    if (flusher_.joinable()) flusher_.join();
    flush();
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

namespace {

enum class OpenResult { Ok, Bad, Busy, Failed };

constexpr int kBusyMs = 2000;     // waiting for another program's lock at start (and per commit)
constexpr int kLateBusyMs = 100;  // the same when a flush tries to read the file at last

bool isBusy(sqlite3* db) {
    const int rc = sqlite3_errcode(db) & 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Opens the file and makes sure it is a healthy store of ours, creating the schema in an empty
// one. Bad means the file exists but is not usable (foreign, wrong schema or damaged); Busy that
// another program holds it locked past `busyMs`, which says nothing about its health.
// `image`: the bytes of a settings file to open in memory (`path` is then a memdb URI).
OpenResult openChecked(const std::string& path, sqlite3*& db, int busyMs, const std::string* image = nullptr) {
    db = nullptr;
    int rc = sqlite3_open_v2(
        path.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | (image ? SQLITE_OPEN_URI : 0), nullptr);
    if (rc == SQLITE_OK && image && !image->empty()) {
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image->size()));
        if (copy) std::memcpy(copy, image->data(), image->size());
        rc = copy ? sqlite3_deserialize(db, "main", copy, sqlite3_int64(image->size()), sqlite3_int64(image->size()),
                                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE)
                  : SQLITE_NOMEM;
    }
    if (rc != SQLITE_OK) {
        QE_LOGE("settings: open failed, %s, %s", path.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        db = nullptr;
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db, busyMs);
    // close_v2: a statement still open in the caller's scope is finalized after the close.
    auto fail = [&](const char* why) {
        if (isBusy(db)) {
            QE_LOGW("settings: %s is locked by another program (%s)", path.c_str(), sqlite3_errmsg(db));
            sqlite3_close_v2(db);
            db = nullptr;
            return OpenResult::Busy;
        }
        QE_LOGW("settings: unreadable store %s (%s)", path.c_str(), why);
        sqlite3_close_v2(db);
        db = nullptr;
        return OpenResult::Bad;
    };
    // A rollback journal with full syncs makes every commit atomic and durable; the first
    // statement is also where a file that is not SQLite at all is detected.
    {
        Stmt s(db, "PRAGMA journal_mode=DELETE");
        if (!s) return fail(sqlite3_errmsg(db));
        if (sqlite3_step(s.s) != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    }
    if (!exec(db, "PRAGMA synchronous=FULL")) return fail("pragma");
    {
        Stmt s(db, "PRAGMA quick_check");
        if (!s || sqlite3_step(s.s) != SQLITE_ROW) return fail(sqlite3_errmsg(db));
        if (columnText(s.s, 0) != "ok") return fail("integrity check");
    }
    int tables = 0;
    {
        Stmt s(db, "SELECT count(*) FROM sqlite_master");
        if (!s || sqlite3_step(s.s) != SQLITE_ROW) return fail(sqlite3_errmsg(db));
        tables = sqlite3_column_int(s.s, 0);
    }
    if (tables == 0) {
        char sql[256];
        std::snprintf(sql, sizeof sql,
                      "BEGIN;"
                      "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value "
                      "TEXT NOT NULL);"
                      "PRAGMA application_id=%d;"
                      "PRAGMA user_version=1;"
                      "COMMIT;",
                      kApplicationId);
        if (!exec(db, sql)) {
            const bool busy = isBusy(db);
            exec(db, "ROLLBACK");
            sqlite3_close_v2(db);
            db = nullptr;
            return busy ? OpenResult::Busy : OpenResult::Failed;
        }
        sqlite3_busy_timeout(db, kBusyMs);
        return OpenResult::Ok;
    }
    {
        Stmt s(db, "PRAGMA application_id");
        if (!s || sqlite3_step(s.s) != SQLITE_ROW) return fail(sqlite3_errmsg(db));
        if (sqlite3_column_int(s.s, 0) != kApplicationId) return fail("not a settings store");
    }
    {
        Stmt s(db, "SELECT key, type, value FROM settings LIMIT 0");
        if (!s) return fail("wrong schema");
    }
    sqlite3_busy_timeout(db, kBusyMs);
    return OpenResult::Ok;
}

std::string asideName(const std::string& path) {
    std::string base = path + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string name = base;
    for (int n = 1; FileUtils::exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::fromImage(const void* data, size_t size) {
    static std::atomic<unsigned> serial{0};
    const std::string name = "file:qelvar-settings-" + std::to_string(serial.fetch_add(1)) + "?vfs=memdb";
    return std::unique_ptr<SettingsStore>(new SettingsStore(name, std::string(static_cast<const char*>(data), size)));
}

SettingsStore::SettingsStore(const std::string& uri, std::string image) : path_(uri), memory_(true) {
    std::lock_guard<std::mutex> lock(mutex_);
    OpenResult r = openChecked(path_, db_, 0, &image);
    // An unusable image gives a fresh, empty store (nothing on a disk to move aside).
    const std::string none;
    if (r != OpenResult::Ok) r = openChecked(path_, db_, 0, &none);
    if (r == OpenResult::Ok) load();
}

bool SettingsStore::open() {
    OpenResult r = openChecked(path_, db_, kBusyMs);
    if (r == OpenResult::Busy) {
        // Locked is not damaged: keep the file, run on what is in memory and read it at a later
        // flush, once the other program lets go.
        QE_LOGW("settings: running on values in memory until %s can be read", path_.c_str());
        waitingForFile_ = true;
        return true;
    }
    if (r == OpenResult::Bad) {
        std::string aside = asideName(path_);
        if (std::rename(path_.c_str(), aside.c_str()) != 0) {
            QE_LOGE("settings: cannot move %s aside, %s", path_.c_str(), std::strerror(errno));
            return false;
        }
        // A journal left next to the bad file belongs to it, not to the fresh store.
        std::string journal = path_ + "-journal";
        if (FileUtils::exists(journal)) std::rename(journal.c_str(), (aside + "-journal").c_str());
        QE_LOGW("settings: unreadable store moved to %s, starting a fresh one", aside.c_str());
        r = openChecked(path_, db_, kBusyMs);
    }
    if (r != OpenResult::Ok) return false;
    load();
    return true;
}

bool SettingsStore::openLate() {
    // Called under flushMutex_. A short wait: this runs on the interface thread's flush.
    sqlite3* db = nullptr;
    if (openChecked(path_, db, kLateBusyMs) != OpenResult::Ok) return false;
    db_ = db;
    waitingForFile_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    // What the file holds was the player's before this launch; values made up meanwhile without
    // seeing it (a fresh device id, say) must not replace it. Keys the file lacks stay pending.
    std::set<std::string, std::less<>> found;
    load(&found);
    for (auto it = dirty_.begin(); it != dirty_.end();) it = found.count(it->first) ? dirty_.erase(it) : std::next(it);
    QE_LOGI("settings: %s read at last", path_.c_str());
    return true;
}

void SettingsStore::load(std::set<std::string, std::less<>>* found) {
    Stmt s(db_, "SELECT key, type, value FROM settings");
    if (!s) return;
    int rc;
    while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) {
        std::string key = columnText(s.s, 0);
        int type = sqlite3_column_int(s.s, 1);
        if (type < Value::Bool || type > Value::Text) {
            QE_LOGW("settings: skipping %s with unknown type %d", key.c_str(), type);
            continue;
        }
        Value v;
        v.type = static_cast<Value::Type>(type);
        v.text = columnText(s.s, 2);
        if (found) found->insert(key);
        values_[std::move(key)] = std::move(v);
    }
    if (rc != SQLITE_DONE) QE_LOGE("settings: reading %s stopped, %s", path_.c_str(), sqlite3_errmsg(db_));
}

const SettingsStore::Value* SettingsStore::find(const char* key) const {
    if (!key) return nullptr;
    auto it = values_.find(std::string_view(key));
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::set(const char* key, Value::Type type, std::string text) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = values_.try_emplace(key);
    Value& v = it->second;
    // Writing back what is already stored changes nothing on disk, so it does not make the next
    // flush commit (and sync) again: screens store their whole state after every move.
    if (!added && v.type == type && v.text == text) return;
    v.type = type;
    v.text = std::move(text);
    dirty_[key] = false;
}

bool SettingsStore::getBoolForKey(const char* key, bool def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return def;
    if (v->text == "true") return true;
    if (v->text == "false") return false;
    double d;
    return parseDouble(v->text, d) ? d != 0.0 : def;
}

int SettingsStore::getIntegerForKey(const char* key, int def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    int64_t n;
    if (!v || !parseInt64(v->text, n)) return def;
    return static_cast<int>(n);
}

int64_t SettingsStore::getInt64ForKey(const char* key, int64_t def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    int64_t n;
    if (!v || !parseInt64(v->text, n)) return def;
    return n;
}

float SettingsStore::getFloatForKey(const char* key, float def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    double d;
    if (!v || !parseDouble(v->text, d)) return def;
    return static_cast<float>(d);
}

double SettingsStore::getDoubleForKey(const char* key, double def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    double d;
    if (!v || !parseDouble(v->text, d)) return def;
    return d;
}

std::string SettingsStore::getStringForKey(const char* key, const std::string& def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    return v ? v->text : def;
}

bool SettingsStore::hasKey(const char* key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(key) != nullptr;
}

void SettingsStore::setBoolForKey(const char* key, bool value) { set(key, Value::Bool, value ? "1" : "0"); }
void SettingsStore::setIntegerForKey(const char* key, int value) { set(key, Value::Int, std::to_string(value)); }
void SettingsStore::setInt64ForKey(const char* key, int64_t value) { set(key, Value::Int64, std::to_string(value)); }
// 9 and 17 significant digits are what float and double need to read back bit-exact.
void SettingsStore::setFloatForKey(const char* key, float value) { set(key, Value::Float, formatDouble(value, 9)); }
void SettingsStore::setDoubleForKey(const char* key, double value) { set(key, Value::Double, formatDouble(value, 17)); }
void SettingsStore::setStringForKey(const char* key, const std::string& value) { set(key, Value::Text, value); }

void SettingsStore::deleteValueForKey(const char* key) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(std::string_view(key));
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_[key] = true;
}

void SettingsStore::flushSoon() {
    {
        std::lock_guard<std::mutex> lock(soonMutex_);
        if (soonStopping_) return;
        soonPending_ = true;
        if (!flusher_.joinable()) {
            try {
                flusher_ = std::thread(&SettingsStore::flusherLoop, this);
            } catch (const std::system_error& e) {
                QE_LOGW("settings: no background flush (%s), flushing now", e.what());
                soonPending_ = false;
            }
        }
        if (soonPending_) {
            soonCv_.notify_one();
            return;
        }
    }
    flush();
}

void SettingsStore::flusherLoop() {
    std::unique_lock<std::mutex> lock(soonMutex_);
    for (;;) {
        soonCv_.wait(lock, [this] { return soonPending_ || soonStopping_; });
        if (!soonPending_) return;
        soonPending_ = false;
        lock.unlock();
        flush();
        lock.lock();
    }
}

bool SettingsStore::flush() {
    std::lock_guard<std::mutex> flushLock(flushMutex_);
    // Take the batch under the value lock, then write it without holding that lock, so the
    // interface thread keeps reading and setting while the disk syncs.
    struct Entry {
        std::string key;
        bool deleted;
        Value value;
    };
    std::vector<Entry> batch;
    if (!db_ && waitingForFile_ && !memory_) openLate();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (dirty_.empty()) return db_ != nullptr || !waitingForFile_;
        if (!db_) return false;
        batch.reserve(dirty_.size());
        for (const auto& [key, deleted] : dirty_)
            batch.push_back({key, deleted, deleted ? Value{} : values_.find(key)->second});
        dirty_.clear();
    }
    bool ok = exec(db_, "BEGIN IMMEDIATE");
    if (ok) {
        Stmt put(db_, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)");
        Stmt del(db_, "DELETE FROM settings WHERE key = ?1");
        ok = put && del;
        for (size_t i = 0; ok && i < batch.size(); ++i) {
            const Entry& e = batch[i];
            sqlite3_stmt* st = e.deleted ? del.s : put.s;
            sqlite3_bind_text(st, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
            if (!e.deleted) {
                sqlite3_bind_int(st, 2, e.value.type);
                sqlite3_bind_text(st, 3, e.value.text.data(), static_cast<int>(e.value.text.size()), SQLITE_STATIC);
            }
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        if (ok) ok = exec(db_, "COMMIT");
    }
    if (!ok) {
        QE_LOGE("settings: flush of %s failed, %s", path_.c_str(), sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        // The batch stays pending for the next flush; keys changed meanwhile are pending anyway
        // and their newer state wins.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : batch) dirty_.try_emplace(e.key, e.deleted);
        return false;
    }
    return true;
}

}  // namespace qe
