#pragma once
// "NetBestValue.db" in the writable directory: the best values the server last accepted, per
// cache key "category_hurdle_table", and the gift codes whose confirmation could not be settled.
// Every statement binds its values; nothing from the network or a caller is pasted into SQL.
// One object per use; opening creates the file and the tables when they are missing.
#include <optional>
#include <string>

struct sqlite3;

namespace net {

class NetBestValueDb {
public:
    // The default file in FileUtils' writable directory.
    static std::string defaultPath();

    explicit NetBestValueDb(const std::string& path = defaultPath());
    ~NetBestValueDb();
    NetBestValueDb(const NetBestValueDb&) = delete;
    NetBestValueDb& operator=(const NetBestValueDb&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    struct Row {
        char prop = 0;
        int value = 0;
    };
    // False when the lookup itself failed; `row` is empty when the key has no row.
    bool lookup(const std::string& key, std::optional<Row>& row);
    bool insert(const std::string& key, char prop, int value);
    bool update(const std::string& key, char prop, int value);

    bool saveGift(const std::string& code, const std::string& text);
    // The saved reply text of `code`; nullopt when there is none (or the read failed).
    std::optional<std::string> giftText(const std::string& code);
    bool deleteGift(const std::string& code);

private:
    bool exec(const char* sql);
    bool ensureTable(const char* name, const char* createSql);

    sqlite3* m_db = nullptr;
};

}  // namespace net
