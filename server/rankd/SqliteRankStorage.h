#pragma once
// RankStorage on one SQLite file in WAL mode. One connection behind a mutex; every statement is
// prepared once and bound, never built from request text. A write is committed before its
// answer is sent, so an answered write survives a stop or a crash of the process.
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/rankd/RankStorage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rankd {

class SqliteRankStorage : public RankStorage {
public:
    // ":memory:" gives a private in-memory store (tests, fuzzing).
    explicit SqliteRankStorage(const std::string& path);
    ~SqliteRankStorage() override;

    bool ok() const override { return m_db != nullptr; }
    int32_t createUser(int32_t gameId, const std::string& devId) override;
    bool checkUser(int32_t gameId, const std::string& devId, int32_t flag) override;
    bool userExists(int32_t flag) override;
    bool setUserName(int32_t flag, const std::string& name) override;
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
    bool addGift(const std::string& code, int32_t value, int32_t uses, const std::string& text) override;
    bool addChapter(int32_t first, int32_t number, const ChapterRow& row) override;
    bool addApp(const AppRow& app) override;
    bool setOpenApp(const std::string& package, uint8_t flag1, uint8_t flag2) override;

private:
    class Q;
    sqlite3_stmt* prepare(const char* sql);
    bool exec(const char* sql);
    // Under m_mutex.
    int keyOrder(const std::string& key);  // 1, 0, or -1 when the key is unknown
    struct Own {
        bool found = false;
        int64_t score = 0;
        int64_t seq = 0;
        int32_t value = 0;
    };
    Own own(const std::string& key, int32_t flag);
    int64_t countAhead(const std::string& key, int64_t score, int64_t seq);
    bool rows(const std::string& key, int64_t offset, int64_t limit, std::vector<RankRow>& out);
    int giftCheck(int32_t flag, const std::string& code, int32_t* value, std::string* text);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> m_stmts;
    int64_t m_seq = 0;
};

}  // namespace rankd
