#include "server/rankd/SqliteRankStorage.h"

#include <sqlite3.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "server/rankd/LogLimit.h"

namespace rankd {

namespace {
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users(
  flag INTEGER PRIMARY KEY AUTOINCREMENT, game_id INTEGER NOT NULL, dev_id TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '----', referee INTEGER NOT NULL DEFAULT 0,
  referrals_seen INTEGER NOT NULL DEFAULT 0, UNIQUE(game_id, dev_id));
CREATE INDEX IF NOT EXISTS users_referee ON users(referee);
CREATE TABLE IF NOT EXISTS user_keys(flag INTEGER PRIMARY KEY, key TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS rank_keys(key TEXT PRIMARY KEY, ord INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS rank_rules(key TEXT PRIMARY KEY, ord INTEGER NOT NULL, lo INTEGER NOT NULL,
  hi INTEGER NOT NULL) WITHOUT ROWID;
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
int64_t scoreOf(int order, int32_t value) { return order == 1 ? -int64_t(value) : int64_t(value); }
}  // namespace

// One connection and the statements prepared on it.
struct SqliteRankStorage::Db {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> stmts;
    ~Db() {
        for (auto& [sql, st] : stmts) sqlite3_finalize(st);
        if (db) sqlite3_close(db);
    }
    sqlite3_stmt* prepare(const char* sql) {
        auto it = stmts.find(sql);
        if (it != stmts.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            logStoreError("rankd sqlite prepare err, %s", sqlite3_errmsg(db));
            return nullptr;
        }
        stmts.emplace(sql, st);
        return st;
    }
    bool exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            logStoreError("rankd sqlite err, %s", err ? err : "?");
            sqlite3_free(err);
            return false;
        }
        return true;
    }
};

// A cached statement in use: bound on the way in, reset on the way out.
class SqliteRankStorage::Q {
public:
    Q(Db& d, const char* sql) : m_db(d.db), m_st(d.prepare(sql)) {}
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
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) logStoreError("rankd sqlite err, %s, %d", sqlite3_errmsg(m_db), rc);
        return rc;
    }
    bool run() { return step() == SQLITE_DONE; }
    int64_t i(int c) { return sqlite3_column_int64(m_st, c); }
    std::string t(int c) {
        const unsigned char* p = sqlite3_column_text(m_st, c);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(m_st, c)))
                 : std::string();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st;
};

// A connection for reading, taken from the pool for the length of one call and handed back.
// The in-memory store has only its one connection: reads then take the write lock.
class SqliteRankStorage::Reader {
public:
    explicit Reader(SqliteRankStorage& s) : m_s(s) {
        if (!s.m_memory) {
            {
                std::lock_guard<std::mutex> lock(s.m_poolMutex);
                if (!s.m_readers.empty()) {
                    m_own = std::move(s.m_readers.back());
                    s.m_readers.pop_back();
                }
            }
            if (!m_own) m_own = s.openConnection(true);
        }
        if (m_own) {
            m_db = m_own.get();
        } else {
            m_lock = std::unique_lock<std::mutex>(s.m_mutex);
            m_db = s.m_writer.get();
        }
    }
    ~Reader() {
        if (!m_own) return;
        std::lock_guard<std::mutex> lock(m_s.m_poolMutex);
        m_s.m_readers.push_back(std::move(m_own));
    }
    Db& db() { return *m_db; }

private:
    SqliteRankStorage& m_s;
    std::unique_ptr<Db> m_own;
    std::unique_lock<std::mutex> m_lock;
    Db* m_db = nullptr;
};

std::unique_ptr<SqliteRankStorage::Db> SqliteRankStorage::openConnection(bool readOnly) {
    auto d = std::make_unique<Db>();
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(m_path.c_str(), &d->db, flags, nullptr) != SQLITE_OK) {
        logStoreError("rankd: cannot open %s: %s", m_path.c_str(), d->db ? sqlite3_errmsg(d->db) : "no memory");
        return nullptr;
    }
    sqlite3_busy_timeout(d->db, 5000);
    return d;
}

