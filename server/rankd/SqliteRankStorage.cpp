#include "server/rankd/SqliteRankStorage.h"

#include <sqlite3.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace rankd {

namespace {
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users(
  flag INTEGER PRIMARY KEY AUTOINCREMENT, game_id INTEGER NOT NULL, dev_id TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '----', referee INTEGER NOT NULL DEFAULT 0,
  referrals_seen INTEGER NOT NULL DEFAULT 0, UNIQUE(game_id, dev_id));
CREATE INDEX IF NOT EXISTS users_referee ON users(referee);
CREATE TABLE IF NOT EXISTS rank_keys(key TEXT PRIMARY KEY, ord INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS points(
  key TEXT NOT NULL, flag INTEGER NOT NULL, value INTEGER NOT NULL, score INTEGER NOT NULL,
  seq INTEGER NOT NULL, PRIMARY KEY(key, flag)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS points_order ON points(key, score, seq);
CREATE TABLE IF NOT EXISTS gifts(code TEXT PRIMARY KEY, value INTEGER NOT NULL, text TEXT NOT NULL,
  uses INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS gift_uses(code TEXT NOT NULL, flag INTEGER NOT NULL,
  PRIMARY KEY(code, flag)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS chapters(first INTEGER NOT NULL, number INTEGER NOT NULL,
  flag INTEGER NOT NULL, value INTEGER NOT NULL, t1 TEXT NOT NULL, t2 TEXT NOT NULL, t3 TEXT NOT NULL,
  PRIMARY KEY(first, number)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS apps(package TEXT PRIMARY KEY, name TEXT NOT NULL, size TEXT NOT NULL,
  describe TEXT NOT NULL, pic TEXT NOT NULL, url TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS open_apps(package TEXT PRIMARY KEY, f1 INTEGER NOT NULL, f2 INTEGER NOT NULL);
INSERT INTO sqlite_sequence(name, seq) SELECT 'users', 9999
  WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'users');
)SQL";

// Ranked order is ascending `score`: the value itself for lower-is-better keys, its negation for
// higher-is-better ones; ties go to the earlier submission (`seq`).
int64_t scoreOf(int order, int32_t value) {
    return order == 1 ? -int64_t(value) : int64_t(value);
}
}  // namespace

// A cached statement in use: bound on the way in, reset on the way out.
class SqliteRankStorage::Q {
  public:
    Q(SqliteRankStorage& s, const char* sql) : m_db(s.m_db), m_st(s.prepare(sql)) {}
    ~Q() {
        if (m_st) {
            sqlite3_reset(m_st);
            sqlite3_clear_bindings(m_st);
        }
    }
    explicit operator bool() const { return m_st != nullptr; }
    Q& b(int i, int64_t v) {
        if (m_st) sqlite3_bind_int64(m_st, i, v);
        return *this;
    }
    Q& b(int i, const std::string& t) {
        if (m_st) sqlite3_bind_text(m_st, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE, or an error (logged).
    int step() {
        if (!m_st) return SQLITE_ERROR;
        int rc = sqlite3_step(m_st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            QE_LOGE("rankd sqlite err, %s, %d", sqlite3_errmsg(m_db), rc);
        return rc;
    }
    bool run() { return step() == SQLITE_DONE; }
    int64_t i(int c) { return sqlite3_column_int64(m_st, c); }
    std::string t(int c) {
        const unsigned char* p = sqlite3_column_text(m_st, c);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(m_st, c)))
                 : std::string();
    }

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_st;
};

SqliteRankStorage::SqliteRankStorage(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        QE_LOGE("rankd: cannot open %s: %s", path.c_str(), m_db ? sqlite3_errmsg(m_db) : "no memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // WAL with NORMAL sync: commits survive a crash of the process (not a power cut) and cost
    // no fsync each; the WAL is checkpointed as it grows and on close. rankd is the file's only
    // user, so it holds the lock for its lifetime instead of taking file locks per statement
    // (other programs can read the file once rankd has stopped).
    if (!exec("PRAGMA locking_mode=EXCLUSIVE;") || !exec("PRAGMA journal_mode=WAL;") ||
        !exec("PRAGMA synchronous=NORMAL;") || !exec(kSchema)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    Q q(*this, "SELECT COALESCE(MAX(seq), 0) FROM points");
    if (q.step() == SQLITE_ROW) m_seq = q.i(0);
}

SqliteRankStorage::~SqliteRankStorage() {
    for (auto& [sql, st] : m_stmts) sqlite3_finalize(st);
    if (m_db) sqlite3_close(m_db);
}

sqlite3_stmt* SqliteRankStorage::prepare(const char* sql) {
    if (!m_db) return nullptr;
    auto it = m_stmts.find(sql);
    if (it != m_stmts.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
        QE_LOGE("rankd sqlite prepare err, %s", sqlite3_errmsg(m_db));
        return nullptr;
    }
    m_stmts.emplace(sql, st);
    return st;
}

bool SqliteRankStorage::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        QE_LOGE("rankd sqlite err, %s", err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

int32_t SqliteRankStorage::createUser(int32_t gameId, const std::string& devId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    {
        Q q(*this, "SELECT flag FROM users WHERE game_id=?1 AND dev_id=?2");
        q.b(1, gameId).b(2, devId);
        if (q.step() == SQLITE_ROW) return static_cast<int32_t>(q.i(0));
    }
    Q ins(*this, "INSERT INTO users(game_id, dev_id) VALUES(?1, ?2)");
    ins.b(1, gameId).b(2, devId);
    if (!ins.run()) return 0;
    int64_t flag = sqlite3_last_insert_rowid(m_db);
    return flag > 0 && flag <= INT32_MAX ? static_cast<int32_t>(flag) : 0;
}

bool SqliteRankStorage::checkUser(int32_t gameId, const std::string& devId, int32_t flag) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this, "SELECT 1 FROM users WHERE flag=?1 AND game_id=?2 AND dev_id=?3");
    q.b(1, flag).b(2, gameId).b(3, devId);
    return q.step() == SQLITE_ROW;
}

bool SqliteRankStorage::userExists(int32_t flag) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this, "SELECT 1 FROM users WHERE flag=?1");
    q.b(1, flag);
    return q.step() == SQLITE_ROW;
}

bool SqliteRankStorage::setUserName(int32_t flag, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this, "UPDATE users SET name=?2 WHERE flag=?1");
    q.b(1, flag).b(2, name);
    return q.run() && sqlite3_changes(m_db) == 1;
}

int SqliteRankStorage::keyOrder(const std::string& key) {
    Q q(*this, "SELECT ord FROM rank_keys WHERE key=?1");
    q.b(1, key);
    return q.step() == SQLITE_ROW ? static_cast<int>(q.i(0)) : -1;
}

SqliteRankStorage::Own SqliteRankStorage::own(const std::string& key, int32_t flag) {
    Own o;
    Q q(*this, "SELECT score, seq, value FROM points WHERE key=?1 AND flag=?2");
    q.b(1, key).b(2, flag);
    if (q.step() == SQLITE_ROW) {
        o.found = true;
        o.score = q.i(0);
        o.seq = q.i(1);
        o.value = static_cast<int32_t>(q.i(2));
    }
    return o;
}

int64_t SqliteRankStorage::countAhead(const std::string& key, int64_t score, int64_t seq) {
    int64_t n = 0;
    {
        Q q(*this, "SELECT COUNT(*) FROM points WHERE key=?1 AND score<?2");
        q.b(1, key).b(2, score);
        if (q.step() == SQLITE_ROW) n += q.i(0);
    }
    Q q(*this, "SELECT COUNT(*) FROM points WHERE key=?1 AND score=?2 AND seq<?3");
    q.b(1, key).b(2, score).b(3, seq);
    if (q.step() == SQLITE_ROW) n += q.i(0);
    return n;
}

bool SqliteRankStorage::rows(const std::string& key, int64_t offset, int64_t limit,
                             std::vector<RankRow>& out) {
    Q q(*this,
        "SELECT p.flag, p.value, COALESCE(u.name, '') FROM points p LEFT JOIN users u ON u.flag = p.flag "
        "WHERE p.key=?1 ORDER BY p.score, p.seq LIMIT ?2 OFFSET ?3");
    q.b(1, key).b(2, limit).b(3, offset);
    int64_t pos = offset + 1;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        RankRow r;
        r.gameFlag = static_cast<int32_t>(q.i(0));
        r.value = static_cast<int32_t>(q.i(1));
        r.name = q.t(2);
        r.position = static_cast<int32_t>(pos++);
        out.push_back(std::move(r));
    }
    return rc == SQLITE_DONE;
}

bool SqliteRankStorage::setPoints(int32_t flag, const std::vector<PointIn>& points, std::vector<int>& codes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!exec("BEGIN IMMEDIATE")) return false;
    std::vector<int> got;
    bool ok = true;
    for (const PointIn& p : points) {
        if (p.key.empty() || (p.order != '0' && p.order != '1')) {
            got.push_back(kPointInvalid);
            continue;
        }
        int order = keyOrder(p.key);
        if (order < 0) {
            order = p.order == '1' ? 1 : 0;
            Q k(*this, "INSERT INTO rank_keys(key, ord) VALUES(?1, ?2)");
            k.b(1, p.key).b(2, order);
            if (!k.run()) ok = false;
        }
        int64_t score = scoreOf(order, p.value);
        Own o = own(p.key, flag);
        if (!o.found) {
            Q ins(*this, "INSERT INTO points(key, flag, value, score, seq) VALUES(?1, ?2, ?3, ?4, ?5)");
            ins.b(1, p.key).b(2, flag).b(3, p.value).b(4, score).b(5, ++m_seq);
            if (!ins.run()) ok = false;
        } else if (score < o.score) {
            Q up(*this, "UPDATE points SET value=?3, score=?4, seq=?5 WHERE key=?1 AND flag=?2");
            up.b(1, p.key).b(2, flag).b(3, p.value).b(4, score).b(5, ++m_seq);
            if (!up.run()) ok = false;
        }
        got.push_back(kPointStored);
    }
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    codes.insert(codes.end(), got.begin(), got.end());
    return true;
}

bool SqliteRankStorage::userRank(int32_t flag, const std::string& key, int32_t (&out)[4]) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t total = 0;
    {
        Q q(*this, "SELECT COUNT(*) FROM points WHERE key=?1");
        q.b(1, key);
        if (q.step() != SQLITE_ROW) return false;
        total = q.i(0);
    }
    Own o = own(key, flag);
    out[0] = o.found ? o.value : 0;
    out[1] = o.found ? static_cast<int32_t>(countAhead(key, o.score, o.seq) + 1) : 0;
    out[2] = static_cast<int32_t>(total);
    out[3] = o.found ? static_cast<int32_t>(total - out[1]) : 0;
    return true;
}

