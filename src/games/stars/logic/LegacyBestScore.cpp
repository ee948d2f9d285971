#include "games/stars/logic/LegacyBestScore.h"

#include <sqlite3.h>

#include <charconv>

#include "games/stars/logic/StarGame.h"
#include "games/stars/logic/StarMode.h"

std::optional<std::string> readLocalStorageItem(const std::string& dbPath, const std::string& key) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<std::string> value;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            int n = sqlite3_column_bytes(stmt, 0);
            value = text ? std::string(reinterpret_cast<const char*>(text), size_t(n)) : std::string();
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

int parseLegacyInt(const std::optional<std::string>& text) {
    if (!text || text->empty()) return 0;
    int value = 0;
    const char* b = text->data();
    const char* e = b + text->size();
    auto [p, ec] = std::from_chars(b, e, value);
    return ec == std::errc() && p == e ? value : 0;
}

void migrateBestScore(StarStorage& storage, const std::string& dbPath) {
    if (storage.getInt(starKey(star_keys::kLoadOldSave), 1) == 0) return;
    if (storage.getInt(starKey(star_keys::kBestScore), 0) > 0) return;
    int value = parseLegacyInt(readLocalStorageItem(dbPath, "starBestScore"));
    storage.setInt(starKey(star_keys::kLoadOldSave), 0);
    storage.setInt(starKey(star_keys::kBestScore), value);
    storage.flush();
}