SqliteRankStorage::SqliteRankStorage(const std::string& path)
    : m_path(path), m_memory(path.empty() || path == ":memory:") {
    m_writer = openConnection(false);
    if (!m_writer) return;
    // WAL with NORMAL sync: commits survive a crash of the process (not a power cut) and cost
    // no fsync each; the WAL is checkpointed as it grows and on close. Readers on their own
    // connections see the last commit and never wait for the writer.
    if (!m_writer->exec("PRAGMA journal_mode=WAL;") || !m_writer->exec("PRAGMA synchronous=NORMAL;") ||
        !m_writer->exec(kSchema)) {
        m_writer.reset();
        return;
    }
    Q q(*m_writer, "SELECT COALESCE(MAX(seq), 0) FROM points");
    if (q.step() == SQLITE_ROW) m_seq = q.i(0);
}

SqliteRankStorage::~SqliteRankStorage() {
    m_readers.clear();
    m_writer.reset();
}

SqliteRankStorage::KeyOrder* SqliteRankStorage::orderOf(const std::string& key) {
    std::shared_lock<std::shared_mutex> lock(m_ordersLock);
    auto it = m_orders.find(key);
    return it == m_orders.end() ? nullptr : it->second.get();
}

SqliteRankStorage::KeyOrder* SqliteRankStorage::loadedOrder(const std::string& key) {
    KeyOrder* order = orderOf(key);
    if (order && order->loaded.load()) return order;
    {
        // Keys without entries get nothing in memory, however many are asked for.
        Reader r(*this);
        Q q(r.db(), "SELECT 1 FROM points WHERE key=?1 LIMIT 1");
        q.b(1, key);
        if (q.step() != SQLITE_ROW) return nullptr;
    }
    std::lock_guard<std::mutex> write(m_mutex);
    if (!m_writer) return nullptr;
    {
        std::unique_lock<std::shared_mutex> lock(m_ordersLock);
        std::unique_ptr<KeyOrder>& slot = m_orders[key];
        if (!slot) slot = std::make_unique<KeyOrder>();
        order = slot.get();
    }
    if (order->loaded.load()) return order;
    std::unique_lock<std::shared_mutex> lock(order->lock);
    RankOrderIndex index;
    Q q(*m_writer, "SELECT score, seq FROM points WHERE key=?1 ORDER BY score, seq");
    q.b(1, key);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) index.append(RankSlot{q.i(0), q.i(1)});
    if (rc != SQLITE_DONE) return nullptr;
    order->index = std::move(index);
    order->loaded = true;
    return order;
}

int32_t SqliteRankStorage::createUser(int32_t gameId, const std::string& devId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return 0;
    Db& db = *m_writer;
    {
        Q q(db, "SELECT flag FROM users WHERE game_id=?1 AND dev_id=?2");
        q.b(1, gameId).b(2, devId);
        if (q.step() == SQLITE_ROW) return static_cast<int32_t>(q.i(0));
    }
    Q ins(db, "INSERT INTO users(game_id, dev_id) VALUES(?1, ?2)");
    ins.b(1, gameId).b(2, devId);
    if (!ins.run()) return 0;
    int64_t flag = sqlite3_last_insert_rowid(db.db);
    return flag > 0 && flag <= INT32_MAX ? static_cast<int32_t>(flag) : 0;
}

bool SqliteRankStorage::checkUser(int32_t gameId, const std::string& devId, int32_t flag) {
    if (!m_writer) return false;
    Reader r(*this);
    Q q(r.db(), "SELECT 1 FROM users WHERE flag=?1 AND game_id=?2 AND dev_id=?3");
    q.b(1, flag).b(2, gameId).b(3, devId);
    return q.step() == SQLITE_ROW;
}

bool SqliteRankStorage::userExists(int32_t flag) {
    if (!m_writer) return false;
    Reader r(*this);
    Q q(r.db(), "SELECT 1 FROM users WHERE flag=?1");
    q.b(1, flag);
    return q.step() == SQLITE_ROW;
}

int SqliteRankStorage::issueUserKey(int32_t flag, const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return 5;
    Q q(*m_writer, "INSERT OR IGNORE INTO user_keys(flag, key) VALUES(?1, ?2)");
    q.b(1, flag).b(2, key);
    if (!q.run()) return 5;
    return sqlite3_changes(m_writer->db) == 1 ? 0 : 8;
}