bool SqliteRankStorage::top(const std::string& key, int32_t first, int32_t count, std::vector<RankRow>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return rows(key, first - 1, count, out);
}

bool SqliteRankStorage::nearBy(int32_t flag, const std::string& key, int32_t count,
                               std::vector<RankRow>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Own o = own(key, flag);
    if (!o.found) return true;
    int64_t pos = countAhead(key, o.score, o.seq) + 1;
    int64_t start = pos - count / 2;
    if (start < 1) start = 1;
    return rows(key, start - 1, count, out);
}

bool SqliteRankStorage::myPosition(int32_t flag, const std::string& key, std::vector<RankRow>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Own o = own(key, flag);
    if (!o.found) return rows(key, 0, kStandingsWithoutEntry, out);
    int64_t pos = countAhead(key, o.score, o.seq) + 1;
    int64_t from = std::max<int64_t>(pos - kStandingsAround, 1);
    // The leaders, then the player's neighbourhood; where the two meet, each row once.
    if (!rows(key, 0, std::min<int64_t>(kStandingsLeaders, from - 1), out)) return false;
    return rows(key, from - 1, pos + kStandingsAround - from + 1, out);
}

bool SqliteRankStorage::rankOnce(int32_t flag, const std::string& key, int32_t score, int32_t (&out)[3]) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int order = keyOrder(key);
    if (order < 0) {
        out[0] = out[1] = out[2] = 0;
        return true;
    }
    int64_t s = scoreOf(order, score);
    const char* sql[3] = {"SELECT COUNT(*) FROM points WHERE key=?1 AND score<?2 AND flag<>?3",
                          "SELECT COUNT(*) FROM points WHERE key=?1 AND score>?2 AND flag<>?3",
                          "SELECT COUNT(*) FROM points WHERE key=?1 AND score=?2 AND flag<>?3"};
    for (int i = 0; i < 3; ++i) {
        Q q(*this, sql[i]);
        q.b(1, key).b(2, s).b(3, flag);
        if (q.step() != SQLITE_ROW) return false;
        out[i] = static_cast<int32_t>(q.i(0));
    }
    return true;
}

