#include "rewards/logic/CCoinGiftDBManager.h"

#include <sqlite3.h>

#include <charconv>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

std::unique_ptr<CCoinGiftDBManager>& instance() {
    static std::unique_ptr<CCoinGiftDBManager> manager;
    return manager;
}

// Whole decimal numbers only; anything else is no plays.
int parsePlays(const std::string& text) {
    int value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || p != text.data() + text.size() || value < 0) return 0;
    return value;
}

}  // namespace

CCoinGiftDBManager* CCoinGiftDBManager::getInstance() {
    auto& m = instance();
    if (!m) m.reset(new CCoinGiftDBManager());
    return m.get();
}

void CCoinGiftDBManager::resetInstance() { instance().reset(); }

CCoinGiftDBManager::~CCoinGiftDBManager() {
    if (db_) sqlite3_close(db_);
}

bool CCoinGiftDBManager::open() {
    if (db_) return true;
    if (openFailed_) return false;
    std::string path = qe::FileUtils::getInstance().getWritablePath() + kFileName;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        QE_LOGE("sqlite3_open err %s, %d", db_ ? sqlite3_errmsg(db_) : "out of memory", rc);
        sqlite3_close(db_);
        db_ = nullptr;
        openFailed_ = true;  // logged once; the games go on from memory
        return false;
    }
    sqlite3_busy_timeout(db_, 200);
    std::vector<std::string> found;
    if (getDataFromDB(found, "select name from sqlite_master where type = 'table' and name = 'coingift'") ==
        SQLITE_NOTFOUND)
        execute(kCreateTable);
    return true;
}

int CCoinGiftDBManager::execute(const std::string& sql) { return setDatatoDB(sql); }

// Prepares sql with its texts bound and takes the first step: -1 without sql or a database (the
// log line is written here), else SQLite's code (SQLITE_ROW or SQLITE_DONE when it ran). The caller
// finalizes *stmt.
int CCoinGiftDBManager::stepOnce(const std::string& sql, const std::vector<std::string>& params, sqlite3_stmt** stmt) {
    *stmt = nullptr;
    if (sql.empty()) {
        QE_LOGE("int error : sql is null");
        return -1;
    }
    if (!open()) return -1;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(*stmt, int(i + 1), params[i].data(), int(params[i].size()), SQLITE_TRANSIENT);
    return sqlite3_step(*stmt);
}

int CCoinGiftDBManager::setDatatoDB(const std::string& sql, const std::vector<std::string>& params) {
    sqlite3_stmt* stmt = nullptr;
    int rc = stepOnce(sql, params, &stmt);
    if (rc == -1) return -1;
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    if (rc != SQLITE_OK) QE_LOGE("sqlite3_exec err, %s, %d", sqlite3_errmsg(db_), rc);
    sqlite3_finalize(stmt);
    return rc;
}

int CCoinGiftDBManager::getDataFromDB(std::vector<std::string>& rows, const std::string& sql,
                                      const std::vector<std::string>& params) {
    rows.clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = stepOnce(sql, params, &stmt);
    if (rc == -1) return -1;
    int found = 0;
    if (rc == SQLITE_ROW) {
        found = 1;
        for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                              text ? size_t(sqlite3_column_bytes(stmt, c)) : 0);
        }
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) QE_LOGE("sqlite3_get_table err %s, %d, ret value %d", sqlite3_errmsg(db_), rc, rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return rc;
    return found ? 0 : SQLITE_NOTFOUND;
}

bool CCoinGiftDBManager::readPlays(const std::string& coinType, Row& row) {
    std::vector<std::string> cols;
    static const std::string kSelect = "select coindate, playtimes from coingift where cointype = ?1";
    int rc = getDataFromDB(cols, kSelect, {coinType});
    if (rc == 0 && cols.size() == 2) {
        row.date = cols[0];
        row.playTimes = parsePlays(cols[1]);
        return true;
    }
    auto it = written_.find(coinType);
    if (it == written_.end()) return false;
    row = it->second;
    return true;
}

void CCoinGiftDBManager::writePlays(const std::string& coinType, const Row& row) {
    written_[coinType] = row;
    setDatatoDB("insert or replace into coingift (cointype, coindate, playtimes) values (?1, ?2, ?3)",
                {coinType, row.date, std::to_string(row.playTimes)});
}