bool SqliteRankStorage::userKey(int32_t flag, std::string& key) {
    key.clear();
    if (!m_writer) return false;
    Reader r(*this);
    Q q(r.db(), "SELECT key FROM user_keys WHERE flag=?1");
    q.b(1, flag);
    int rc = q.step();
    if (rc == SQLITE_ROW) key = q.t(0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool SqliteRankStorage::setUserName(int32_t flag, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return false;
    Q q(*m_writer, "UPDATE users SET name=?2 WHERE flag=?1");
    q.b(1, flag).b(2, name);
    return q.run() && sqlite3_changes(m_writer->db) == 1;
}

bool SqliteRankStorage::rankingRule(const std::string& key, RankRule& out) {
    if (!m_writer) return false;
    Reader r(*this);
    Q q(r.db(), "SELECT ord, lo, hi FROM rank_rules WHERE key=?1");
    q.b(1, key);
    if (q.step() != SQLITE_ROW) return false;
    out = RankRule{q.i(0) == 1 ? '1' : '0', static_cast<int32_t>(q.i(1)), static_cast<int32_t>(q.i(2))};
    return true;
}

bool SqliteRankStorage::addRanking(const std::string& key, const RankRule& rule) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer || key.empty() || (rule.order != '0' && rule.order != '1')) return false;
    Db& db = *m_writer;
    const int order = rule.order == '1' ? 1 : 0;
    const int was = keyOrder(db, key);
    if (!db.exec("BEGIN IMMEDIATE")) return false;
    Q r(db,
        "INSERT INTO rank_rules(key, ord, lo, hi) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(key) DO UPDATE SET ord=excluded.ord, lo=excluded.lo, hi=excluded.hi");
    r.b(1, key).b(2, order).b(3, rule.low).b(4, rule.high);
    Q k(db, "INSERT INTO rank_keys(key, ord) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET ord=excluded.ord");
    k.b(1, key).b(2, order);
    bool ok = r.run() && k.run();
    // Entries stored under another order (taken by whoever submitted first before the key had a
    // rule) are ranked again under the rule's.
    if (ok && was >= 0 && was != order) {
        Q re(db, "UPDATE points SET score = CASE WHEN ?2 = 1 THEN -value ELSE value END WHERE key=?1");
        re.b(1, key).b(2, order);
        ok = re.run();
        if (ok) QE_LOGW("rankd: ranking %s now ranks %s is better", key.c_str(), order == 1 ? "higher" : "lower");
    }
    if (!ok || !db.exec("COMMIT")) {
        db.exec("ROLLBACK");
        return false;
    }
    if (KeyOrder* o = orderOf(key)) {
        std::unique_lock<std::shared_mutex> orderLock(o->lock);
        o->index = RankOrderIndex();
        o->loaded = false;
    }
    return true;
}

int SqliteRankStorage::keyOrder(Db& db, const std::string& key) {
    Q q(db, "SELECT ord FROM rank_keys WHERE key=?1");
    q.b(1, key);
    return q.step() == SQLITE_ROW ? static_cast<int>(q.i(0)) : -1;
}

SqliteRankStorage::Own SqliteRankStorage::own(Db& db, const std::string& key, int32_t flag) {
    Own o;
    Q q(db, "SELECT score, seq, value FROM points WHERE key=?1 AND flag=?2");
    q.b(1, key).b(2, flag);
    if (q.step() == SQLITE_ROW) {
        o.found = true;
        o.slot = RankSlot{q.i(0), q.i(1)};
        o.value = static_cast<int32_t>(q.i(2));
    }
    return o;
}