int SqliteRankStorage::giftCheck(int32_t flag, const std::string& code, int32_t* value, std::string* text) {
    Q q(*this, "SELECT value, text, uses FROM gifts WHERE code=?1");
    q.b(1, code);
    if (q.step() != SQLITE_ROW) return 8;
    if (q.i(2) == 0) return 8;
    if (value) *value = static_cast<int32_t>(q.i(0));
    if (text) *text = q.t(1);
    Q used(*this, "SELECT 1 FROM gift_uses WHERE code=?1 AND flag=?2");
    used.b(1, code).b(2, flag);
    return used.step() == SQLITE_ROW ? 8 : 0;
}

int SqliteRankStorage::giftRequest(int32_t flag, const std::string& code, int32_t& value, std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int32_t v = 0;
    std::string t;
    int r = giftCheck(flag, code, &v, &t);
    if (r == 0) {
        value = v;
        text = std::move(t);
    }
    return r;
}

int SqliteRankStorage::giftConfirm(int32_t flag, const std::string& code) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int r = giftCheck(flag, code, nullptr, nullptr);
    if (r != 0) return r;
    if (!exec("BEGIN IMMEDIATE")) return 5;
    Q use(*this, "INSERT INTO gift_uses(code, flag) VALUES(?1, ?2)");
    use.b(1, code).b(2, flag);
    Q dec(*this, "UPDATE gifts SET uses = uses - 1 WHERE code=?1 AND uses > 0");
    dec.b(1, code);
    if (!use.run() || !dec.run() || !exec("COMMIT")) {
        exec("ROLLBACK");
        return 5;
    }
    return 0;
}

