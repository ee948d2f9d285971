#pragma once
// RankStorage on one SQLite file in WAL mode. Writes go through one connection behind a mutex;
// reads take a connection of their own from a small pool, so a slow read never holds up a write
// or another read. Every statement is prepared once and bound, never built from request text.
// A write is committed before its answer is sent, so an answered write survives a stop or a
// crash of the process. The ranked order of a key is also kept in memory (RankOrderIndex), loaded
// on the key's first use after start: positions, pages and counts cost a search there plus a
// bounded index range in SQLite, never a walk over the entries ranked before.
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/rankd/RankOrderIndex.h"
#include "server/rankd/RankStorage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rankd {

class SqliteRankStorage : public RankStorage {
public:
    // ":memory:" gives a private in-memory store (tests, fuzzing); it has one connection, which
    // reads share with writes.
    explicit SqliteRankStorage(const std::string& path);
    ~SqliteRankStorage() override;

    bool ok() const override { return m_writer != nullptr; }
    int32_t createUser(int32_t gameId, const std::string& devId) override;
    bool checkUser(int32_t gameId, const std::string& devId, int32_t flag) override;
    bool userExists(int32_t flag) override;
    bool setUserName(int32_t flag, const std::string& name) override;
    int issueUserKey(int32_t flag, const std::string& key) override;
    bool userKey(int32_t flag, std::string& key) override;
    bool rankingRule(const std::string& key, RankRule& out) override;
    bool setPoints(int32_t flag, const std::vector<PointIn>& points, std::vector<int>& codes) override;
    bool userRank(int32_t flag, const std::string& key, int32_t (&out)[4]) override;
    bool top(const std::string& key, int32_t first, int32_t count, std::vector<RankRow>& out) override;
    bool nearBy(int32_t flag, const std::string& key, int32_t count, std::vector<RankRow>& out) override;
    bool myPosition(int32_t flag, const std::string& key, std::vector<RankRow>& out) override;
    bool rankOnce(int32_t flag, const std::string& key, int32_t score, int32_t (&out)[3]) override;
    int giftRequest(int32_t flag, const std::string& code, int32_t& value, std::string& text) override;
    int giftConfirm(int32_t flag, const std::string& code) override;
    bool chapters(int32_t first, int32_t after, std::vector<int32_t>& numbers) override;
    bool chapterUrl(int32_t first, int32_t number, ChapterRow& out) override;
    int32_t fixReferee(int32_t flag, int32_t referee) override;
    bool searchReferee(int32_t flag, int32_t& newReferrals) override;
    bool appList(const std::string& exceptPackage, std::vector<AppRow>& out) override;
    void openAppFlags(const std::string& package, uint8_t& flag1, uint8_t& flag2) override;
    bool addRanking(const std::string& key, const RankRule& rule) override;
    bool addGift(const std::string& code, int32_t value, int32_t uses, const std::string& text) override;
    bool addChapter(int32_t first, int32_t number, const ChapterRow& row) override;
    bool addApp(const AppRow& app) override;
    bool setOpenApp(const std::string& package, uint8_t flag1, uint8_t flag2) override;

private:
    struct Db;
    class Q;
    class Reader;
    struct Own {
        bool found = false;
        RankSlot slot;
        int32_t value = 0;
    };
    // The in-memory order of one key; `lock` guards `index`. `loaded` turns true (under m_mutex,
    // so no write moves an entry meanwhile) once the key's entries are in the index; until then
    // writes leave the index alone and the load reads what they committed.
    struct KeyOrder {
        std::shared_mutex lock;
        RankOrderIndex index;
        std::atomic<bool> loaded{false};
    };

    std::unique_ptr<Db> openConnection(bool readOnly);
    KeyOrder* orderOf(const std::string& key);  // null while the key has none in memory
    // The key's order, loaded on first use; null when the key has no entries. Callers hold no
    // Reader (in memory, a Reader holds m_mutex).
    KeyOrder* loadedOrder(const std::string& key);
    static int keyOrder(Db& db, const std::string& key);  // 1, 0, or -1 when the key is unknown
    static Own own(Db& db, const std::string& key, int32_t flag);
    // `limit` rows from the entry at 1-based `position`, found in the key's order.
    bool page(Db& db, const std::string& key, int64_t position, int64_t limit, std::vector<RankRow>& out);
    static int giftCheck(Db& db, int32_t flag, const std::string& code, int32_t* value, std::string* text);

    std::string m_path;
    bool m_memory = false;
    std::mutex m_mutex;  // writes (and, in memory, every use of the one connection)
    std::unique_ptr<Db> m_writer;
    int64_t m_seq = 0;  // under m_mutex
    std::mutex m_poolMutex;
    std::vector<std::unique_ptr<Db>> m_readers;  // idle reader connections, under m_poolMutex
    std::shared_mutex m_ordersLock;              // guards the map (not the orders in it)
    std::unordered_map<std::string, std::unique_ptr<KeyOrder>> m_orders;
};

}  // namespace rankd