bool SqliteRankStorage::page(Db& db, const std::string& key, int64_t position, int64_t limit,
                             std::vector<RankRow>& out) {
    KeyOrder* order = orderOf(key);
    if (!order || position < 1 || limit < 1) return true;
    RankSlot from;
    {
        std::shared_lock<std::shared_mutex> lock(order->lock);
        // A first position beyond the entries has nothing to show: answered without a query.
        if (!order->index.at(position - 1, from)) return true;
    }
    // The index on (key, score, seq) starts the range at the slot: the query reads `limit` rows
    // however deep the page is.
    Q q(db,
        "SELECT p.flag, p.value, COALESCE(u.name, '') FROM points p LEFT JOIN users u ON u.flag = p.flag "
        "WHERE p.key=?1 AND (p.score, p.seq) >= (?2, ?3) ORDER BY p.score, p.seq LIMIT ?4");
    q.b(1, key).b(2, from.score).b(3, from.seq).b(4, limit);
    int64_t pos = position;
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
    if (!m_writer) return false;
    Db& db = *m_writer;
    if (!db.exec("BEGIN IMMEDIATE")) return false;
    struct Move {
        const std::string* key;
        bool hadOld;
        RankSlot old, now;
    };
    std::vector<Move> moves;
    std::vector<int> got;
    bool ok = true;
    int64_t seq = m_seq;
    for (const PointIn& p : points) {
        if (p.key.empty() || (p.order != '0' && p.order != '1')) {
            got.push_back(kPointInvalid);
            continue;
        }
        int order = keyOrder(db, p.key);
        if (order < 0) {
            order = p.order == '1' ? 1 : 0;
            Q k(db, "INSERT INTO rank_keys(key, ord) VALUES(?1, ?2)");
            k.b(1, p.key).b(2, order);
            if (!k.run()) ok = false;
        }
        RankSlot now{scoreOf(order, p.value), 0};
        Own o = own(db, p.key, flag);
        if (!o.found) {
            now.seq = ++seq;
            Q ins(db, "INSERT INTO points(key, flag, value, score, seq) VALUES(?1, ?2, ?3, ?4, ?5)");
            ins.b(1, p.key).b(2, flag).b(3, p.value).b(4, now.score).b(5, now.seq);
            if (!ins.run()) ok = false;
            moves.push_back(Move{&p.key, false, {}, now});
        } else if (now.score < o.slot.score) {
            now.seq = ++seq;
            Q up(db, "UPDATE points SET value=?3, score=?4, seq=?5 WHERE key=?1 AND flag=?2");
            up.b(1, p.key).b(2, flag).b(3, p.value).b(4, now.score).b(5, now.seq);
            if (!up.run()) ok = false;
            moves.push_back(Move{&p.key, true, o.slot, now});
        }
        got.push_back(kPointStored);
    }
    if (!ok || !db.exec("COMMIT")) {
        db.exec("ROLLBACK");
        return false;
    }
    m_seq = seq;
    // The order follows the commit; a read in between sees the old position, as its snapshot does.
    // A key not loaded yet reads these rows when it is.
    for (const Move& m : moves) {
        KeyOrder* order = orderOf(*m.key);
        if (!order || !order->loaded.load()) continue;
        std::unique_lock<std::shared_mutex> orderLock(order->lock);
        if (m.hadOld) order->index.erase(m.old);
        order->index.insert(m.now);
    }
    codes.insert(codes.end(), got.begin(), got.end());
    return true;
}

bool SqliteRankStorage::userRank(int32_t flag, const std::string& key, int32_t (&out)[4]) {
    if (!m_writer) return false;
    KeyOrder* order = loadedOrder(key);
    Reader r(*this);
    Own o = own(r.db(), key, flag);
    int64_t total = 0, ahead = 0;
    if (order) {
        std::shared_lock<std::shared_mutex> lock(order->lock);
        total = order->index.size();
        if (o.found) ahead = order->index.before(o.slot);
    }
    out[0] = o.found ? o.value : 0;
    out[1] = o.found ? static_cast<int32_t>(ahead + 1) : 0;
    out[2] = static_cast<int32_t>(total);
    out[3] = o.found ? static_cast<int32_t>(std::max<int64_t>(total - out[1], 0)) : 0;
    return true;
}

bool SqliteRankStorage::top(const std::string& key, int32_t first, int32_t count, std::vector<RankRow>& out) {
    if (!m_writer) return false;
    // Nothing to read beyond the entries: no connection needed.
    KeyOrder* order = loadedOrder(key);
    if (!order) return true;
    {
        std::shared_lock<std::shared_mutex> lock(order->lock);
        if (first > order->index.size()) return true;
    }
    Reader r(*this);
    return page(r.db(), key, first, count, out);
}

// Position of the user's own entry (1-based), 0 when the user has none under the key.
namespace {
template <class Order, class Slot>
int64_t positionIn(Order* order, const Slot& slot) {
    if (!order) return 0;
    std::shared_lock<std::shared_mutex> lock(order->lock);
    return order->index.before(slot) + 1;
}
}  // namespace

bool SqliteRankStorage::nearBy(int32_t flag, const std::string& key, int32_t count, std::vector<RankRow>& out) {
    if (!m_writer) return false;
    KeyOrder* order = loadedOrder(key);
    Reader r(*this);
    Own o = own(r.db(), key, flag);
    if (!o.found) return true;
    int64_t start = positionIn(order, o.slot) - count / 2;
    return page(r.db(), key, start < 1 ? 1 : start, count, out);
}