bool SqliteRankStorage::chapters(int32_t first, int32_t after, std::vector<int32_t>& numbers) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this, "SELECT number FROM chapters WHERE first=?1 AND number>?2 ORDER BY number LIMIT 1000");
    q.b(1, first).b(2, after);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) numbers.push_back(static_cast<int32_t>(q.i(0)));
    return rc == SQLITE_DONE;
}

bool SqliteRankStorage::chapterUrl(int32_t first, int32_t number, ChapterRow& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this, "SELECT flag, value, t1, t2, t3 FROM chapters WHERE first=?1 AND number=?2");
    q.b(1, first).b(2, number);
    if (q.step() != SQLITE_ROW) return false;
    out.flag = static_cast<int32_t>(q.i(0));
    out.value = static_cast<int32_t>(q.i(1));
    out.text1 = q.t(2);
    out.text2 = q.t(3);
    out.text3 = q.t(4);
    return true;
}

int32_t SqliteRankStorage::fixReferee(int32_t flag, int32_t referee) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (referee == flag) return kRefereeUnknown;
    {
        Q q(*this, "SELECT referee FROM users WHERE flag=?1");
        q.b(1, flag);
        if (q.step() != SQLITE_ROW) return kRefereeUnknown;
        if (q.i(0) != 0) return kRefereeAlreadySet;
    }
    {
        Q q(*this, "SELECT 1 FROM users WHERE flag=?1");
        q.b(1, referee);
        if (q.step() != SQLITE_ROW) return kRefereeUnknown;
    }
    Q up(*this, "UPDATE users SET referee=?2 WHERE flag=?1 AND referee=0");
    up.b(1, flag).b(2, referee);
    return up.run() ? kRefereeAccepted : kRefereeUnknown;
}

