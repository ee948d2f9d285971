#include "rewards/logic/CommendAppDb.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "rewards/logic/VelParamText.h"

namespace {

constexpr const char* kCreate =
    "CREATE TABLE `RecommendApp` (`AppName` TEXT,`AppSize` TEXT, `AppDescribe` TEXT, `PicUrl` TEXT, `AppUrl` "
    "TEXT, `LocalPicName` TEXT, PRIMARY KEY(AppName));";

std::string column(sqlite3_stmt* stmt, int c) {
    const unsigned char* text = sqlite3_column_text(stmt, c);
    if (!text) return "";
    size_t n = size_t(sqlite3_column_bytes(stmt, c));
    return std::string(reinterpret_cast<const char*>(text), std::min(n, CommendAppDb::kMaxTextBytes));
}

}  // namespace

CommendAppDb::CommendAppDb(std::string path) : path_(std::move(path)) {}

CommendAppDb::~CommendAppDb() {
    if (db_) sqlite3_close(db_);
}

bool CommendAppDb::open() {
    if (db_) return true;
    if (openFailed_) return false;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        QE_LOGE("sqlite3_open err %s, %d", db_ ? sqlite3_errmsg(db_) : "out of memory", rc);
        sqlite3_close(db_);
        db_ = nullptr;
        openFailed_ = true;  // logged once; the page shows what the server sends
        return false;
    }
    sqlite3_busy_timeout(db_, 200);
    return true;
}

bool CommendAppDb::ensureTable() {
    if (!open()) return false;
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "select 1 from sqlite_master where type = 'table' and name = ?1", -1, &stmt, nullptr);
    bool found = false;
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, kTable, -1, SQLITE_STATIC);
        rc = sqlite3_step(stmt);
        found = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        QE_LOGE("sqlite3_exec err, %s, %d", sqlite3_errmsg(db_), rc);
        return false;
    }
    if (found) return true;
    char* err = nullptr;
    rc = sqlite3_exec(db_, kCreate, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) QE_LOGE("sqlite3_exec err, %s, %d", err ? err : sqlite3_errmsg(db_), rc);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool CommendAppDb::save(const RecommendApp& app) {
    if (!open()) return false;
    static const char* kInsert =
        "INSERT OR REPLACE INTO `RecommendApp` (AppName, AppSize, AppDescribe, PicUrl, AppUrl, LocalPicName) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kInsert, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const std::string* values[] = {&app.name, &app.size, &app.describe, &app.picUrl, &app.appUrl, &app.localPic};
        for (int i = 0; i < 6; ++i)
            sqlite3_bind_text(stmt, i + 1, values[i]->data(), int(values[i]->size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) QE_LOGE("sqlite3_exec err, %s, %d", sqlite3_errmsg(db_), rc);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

std::vector<RecommendApp> CommendAppDb::load() {
    std::vector<RecommendApp> apps;
    if (!open()) return apps;
    static const char* kSelect =
        "SELECT AppName, AppSize, AppDescribe, PicUrl, AppUrl, LocalPicName FROM `RecommendApp` ORDER BY rowid";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelect, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && apps.size() < kMaxRows) {
            RecommendApp app{column(stmt, 0), column(stmt, 1), column(stmt, 2),
                             column(stmt, 3), column(stmt, 4), column(stmt, 5)};
            if (app.name.empty()) continue;
            // A stored picture name is used only when it would still be chosen for its URL.
            if (app.localPic != localPictureName(app.picUrl)) app.localPic.clear();
            apps.push_back(std::move(app));
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        QE_LOGE("sqlite3_exec err, %s, %d", sqlite3_errmsg(db_), rc);
        apps.clear();
    } else if (apps.empty()) {
        QE_LOGI("sqlite3_get_table have no data");
    }
    sqlite3_finalize(stmt);
    return apps;
}

std::string CommendAppDb::localPictureName(std::string_view url) {
    if (!vel_param::isPictureUrl(url)) return "";
    // Queries and fragments are not part of the file's name; the host is not a file name.
    url = url.substr(0, url.find_first_of("?#"));
    size_t path = url.find('/', url.find("://") + 3);
    if (path == std::string_view::npos) return "";
    std::string_view name = url.substr(url.rfind('/') + 1);
    return vel_param::picturePath("", name) ? std::string(name) : std::string();
}