bool SqliteRankStorage::myPosition(int32_t flag, const std::string& key, std::vector<RankRow>& out) {
    if (!m_writer) return false;
    KeyOrder* order = loadedOrder(key);
    Reader r(*this);
    Own o = own(r.db(), key, flag);
    if (!o.found) return page(r.db(), key, 1, kStandingsWithoutEntry, out);
    const int64_t pos = positionIn(order, o.slot);
    const int64_t from = std::max<int64_t>(pos - kStandingsAround, 1);
    // The leaders, then the player's neighbourhood; where the two meet, each row once.
    if (!page(r.db(), key, 1, std::min<int64_t>(kStandingsLeaders, from - 1), out)) return false;
    return page(r.db(), key, from, pos + kStandingsAround - from + 1, out);
}

bool SqliteRankStorage::rankOnce(int32_t flag, const std::string& key, int32_t score, int32_t (&out)[3]) {
    out[0] = out[1] = out[2] = 0;
    if (!m_writer) return false;
    KeyOrder* ko = loadedOrder(key);
    Reader r(*this);
    int order = keyOrder(r.db(), key);
    if (order < 0 || !ko) return true;
    int64_t s = scoreOf(order, score);
    Own o = own(r.db(), key, flag);
    int64_t below = 0, atMost = 0, total = 0;
    {
        std::shared_lock<std::shared_mutex> lock(ko->lock);
        below = ko->index.below(s);
        atMost = ko->index.atMost(s);
        total = ko->index.size();
    }
    int64_t counts[3] = {below, total - atMost, atMost - below};
    // The asking player is not one of the others.
    if (o.found) --counts[o.slot.score < s ? 0 : o.slot.score > s ? 1 : 2];
    for (int i = 0; i < 3; ++i) out[i] = static_cast<int32_t>(std::max<int64_t>(counts[i], 0));
    return true;
}

int SqliteRankStorage::giftCheck(Db& db, int32_t flag, const std::string& code, int32_t* value, std::string* text) {
    Q q(db, "SELECT value, text, uses FROM gifts WHERE code=?1");
    q.b(1, code);
    if (q.step() != SQLITE_ROW) return kGiftUnknown;
    Q used(db, "SELECT 1 FROM gift_uses WHERE code=?1 AND flag=?2");
    used.b(1, code).b(2, flag);
    if (used.step() == SQLITE_ROW) return kGiftAlreadyUsed;
    if (q.i(2) == 0) return kGiftUsedUp;
    if (value) *value = static_cast<int32_t>(q.i(0));
    if (text) *text = q.t(1);
    return 0;
}

int SqliteRankStorage::giftRequest(int32_t flag, const std::string& code, int32_t& value, std::string& text) {
    if (!m_writer) return 5;
    Reader reader(*this);
    Db& db = reader.db();
    int32_t v = 0;
    std::string t;
    int r = giftCheck(db, flag, code, &v, &t);
    if (r == 0) {
        value = v;
        text = std::move(t);
    }
    return r;
}

int SqliteRankStorage::giftConfirm(int32_t flag, const std::string& code) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return 5;
    Db& db = *m_writer;
    int r = giftCheck(db, flag, code, nullptr, nullptr);
    if (r != 0) return r;
    if (!db.exec("BEGIN IMMEDIATE")) return 5;
    Q use(db, "INSERT INTO gift_uses(code, flag) VALUES(?1, ?2)");
    use.b(1, code).b(2, flag);
    Q dec(db, "UPDATE gifts SET uses = uses - 1 WHERE code=?1 AND uses > 0");
    dec.b(1, code);
    if (!use.run() || !dec.run() || !db.exec("COMMIT")) {
        db.exec("ROLLBACK");
        return 5;
    }
    return 0;
}

bool SqliteRankStorage::chapters(int32_t first, int32_t after, std::vector<int32_t>& numbers) {
    if (!m_writer) return false;
    Reader reader(*this);
    Db& db = reader.db();
    Q q(db, "SELECT number FROM chapters WHERE first=?1 AND number>?2 ORDER BY number LIMIT 1000");
    q.b(1, first).b(2, after);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) numbers.push_back(static_cast<int32_t>(q.i(0)));
    return rc == SQLITE_DONE;
}