bool SqliteRankStorage::searchReferee(int32_t flag, int32_t& newReferrals) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t total = 0, seen = 0;
    {
        Q q(*this, "SELECT COUNT(*) FROM users WHERE referee=?1");
        q.b(1, flag);
        if (q.step() != SQLITE_ROW) return false;
        total = q.i(0);
    }
    {
        Q q(*this, "SELECT referrals_seen FROM users WHERE flag=?1");
        q.b(1, flag);
        if (q.step() != SQLITE_ROW) {
            newReferrals = 0;
            return true;
        }
        seen = q.i(0);
    }
    Q up(*this, "UPDATE users SET referrals_seen=?2 WHERE flag=?1");
    up.b(1, flag).b(2, total);
    if (!up.run()) return false;
    newReferrals = static_cast<int32_t>(total > seen ? total - seen : 0);
    return true;
}

bool SqliteRankStorage::appList(const std::string& exceptPackage, std::vector<AppRow>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this, "SELECT package, name, size, describe, pic, url FROM apps WHERE package<>?1 ORDER BY rowid");
    q.b(1, exceptPackage);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        out.push_back(AppRow{q.t(0), q.t(1), q.t(2), q.t(3), q.t(4), q.t(5)});
    return rc == SQLITE_DONE;
}

void SqliteRankStorage::openAppFlags(const std::string& package, uint8_t& flag1, uint8_t& flag2) {
    std::lock_guard<std::mutex> lock(m_mutex);
    flag1 = flag2 = 0;
    Q q(*this, "SELECT f1, f2 FROM open_apps WHERE package=?1");
    q.b(1, package);
    if (q.step() == SQLITE_ROW) {
        flag1 = static_cast<uint8_t>(q.i(0));
        flag2 = static_cast<uint8_t>(q.i(1));
    }
}

bool SqliteRankStorage::addGift(const std::string& code, int32_t value, int32_t uses,
                                const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this, "INSERT OR REPLACE INTO gifts(code, value, text, uses) VALUES(?1, ?2, ?3, ?4)");
    q.b(1, code).b(2, value).b(3, text).b(4, uses);
    return q.run();
}

bool SqliteRankStorage::addChapter(int32_t first, int32_t number, const ChapterRow& row) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this,
        "INSERT OR REPLACE INTO chapters(first, number, flag, value, t1, t2, t3) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7)");
    q.b(1, first).b(2, number).b(3, row.flag).b(4, row.value).b(5, row.text1).b(6, row.text2).b(7, row.text3);
    return q.run();
}

bool SqliteRankStorage::addApp(const AppRow& a) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this,
        "INSERT OR REPLACE INTO apps(package, name, size, describe, pic, url) VALUES(?1,?2,?3,?4,?5,?6)");
    q.b(1, a.package).b(2, a.name).b(3, a.size).b(4, a.describe).b(5, a.picUrl).b(6, a.appUrl);
    return q.run();
}

bool SqliteRankStorage::setOpenApp(const std::string& package, uint8_t flag1, uint8_t flag2) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Q q(*this, "INSERT OR REPLACE INTO open_apps(package, f1, f2) VALUES(?1, ?2, ?3)");
    q.b(1, package).b(2, flag1).b(3, flag2);
    return q.run();
}

}  // namespace rankd
