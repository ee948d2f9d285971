#include "net/NetBestValueDb.h"

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace net {
namespace {

const char* kCreateBestValue =
    "CREATE TABLE `NetBestValue` (`HurdleKey` TEXT,`Prop` CHAR,'BestValue' INTEGER,PRIMARY KEY(HurdleKey));";
const char* kCreateGift = "CREATE TABLE `NetGift` (`GiftSn` TEXT,`GiftContext` TEXT,PRIMARY KEY(GiftSn));";

// A prepared statement that finalizes itself.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : m_db(db) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            QE_LOGE("sqlite3_get_table err, %s, %d", sqlite3_errmsg(db), sqlite3_errcode(db));
            m_stmt = nullptr;
        }
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() { return m_stmt; }
    void bind(int i, const std::string& s) { sqlite3_bind_text(m_stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void bind(int i, int v) { sqlite3_bind_int(m_stmt, i, v); }
    // Runs a statement that returns no rows.
    bool run() {
        if (!m_stmt) return false;
        int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE) {
            QE_LOGE("sqlite3_exec err %s, %d", sqlite3_errmsg(m_db), rc);
            return false;
        }
        return true;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace

std::string NetBestValueDb::defaultPath() { return qe::FileUtils::getInstance().writablePathFor("NetBestValue.db"); }

NetBestValueDb::NetBestValueDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
        QE_LOGE("sqlite3_open err, %s, %s", path.c_str(), m_db ? sqlite3_errmsg(m_db) : "no memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, 2000);
    if (!ensureTable("NetBestValue", kCreateBestValue) || !ensureTable("NetGift", kCreateGift)) {
        // A file that is not a database (or cannot be written) behaves like a failed lookup:
        // submissions still go out, nothing is cached.
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

NetBestValueDb::~NetBestValueDb() { sqlite3_close(m_db); }

bool NetBestValueDb::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        QE_LOGE("sqlite3_exec err %s, %d", err ? err : "?", sqlite3_errcode(m_db));
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool NetBestValueDb::ensureTable(const char* name, const char* createSql) {
    Stmt q(m_db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
    if (!q) return false;
    q.bind(1, std::string(name));
    int rc = sqlite3_step(q.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        QE_LOGE("sqlite3_get_table err, %s, %d", sqlite3_errmsg(m_db), rc);
        return false;
    }
    return exec(createSql);
}

bool NetBestValueDb::lookup(const std::string& key, std::optional<Row>& row) {
    row.reset();
    if (!m_db) return false;
    Stmt q(m_db, "SELECT Prop, BestValue FROM NetBestValue WHERE HurdleKey=?1");
    if (!q) return false;
    q.bind(1, key);
    int rc = sqlite3_step(q.get());
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) {
        QE_LOGE("sqlite3_get_table err, %s, %d", sqlite3_errmsg(m_db), rc);
        return false;
    }
    Row r;
    const unsigned char* prop = sqlite3_column_text(q.get(), 0);
    r.prop = prop ? static_cast<char>(prop[0]) : 0;
    r.value = sqlite3_column_int(q.get(), 1);
    row = r;
    return true;
}

bool NetBestValueDb::insert(const std::string& key, char prop, int value) {
    Stmt q(m_db, "INSERT OR REPLACE INTO NetBestValue (HurdleKey, Prop, BestValue) VALUES (?1, ?2, ?3)");
    if (!q) return false;
    q.bind(1, key);
    q.bind(2, std::string(1, prop));
    q.bind(3, value);
    return q.run();
}

bool NetBestValueDb::update(const std::string& key, char prop, int value) {
    Stmt q(m_db, "UPDATE NetBestValue SET Prop=?2, BestValue=?3 WHERE HurdleKey=?1");
    if (!q) return false;
    q.bind(1, key);
    q.bind(2, std::string(1, prop));
    q.bind(3, value);
    return q.run();
}

bool NetBestValueDb::saveGift(const std::string& code, const std::string& text) {
    Stmt q(m_db, "INSERT OR REPLACE INTO NetGift (GiftSn, GiftContext) VALUES (?1, ?2)");
    if (!q) return false;
    q.bind(1, code);
    q.bind(2, text);
    return q.run();
}

std::optional<std::string> NetBestValueDb::giftText(const std::string& code) {
    Stmt q(m_db, "SELECT GiftContext FROM NetGift WHERE GiftSn=?1");
    if (!q) return std::nullopt;
    q.bind(1, code);
    if (sqlite3_step(q.get()) != SQLITE_ROW) return std::nullopt;
    const unsigned char* t = sqlite3_column_text(q.get(), 0);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
}

bool NetBestValueDb::deleteGift(const std::string& code) {
    Stmt q(m_db, "DELETE FROM NetGift WHERE GiftSn=?1");
    if (!q) return false;
    q.bind(1, code);
    return q.run();
}

}  // namespace net