bool SqliteRankStorage::chapterUrl(int32_t first, int32_t number, ChapterRow& out) {
    if (!m_writer) return false;
    Reader reader(*this);
    Db& db = reader.db();
    Q q(db, "SELECT flag, value, t1, t2, t3 FROM chapters WHERE first=?1 AND number=?2");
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
    if (!m_writer) return kRefereeUnknown;
    Db& db = *m_writer;
    if (referee == flag) return kRefereeUnknown;
    {
        Q q(db, "SELECT referee FROM users WHERE flag=?1");
        q.b(1, flag);
        if (q.step() != SQLITE_ROW) return kRefereeUnknown;
        if (q.i(0) != 0) return kRefereeAlreadySet;
    }
    {
        Q q(db, "SELECT 1 FROM users WHERE flag=?1");
        q.b(1, referee);
        if (q.step() != SQLITE_ROW) return kRefereeUnknown;
    }
    Q up(db, "UPDATE users SET referee=?2 WHERE flag=?1 AND referee=0");
    up.b(1, flag).b(2, referee);
    return up.run() ? kRefereeAccepted : kRefereeUnknown;
}

bool SqliteRankStorage::searchReferee(int32_t flag, int32_t& newReferrals) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return false;
    Db& db = *m_writer;
    int64_t total = 0, seen = 0;
    {
        Q q(db, "SELECT COUNT(*) FROM users WHERE referee=?1");
        q.b(1, flag);
        if (q.step() != SQLITE_ROW) return false;
        total = q.i(0);
    }
    {
        Q q(db, "SELECT referrals_seen FROM users WHERE flag=?1");
        q.b(1, flag);
        if (q.step() != SQLITE_ROW) {
            newReferrals = 0;
            return true;
        }
        seen = q.i(0);
    }
    Q up(db, "UPDATE users SET referrals_seen=?2 WHERE flag=?1");
    up.b(1, flag).b(2, total);
    if (!up.run()) return false;
    newReferrals = static_cast<int32_t>(total > seen ? total - seen : 0);
    return true;
}

bool SqliteRankStorage::appList(const std::string& exceptPackage, std::vector<AppRow>& out) {
    if (!m_writer) return false;
    Reader reader(*this);
    Db& db = reader.db();
    Q q(db, "SELECT package, name, size, describe, pic, url FROM apps WHERE package<>?1 ORDER BY rowid");
    q.b(1, exceptPackage);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) out.push_back(AppRow{q.t(0), q.t(1), q.t(2), q.t(3), q.t(4), q.t(5)});
    return rc == SQLITE_DONE;
}

void SqliteRankStorage::openAppFlags(const std::string& package, uint8_t& flag1, uint8_t& flag2) {
    flag1 = flag2 = 0;
    if (!m_writer) return;
    Reader reader(*this);
    Db& db = reader.db();
    Q q(db, "SELECT f1, f2 FROM open_apps WHERE package=?1");
    q.b(1, package);
    if (q.step() == SQLITE_ROW) {
        flag1 = static_cast<uint8_t>(q.i(0));
        flag2 = static_cast<uint8_t>(q.i(1));
    }
}

bool SqliteRankStorage::addGift(const std::string& code, int32_t value, int32_t uses, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return false;
    Db& db = *m_writer;
    // A code seeded again keeps its remaining uses: a start with the same seed must not hand out
    // again what players already spent. Its value and text follow the seed.
    Q q(db,
        "INSERT INTO gifts(code, value, text, uses) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(code) DO UPDATE SET value=excluded.value, text=excluded.text");
    q.b(1, code).b(2, value).b(3, text).b(4, uses);
    return q.run();
}

bool SqliteRankStorage::addChapter(int32_t first, int32_t number, const ChapterRow& row) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return false;
    Db& db = *m_writer;
    Q q(db,
        "INSERT OR REPLACE INTO chapters(first, number, flag, value, t1, t2, t3) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7)");
    q.b(1, first).b(2, number).b(3, row.flag).b(4, row.value).b(5, row.text1).b(6, row.text2).b(7, row.text3);
    return q.run();
}

bool SqliteRankStorage::addApp(const AppRow& a) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return false;
    Db& db = *m_writer;
    Q q(db, "INSERT OR REPLACE INTO apps(package, name, size, describe, pic, url) VALUES(?1,?2,?3,?4,?5,?6)");
    q.b(1, a.package).b(2, a.name).b(3, a.size).b(4, a.describe).b(5, a.picUrl).b(6, a.appUrl);
    return q.run();
}

bool SqliteRankStorage::setOpenApp(const std::string& package, uint8_t flag1, uint8_t flag2) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) return false;
    Db& db = *m_writer;
    Q q(db, "INSERT OR REPLACE INTO open_apps(package, f1, f2) VALUES(?1, ?2, ?3)");
    q.b(1, package).b(2, flag1).b(3, flag2);
    return q.run();
}

}  // namespace rankd
