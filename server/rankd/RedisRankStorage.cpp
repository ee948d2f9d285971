#include "server/rankd/RedisRankStorage.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "server/rankd/LogLimit.h"
#include "server/rankd/RedisReplyText.h"

namespace rankd {

namespace {

// Set by any call on this thread that failed in Redis; read and cleared by takeFailure().
thread_local bool t_failed = false;

bool fail(const char* what) {
    logStoreError("rankd redis: %s", what);
    t_failed = true;
    return false;
}

// Keys. Every key of one ranking shares the tag {rk:KEY}; a user's keys share {u:FLAG}.
std::string rankKey(const std::string& key, const char* part) { return "{rk:" + key + "}:" + part; }
std::string userHash(int32_t flag) { return "{u:" + std::to_string(flag) + "}"; }
std::string refsKey(int32_t flag) { return userHash(flag) + ":refs"; }
std::string deviceKey(int32_t gameId, const std::string& dev) {
    return "{d:" + std::to_string(gameId) + ":" + dev + "}";
}
std::string giftKey(const std::string& code) { return "{g:" + code + "}"; }
std::string chapterSet(int32_t first) { return "{ch:" + std::to_string(first) + "}:n"; }
std::string chapterKey(int32_t first, int32_t number) {
    return "{ch:" + std::to_string(first) + "}:" + std::to_string(number);
}
const char* kUserCounter = "{users}:next";
const char* kAppOrder = "{apps}:order";
const char* kAppSeq = "{apps}:seq";
std::string appKey(const std::string& package) { return "{apps}:a:" + package; }
std::string openAppKey(const std::string& package) { return "{apps}:o:" + package; }
// User numbers start at 10000, as with the SQLite store.
constexpr long long kFirstUser = 10000;

// Shared by the standings scripts: ord is the ranking's order ('1' higher is better); seg()
// appends {from, n, member1, score1, ...} for n rows from 1-based position `from`.
const char* kStandingsLua = R"LUA(
local ord = redis.call('HGET', KEYS[1], 'ord') or '1'
local out = {ord}
local function seg(from, count)
  if count < 1 or from < 1 then return end
  local r = redis.call('ZRANGE', KEYS[3], from - 1, from + count - 2, 'WITHSCORES')
  out[#out + 1] = from
  out[#out + 1] = #r / 2
  for i = 1, #r do out[#out + 1] = r[i] end
end
local function position()
  local mem = redis.call('HGET', KEYS[2], ARGV[1])
  if not mem then return nil end
  local r = redis.call('ZRANK', KEYS[3], mem)
  if not r then return nil end
  return r + 1
end
)LUA";

enum ScriptId {
    kSetPoints,
    kUserRank,
    kTop,
    kNearBy,
    kMyPosition,
    kRankOnce,
    kSetName,
    kGiftConfirm,
    kFixReferee,
    kSearchReferee,
    kAddApp,
    kAddChapter,
    kAddGift,
    kAddRanking,
    kScriptCount
};

std::vector<RedisRankStorage::Script> makeScripts() {
    std::vector<RedisRankStorage::Script> s(kScriptCount);
    // KEYS: h m z of each point. ARGV: flag, then value and order of each point. A key's order
    // is fixed by its first submission; a value replaces the stored one only when it ranks
    // better, and then with a new first-reach number. Every key is checked before the first
    // write, so a request is applied whole or not at all.
    s[kSetPoints] = {"set-points", R"LUA(
local function kind(k) return redis.call('TYPE', k)['ok'] end
for i = 1, #KEYS, 3 do
  local th, tm, tz = kind(KEYS[i]), kind(KEYS[i + 1]), kind(KEYS[i + 2])
  if (th ~= 'none' and th ~= 'hash') or (tm ~= 'none' and tm ~= 'hash') or (tz ~= 'none' and tz ~= 'zset') then
    return redis.error_reply('WRONGTYPE ranking keys of ' .. KEYS[i])
  end
  local ord = redis.call('HGET', KEYS[i], 'ord')
  local seq = redis.call('HGET', KEYS[i], 'seq')
  if (ord and ord ~= '0' and ord ~= '1') or (seq and not tonumber(seq)) then
    return redis.error_reply('bad ranking record ' .. KEYS[i])
  end
end
local changed = 0
for i = 1, #KEYS, 3 do
  local h, m, z = KEYS[i], KEYS[i + 1], KEYS[i + 2]
  local j = (i - 1) / 3 * 2 + 2
  local ord = redis.call('HGET', h, 'ord')
  if not ord then
    ord = ARGV[j + 1]
    redis.call('HSET', h, 'ord', ord)
  end
  local v = tonumber(ARGV[j])
  local score = v
  if ord == '1' then score = -v end
  local old = redis.call('HGET', m, ARGV[1])
  local better = true
  if old then
    local s = redis.call('ZSCORE', z, old)
    if s and score >= tonumber(s) then better = false end
  end
  if better then
    if old then redis.call('ZREM', z, old) end
    local seq = redis.call('HINCRBY', h, 'seq', 1)
    local mem = string.format('%015d:%s', seq, ARGV[1])
    redis.call('ZADD', z, score, mem)
    redis.call('HSET', m, ARGV[1], mem)
    changed = changed + 1
  end
end
return changed
)LUA",
                     ""};
    // KEYS: h m z. ARGV: flag. {ord, total[, position, score]}.
    s[kUserRank] = {"user-rank", std::string(kStandingsLua) + R"LUA(
local total = redis.call('ZCARD', KEYS[3])
local mem = redis.call('HGET', KEYS[2], ARGV[1])
if not mem then return {ord, total} end
local r = redis.call('ZRANK', KEYS[3], mem)
local sc = redis.call('ZSCORE', KEYS[3], mem)
if not r or not sc then return {ord, total} end
return {ord, total, r + 1, sc}
)LUA",
                    ""};
    // KEYS: h m z. ARGV: unused first count.
    s[kTop] = {"top", std::string(kStandingsLua) + R"LUA(
seg(tonumber(ARGV[2]), tonumber(ARGV[3]))
return out
)LUA",
               ""};
    // KEYS: h m z. ARGV: flag count.
    s[kNearBy] = {"near-by", std::string(kStandingsLua) + R"LUA(
local pos = position()
if not pos then return out end
local count = tonumber(ARGV[2])
seg(math.max(pos - math.floor(count / 2), 1), count)
return out
)LUA",
                  ""};
    // KEYS: h m z. ARGV: flag leaders around without-entry.
    s[kMyPosition] = {"my-position", std::string(kStandingsLua) + R"LUA(
local leaders, around, alone = tonumber(ARGV[2]), tonumber(ARGV[3]), tonumber(ARGV[4])
local pos = position()
if not pos then
  seg(1, alone)
  return out
end
local from = math.max(pos - around, 1)
seg(1, math.min(leaders, from - 1))
seg(from, pos + around - from + 1)
return out
)LUA",
                      ""};
    // KEYS: h m z. ARGV: flag score. {ahead, behind, level} among the others.
    s[kRankOnce] = {"rank-once", R"LUA(
local ord = redis.call('HGET', KEYS[1], 'ord')
if not ord then return {0, 0, 0} end
local v = tonumber(ARGV[2])
local s = v
if ord == '1' then s = -v end
local below = redis.call('ZCOUNT', KEYS[3], '-inf', '(' .. s)
local atMost = redis.call('ZCOUNT', KEYS[3], '-inf', s)
local total = redis.call('ZCARD', KEYS[3])
local c = {below, total - atMost, atMost - below}
local mem = redis.call('HGET', KEYS[2], ARGV[1])
if mem then
  local own = redis.call('ZSCORE', KEYS[3], mem)
  if own then
    own = tonumber(own)
    if own < s then c[1] = c[1] - 1 elseif own > s then c[2] = c[2] - 1 else c[3] = c[3] - 1 end
  end
end
for i = 1, 3 do if c[i] < 0 then c[i] = 0 end end
return c
)LUA",
                    ""};
    // KEYS: user. ARGV: name.
    s[kSetName] = {"set-name", R"LUA(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
redis.call('HSET', KEYS[1], 'n', ARGV[1])
return 1
)LUA",
                   ""};
    // KEYS: gift used. ARGV: flag. 0, or 9 unknown, 8 already used by the user, 10 used up.
    s[kGiftConfirm] = {"gift-confirm", R"LUA(
local uses = tonumber(redis.call('HGET', KEYS[1], 'uses'))
if not uses then return 9 end
if redis.call('SISMEMBER', KEYS[2], ARGV[1]) == 1 then return 8 end
if uses == 0 then return 10 end
redis.call('SADD', KEYS[2], ARGV[1])
if uses > 0 then redis.call('HINCRBY', KEYS[1], 'uses', -1) end
return 0
)LUA",
                       ""};
    // KEYS: user. ARGV: referee. {0} set now, {1, referee} already set, {2} no such user.
    s[kFixReferee] = {"fix-referee", R"LUA(
if redis.call('EXISTS', KEYS[1]) == 0 then return {2} end
local r = redis.call('HGET', KEYS[1], 'r')
if r and r ~= '0' then return {1, r} end
redis.call('HSET', KEYS[1], 'r', ARGV[1])
return {0}
)LUA",
                      ""};
    // KEYS: user refs. Referrals not reported before; they count as reported afterwards.
    s[kSearchReferee] = {"search-referee", R"LUA(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
local total = redis.call('SCARD', KEYS[2])
local seen = tonumber(redis.call('HGET', KEYS[1], 's') or '0') or 0
redis.call('HSET', KEYS[1], 's', total)
if total > seen then return total - seen end
return 0
)LUA",
                         ""};
    // KEYS: order seq app. ARGV: package name size describe pic url. A package added again
    // moves to the end of the list, as a replaced row does in SQLite.
    s[kAddApp] = {"add-app", R"LUA(
local seq = redis.call('INCR', KEYS[2])
redis.call('ZADD', KEYS[1], seq, ARGV[1])
redis.call('DEL', KEYS[3])
redis.call('HSET', KEYS[3], 'n', ARGV[2], 's', ARGV[3], 'd', ARGV[4], 'p', ARGV[5], 'u', ARGV[6])
return 1
)LUA",
                  ""};
    // KEYS: numbers chapter. ARGV: number f v a b c.
    s[kAddChapter] = {"add-chapter", R"LUA(
redis.call('ZADD', KEYS[1], ARGV[1], ARGV[1])
redis.call('HSET', KEYS[2], 'f', ARGV[2], 'v', ARGV[3], 'a', ARGV[4], 'b', ARGV[5], 'c', ARGV[6])
return 1
)LUA",
                      ""};
    // KEYS: gift. ARGV: value text uses. A code seeded again keeps its remaining uses (several
    // rankd over one Redis each seed at start; none may refill what players spent).
    s[kAddGift] = {"add-gift", R"LUA(
redis.call('HSET', KEYS[1], 'v', ARGV[1], 't', ARGV[2])
redis.call('HSETNX', KEYS[1], 'uses', ARGV[3])
return 1
)LUA",
                   ""};
    // KEYS: h z. ARGV: order low high. Entries stored under another order (taken by whoever
    // submitted first before the key had a rule) are ranked again under the rule's; members keep
    // their first-reach numbers, so ties stay in the order they were reached.
    s[kAddRanking] = {"add-ranking", R"LUA(
local kind = redis.call('TYPE', KEYS[2])['ok']
if kind ~= 'none' and kind ~= 'zset' then return redis.error_reply('WRONGTYPE ' .. KEYS[2]) end
local old = redis.call('HGET', KEYS[1], 'ord')
redis.call('HSET', KEYS[1], 'ord', ARGV[1], 'lo', ARGV[2], 'hi', ARGV[3])
if old and old ~= ARGV[1] then
  local r = redis.call('ZRANGE', KEYS[2], 0, -1, 'WITHSCORES')
  for i = 1, #r, 2 do redis.call('ZADD', KEYS[2], -tonumber(r[i + 1]), r[i]) end
  return 2
end
return 1
)LUA",
                      ""};
    return s;
}

std::string str(const redisReply* r) { return std::string(r->str, r->len); }
bool isText(const redisReply* r) { return r && r->type == REDIS_REPLY_STRING; }
bool isArray(const redisReply* r, size_t atLeast = 0) {
    return r && r->type == REDIS_REPLY_ARRAY && r->elements >= atLeast;
}
// An integer answer, or a decimal text one (GET of a counter).
bool intOf(const redisReply* r, long long& v) {
    if (!r) return false;
    if (r->type == REDIS_REPLY_INTEGER) {
        v = r->integer;
        return true;
    }
    return r->type == REDIS_REPLY_STRING && parseRedisInt(r->str, r->len, v);
}
bool statusOk(const redisReply* r) { return r && r->type == REDIS_REPLY_STATUS; }

// Whether `r` is an error reply; logs it (they are never expected).
bool isError(const redisReply* r, const char* what) {
    if (r && r->type == REDIS_REPLY_ERROR) {
        logStoreError("rankd redis: %s: %.*s", what, static_cast<int>(std::min<size_t>(r->len, 200)), r->str);
        t_failed = true;
        return true;
    }
    return false;
}

}  // namespace

void RedisRankStorage::ReplyFree::operator()(redisReply* r) const {
    if (r) freeReplyObject(r);
}
void RedisRankStorage::ContextFree::operator()(redisContext* c) const {
    if (c) redisFree(c);
}

// The connections of one call, one per node it talks to, taken from the pool and handed back
// unless they failed.
class RedisRankStorage::Lease {
public:
    explicit Lease(RedisRankStorage& s) : m_s(s) {}
    ~Lease() {
        std::lock_guard<std::mutex> lock(m_s.m_poolMutex);
        for (Held& h : m_held)
            if (h.ctx) m_s.m_idle[h.node].push_back(std::move(h.ctx));
    }
    // The connection to `node`: held, idle or new; null when it cannot be made.
    redisContext* to(const RedisNode& node) {
        const std::string name = node.name();
        for (Held& h : m_held)
            if (h.node == name && h.ctx) return h.ctx.get();
        Context c;
        {
            std::lock_guard<std::mutex> lock(m_s.m_poolMutex);
            auto it = m_s.m_idle.find(name);
            if (it != m_s.m_idle.end() && !it->second.empty()) {
                c = std::move(it->second.back());
                it->second.pop_back();
            }
        }
        if (!c) c = m_s.connect(node);
        if (!c) return nullptr;
        m_held.push_back({name, std::move(c)});
        return m_held.back().ctx.get();
    }
    void drop(const RedisNode& node) {
        const std::string name = node.name();
        for (Held& h : m_held)
            if (h.node == name) h.ctx.reset();
    }

private:
    struct Held {
        std::string node;
        Context ctx;
    };
    RedisRankStorage& m_s;
    std::vector<Held> m_held;
};

RedisRankStorage::RedisRankStorage(const RedisOptions& options)
    : m_options(options), m_seed{options.host, options.port}, m_scripts(makeScripts()) {
    Lease lease(*this);
    std::vector<Reply> info;
    if (!exchange(lease, m_seed, {{"INFO", "cluster"}}, {0}, false, info)) return;
    if (info[0]->type == REDIS_REPLY_STRING)
        m_cluster = str(info[0].get()).find("cluster_enabled:1") != std::string::npos;
    std::vector<RedisNode> nodes{m_seed};
    if (m_cluster) {
        if (m_options.db != 0) {
            logStoreError("rankd redis: %s is a Redis Cluster, which has only database 0", m_seed.name().c_str());
            return;
        }
        if (!refreshSlots(lease)) return;
        nodes = m_slots.masters();
    }
    // Every master gets the scripts, so EVALSHA finds them wherever a key lives.
    std::vector<Args> load;
    std::vector<size_t> all;
    for (const Script& s : m_scripts) {
        all.push_back(load.size());
        load.push_back({"SCRIPT", "LOAD", s.body});
    }
    for (const RedisNode& node : nodes) {
        std::vector<Reply> shas;
        if (!exchange(lease, node, load, all, false, shas)) return;
        for (size_t i = 0; i < m_scripts.size(); ++i) {
            if (!isText(shas[i].get())) {
                logStoreError("rankd redis: cannot load script %s on %s", m_scripts[i].name, node.name().c_str());
                return;
            }
            m_scripts[i].sha = str(shas[i].get());
        }
    }
    t_failed = false;
    m_ready = true;
    if (m_cluster) QE_LOGI("rankd: redis cluster store through %s, %zu masters", m_seed.name().c_str(), nodes.size());
    else QE_LOGI("rankd: redis store at %s db %d", m_seed.name().c_str(), m_options.db);
}

RedisRankStorage::~RedisRankStorage() = default;

bool RedisRankStorage::takeFailure() {
    bool f = t_failed;
    t_failed = false;
    return f;
}

RedisRankStorage::Context RedisRankStorage::connect(const RedisNode& node) {
    timeval ct{m_options.connectTimeoutMs / 1000, (m_options.connectTimeoutMs % 1000) * 1000};
    Context c(redisConnectWithTimeout(node.host.c_str(), node.port, ct));
    if (!c || c->err) {
        logStoreError("rankd redis: cannot connect to %s: %s", node.name().c_str(), c ? c->errstr : "no memory");
        t_failed = true;
        return nullptr;
    }
    timeval rt{m_options.commandTimeoutMs / 1000, (m_options.commandTimeoutMs % 1000) * 1000};
    if (redisSetTimeout(c.get(), rt) != REDIS_OK) {
        fail("cannot set the command time-out");
        return nullptr;
    }
    redisEnableKeepAlive(c.get());
    if (m_options.db != 0 && !m_cluster) {
        std::string db = std::to_string(m_options.db);
        const char* argv[] = {"SELECT", db.c_str()};
        size_t len[] = {6, db.size()};
        Reply r(static_cast<redisReply*>(redisCommandArgv(c.get(), 2, argv, len)));
        if (!statusOk(r.get())) {
            fail("cannot select the database");
            return nullptr;
        }
    }
    return c;
}

bool RedisRankStorage::exchange(Lease& lease, const RedisNode& node, const std::vector<Args>& commands,
                                const std::vector<size_t>& which, bool asking, std::vector<Reply>& replies) {
    replies.clear();
    redisContext* c = lease.to(node);
    if (!c) {
        if (m_cluster) m_slotsStale = true;
        return fail("no connection");
    }
    auto lost = [&](const char* what) {
        logStoreError("rankd redis: %s %s: %s", what, node.name().c_str(), c->errstr);
        lease.drop(node);
        dropIdle(node);
        // A master that went away may have been replaced: ask the cluster again.
        if (m_cluster) m_slotsStale = true;
        replies.clear();
        t_failed = true;
        return false;
    };
    std::vector<const char*> argv;
    std::vector<size_t> len;
    for (size_t i : which) {
        if (asking && redisAppendCommand(c, "ASKING") != REDIS_OK) return lost("cannot queue a command to");
        argv.clear();
        len.clear();
        for (const std::string& a : commands[i]) {
            argv.push_back(a.data());
            len.push_back(a.size());
        }
        if (redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), len.data()) != REDIS_OK)
            return lost("cannot queue a command to");
    }
    for (size_t k = 0; k < which.size() * (asking ? 2 : 1); ++k) {
        void* r = nullptr;
        if (redisGetReply(c, &r) != REDIS_OK || !r) return lost("connection lost or timed out:");
        Reply reply(static_cast<redisReply*>(r));
        if (asking && k % 2 == 0) continue;  // ASKING's OK
        replies.push_back(std::move(reply));
    }
    return true;
}

RedisNode RedisRankStorage::nodeFor(const Args& command) const {
    if (!m_cluster || command.size() < 2) return m_seed;
    const bool script = command[0] == "EVALSHA" || command[0] == "EVAL";
    if (script && (command.size() < 4 || command[2] == "0")) return m_seed;
    RedisNode node;
    return m_slots.nodeOf(redisKeySlot(command[script ? 3 : 1]), node) ? node : m_seed;
}

bool RedisRankStorage::refreshSlots(Lease& lease) {
    std::vector<RedisNode> tried = m_slots.masters();
    tried.insert(tried.begin(), m_seed);
    for (const RedisNode& node : tried) {
        std::vector<Reply> r;
        if (!exchange(lease, node, {{"CLUSTER", "SLOTS"}}, {0}, false, r)) continue;
        if (m_slots.load(r[0].get(), node.host)) return true;
        logStoreError("rankd redis: %s answered CLUSTER SLOTS with something else", node.name().c_str());
    }
    m_slotsStale = true;
    return fail("no cluster slot map");
}

bool RedisRankStorage::run(Lease& lease, const std::vector<Args>& commands, std::vector<Reply>& replies) {
    replies.clear();
    if (m_cluster && m_slotsStale.exchange(false) && !refreshSlots(lease)) return false;
    // One pipeline per node, in the order the commands were given.
    std::vector<RedisNode> nodes;
    std::vector<std::vector<size_t>> groups;
    std::vector<RedisNode> sentTo;
    for (size_t i = 0; i < commands.size(); ++i) {
        RedisNode n = nodeFor(commands[i]);
        auto it = std::find(nodes.begin(), nodes.end(), n);
        if (it == nodes.end()) {
            nodes.push_back(n);
            groups.emplace_back();
            it = nodes.end() - 1;
        }
        groups[static_cast<size_t>(it - nodes.begin())].push_back(i);
        sentTo.push_back(std::move(n));
    }
    std::vector<Reply> all(commands.size());
    for (size_t g = 0; g < nodes.size(); ++g) {
        std::vector<Reply> got;
        if (!exchange(lease, nodes[g], commands, groups[g], false, got)) return false;
        for (size_t k = 0; k < got.size(); ++k) all[groups[g][k]] = std::move(got[k]);
    }
    if (m_cluster) {
        constexpr int kMaxRedirections = 5;
        for (size_t i = 0; i < commands.size(); ++i) {
            for (int hop = 0; hop < kMaxRedirections && all[i]->type == REDIS_REPLY_ERROR; ++hop) {
                const redisReply* e = all[i].get();
                RedisRedirect to;
                bool asking = false;
                if (parseRedisRedirect(e->str, e->len, sentTo[i].host, to)) {
                    if (!to.ask) {
                        m_slots.set(to.slot, to.node);
                        m_slotsStale = true;
                    }
                    asking = to.ask;
                    sentTo[i] = to.node;
                } else if (e->len >= 8 && std::strncmp(e->str, "TRYAGAIN", 8) == 0) {
                    // The keys of one slot are split between two nodes while it migrates.
                    std::this_thread::sleep_for(std::chrono::milliseconds(10 * (hop + 1)));
                } else {
                    break;
                }
                std::vector<Reply> got;
                if (!exchange(lease, sentTo[i], commands, {i}, asking, got)) return false;
                all[i] = std::move(got[0]);
            }
        }
    }
    replies = std::move(all);
    return true;
}

void RedisRankStorage::dropIdle(const RedisNode& node) {
    // A lost connection usually means that Redis went away: the idle ones went with it, and each
    // would otherwise fail one more request after Redis is back.
    std::vector<Context> idle;
    std::lock_guard<std::mutex> lock(m_poolMutex);
    auto it = m_idle.find(node.name());
    if (it != m_idle.end()) idle.swap(it->second);
}

RedisRankStorage::Args RedisRankStorage::evalArgs(const Script& script, const Args& keys, const Args& args) const {
    Args a{"EVALSHA", script.sha, std::to_string(keys.size())};
    a.insert(a.end(), keys.begin(), keys.end());
    a.insert(a.end(), args.begin(), args.end());
    return a;
}

bool RedisRankStorage::evalAll(Lease& lease, const Script& script, const std::vector<Call>& calls,
                               std::vector<Reply>& out) {
    std::vector<Args> cmds;
    for (const Call& c : calls) cmds.push_back(evalArgs(script, c.keys, c.args));
    if (!run(lease, cmds, out)) return false;
    // A server that lost its script cache (restart, SCRIPT FLUSH, a new master) gets the body.
    std::vector<Args> again;
    std::vector<size_t> where;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i]->type == REDIS_REPLY_ERROR && std::strncmp(out[i]->str, "NOSCRIPT", 8) == 0) {
            again.push_back(cmds[i]);
            again.back()[0] = "EVAL";
            again.back()[1] = script.body;
            where.push_back(i);
        }
    if (!again.empty()) {
        std::vector<Reply> r;
        if (!run(lease, again, r)) return false;
        for (size_t k = 0; k < where.size(); ++k) out[where[k]] = std::move(r[k]);
    }
    for (const Reply& r : out)
        if (isError(r.get(), script.name)) return false;
    return true;
}

RedisRankStorage::Reply RedisRankStorage::eval(Lease& lease, const Script& script, const Args& keys, const Args& args) {
    std::vector<Reply> r;
    if (!evalAll(lease, script, {Call{keys, args}}, r)) return nullptr;
    return std::move(r[0]);
}

int32_t RedisRankStorage::createUser(int32_t gameId, const std::string& devId) {
    Lease lease(*this);
    const std::string dev = deviceKey(gameId, devId);
    std::vector<Reply> r;
    if (!run(lease, {{"GET", dev}}, r)) return 0;
    long long flag = 0;
    if (r[0]->type == REDIS_REPLY_STRING) {
        if (!intOf(r[0].get(), flag) || flag < kFirstUser || flag > INT32_MAX) return fail("bad device entry"), 0;
        return static_cast<int32_t>(flag);
    }
    if (r[0]->type != REDIS_REPLY_NIL) return fail("unexpected answer to a device look-up"), 0;
    if (!run(lease, {{"INCR", kUserCounter}}, r) || !intOf(r[0].get(), flag)) return fail("no user number"), 0;
    flag += kFirstUser - 1;
    if (flag < kFirstUser || flag > INT32_MAX) return fail("user numbers exhausted"), 0;
    const int32_t f = static_cast<int32_t>(flag);
    // The user's record first, then the device claims the number; a device claimed by a
    // concurrent request (another rankd) keeps that one and this record goes.
    if (!run(lease,
             {{"HSET", userHash(f), "g", std::to_string(gameId), "d", devId, "n", "----"},
              {"SET", dev, std::to_string(f), "NX"}},
             r))
        return 0;
    if (isError(r[0].get(), "create user") || isError(r[1].get(), "claim device")) return 0;
    if (statusOk(r[1].get())) return f;
    if (!run(lease, {{"DEL", userHash(f)}, {"GET", dev}}, r)) return 0;
    long long other = 0;
    if (!intOf(r[1].get(), other) || other < kFirstUser || other > INT32_MAX) return fail("bad device entry"), 0;
    return static_cast<int32_t>(other);
}

bool RedisRankStorage::checkUser(int32_t gameId, const std::string& devId, int32_t flag) {
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"GET", deviceKey(gameId, devId)}}, r)) return false;
    long long v = 0;
    if (r[0]->type == REDIS_REPLY_NIL) return false;
    if (!intOf(r[0].get(), v)) return fail("bad device entry");
    return v == flag;
}

bool RedisRankStorage::userExists(int32_t flag) {
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"EXISTS", userHash(flag)}}, r)) return false;
    if (r[0]->type != REDIS_REPLY_INTEGER) return fail("unexpected answer to EXISTS");
    return r[0]->integer == 1;
}

int RedisRankStorage::issueUserKey(int32_t flag, const std::string& key) {
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"HSETNX", userHash(flag), "k", key}}, r)) return 5;
    if (r[0]->type != REDIS_REPLY_INTEGER) return fail("user key: unexpected answer"), 5;
    return r[0]->integer == 1 ? 0 : 8;
}

bool RedisRankStorage::userKey(int32_t flag, std::string& key) {
    key.clear();
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"HGET", userHash(flag), "k"}}, r)) return false;
    if (isText(r[0].get())) key = str(r[0].get());
    else if (r[0]->type != REDIS_REPLY_NIL) return fail("user key: unexpected answer");
    return true;
}

bool RedisRankStorage::setUserName(int32_t flag, const std::string& name) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kSetName], {userHash(flag)}, {name});
    return r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
}

bool RedisRankStorage::rankingRule(const std::string& key, RankRule& out) {
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"HMGET", rankKey(key, "h"), "ord", "lo", "hi"}}, r)) return false;
    const redisReply* h = r[0].get();
    if (!isArray(h, 3)) return isError(h, "ranking rule") ? false : fail("ranking rule: unexpected answer");
    if (h->element[1]->type == REDIS_REPLY_NIL) return false;
    long long lo = 0, hi = 0;
    if (!isText(h->element[0]) || h->element[0]->len != 1 ||
        (h->element[0]->str[0] != '0' && h->element[0]->str[0] != '1') || !intOf(h->element[1], lo) ||
        !intOf(h->element[2], hi) || lo < INT32_MIN || hi > INT32_MAX)
        return fail("ranking rule: bad record");
    out = RankRule{h->element[0]->str[0], static_cast<int32_t>(lo), static_cast<int32_t>(hi)};
    return true;
}

bool RedisRankStorage::addRanking(const std::string& key, const RankRule& rule) {
    if (key.empty() || (rule.order != '0' && rule.order != '1')) return false;
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kAddRanking], {rankKey(key, "h"), rankKey(key, "z")},
                   {std::string(1, rule.order), std::to_string(rule.low), std::to_string(rule.high)});
    if (r && r->type == REDIS_REPLY_INTEGER && r->integer == 2)
        QE_LOGW("rankd: ranking %s now ranks %s is better", key.c_str(), rule.order == '1' ? "higher" : "lower");
    return r != nullptr;
}

bool RedisRankStorage::setPoints(int32_t flag, const std::vector<PointIn>& points, std::vector<int>& codes) {
    std::vector<int> got;
    // One script over every ranking of the request; on a cluster one per slot, since a script
    // may only touch keys of one slot.
    std::vector<Call> calls;
    std::vector<uint16_t> slots;
    for (const PointIn& p : points) {
        if (p.key.empty() || (p.order != '0' && p.order != '1')) {
            got.push_back(kPointInvalid);
            continue;
        }
        got.push_back(kPointStored);
        const std::string h = rankKey(p.key, "h");
        const uint16_t slot = m_cluster ? redisKeySlot(h) : 0;
        size_t c = static_cast<size_t>(std::find(slots.begin(), slots.end(), slot) - slots.begin());
        if (c == slots.size()) {
            slots.push_back(slot);
            calls.push_back(Call{{}, {std::to_string(flag)}});
        }
        calls[c].keys.insert(calls[c].keys.end(), {h, rankKey(p.key, "m"), rankKey(p.key, "z")});
        calls[c].args.insert(calls[c].args.end(), {std::to_string(p.value), std::string(1, p.order)});
    }
    if (!calls.empty()) {
        Lease lease(*this);
        std::vector<Reply> r;
        if (!evalAll(lease, m_scripts[kSetPoints], calls, r)) return false;
        for (const Reply& one : r)
            if (one->type != REDIS_REPLY_INTEGER) return fail("set points: unexpected answer");
    }
    codes.insert(codes.end(), got.begin(), got.end());
    return true;
}

bool RedisRankStorage::userRank(int32_t flag, const std::string& key, int32_t (&out)[4]) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kUserRank], {rankKey(key, "h"), rankKey(key, "m"), rankKey(key, "z")},
                   {std::to_string(flag)});
    long long total = 0, pos = 0, score = 0;
    if (!isArray(r.get(), 2) || !isText(r->element[0]) || !intOf(r->element[1], total))
        return fail("user rank: unexpected answer");
    out[0] = out[1] = out[3] = 0;
    out[2] = static_cast<int32_t>(std::clamp<long long>(total, 0, INT32_MAX));
    if (r->elements < 4) return true;
    if (!intOf(r->element[2], pos) || !isText(r->element[3]) ||
        !parseRedisScore(r->element[3]->str, r->element[3]->len, score))
        return fail("user rank: unexpected answer");
    out[0] = valueOfScore(r->element[0]->str[0] == '1', score);
    out[1] = static_cast<int32_t>(std::clamp<long long>(pos, 0, INT32_MAX));
    out[3] = static_cast<int32_t>(std::max<long long>(total - pos, 0));
    return true;
}

bool RedisRankStorage::readRows(Lease& lease, const redisReply* answer, std::vector<RankRow>& out) {
    if (!isArray(answer, 1) || !isText(answer->element[0])) return fail("standings: unexpected answer");
    const bool higher = answer->element[0]->len == 1 && answer->element[0]->str[0] == '1';
    const size_t first = out.size();
    size_t i = 1;
    while (i < answer->elements) {
        long long pos = 0, n = 0;
        if (i + 2 > answer->elements || !intOf(answer->element[i], pos) || !intOf(answer->element[i + 1], n) || n < 0 ||
            pos < 1 || answer->elements - i - 2 < static_cast<size_t>(n) * 2)
            return fail("standings: unexpected answer");
        i += 2;
        for (long long k = 0; k < n; ++k, i += 2) {
            const redisReply* m = answer->element[i];
            const redisReply* s = answer->element[i + 1];
            RankRow row;
            long long score = 0;
            if (!isText(m) || !isText(s) || !parseRankMember(m->str, m->len, row.gameFlag) ||
                !parseRedisScore(s->str, s->len, score))
                return fail("standings: unexpected member");
            row.value = valueOfScore(higher, score);
            row.position = static_cast<int32_t>(std::min<long long>(pos + k, INT32_MAX));
            out.push_back(std::move(row));
        }
    }
    return fillNames(lease, out, first);
}

bool RedisRankStorage::fillNames(Lease& lease, std::vector<RankRow>& rows, size_t from) {
    if (from >= rows.size()) return true;
    std::vector<Args> cmds;
    for (size_t i = from; i < rows.size(); ++i) cmds.push_back({"HGET", userHash(rows[i].gameFlag), "n"});
    std::vector<Reply> r;
    if (!run(lease, cmds, r)) return false;
    for (size_t i = from; i < rows.size(); ++i) {
        const redisReply* n = r[i - from].get();
        if (isText(n)) rows[i].name = str(n);
        else if (n->type != REDIS_REPLY_NIL) return fail("names: unexpected answer");
    }
    return true;
}

bool RedisRankStorage::top(const std::string& key, int32_t first, int32_t count, std::vector<RankRow>& out) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kTop], {rankKey(key, "h"), rankKey(key, "m"), rankKey(key, "z")},
                   {"0", std::to_string(first), std::to_string(count)});
    return r && readRows(lease, r.get(), out);
}

bool RedisRankStorage::nearBy(int32_t flag, const std::string& key, int32_t count, std::vector<RankRow>& out) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kNearBy], {rankKey(key, "h"), rankKey(key, "m"), rankKey(key, "z")},
                   {std::to_string(flag), std::to_string(count)});
    return r && readRows(lease, r.get(), out);
}

bool RedisRankStorage::myPosition(int32_t flag, const std::string& key, std::vector<RankRow>& out) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kMyPosition], {rankKey(key, "h"), rankKey(key, "m"), rankKey(key, "z")},
                   {std::to_string(flag), std::to_string(kStandingsLeaders), std::to_string(kStandingsAround),
                    std::to_string(kStandingsWithoutEntry)});
    return r && readRows(lease, r.get(), out);
}

bool RedisRankStorage::rankOnce(int32_t flag, const std::string& key, int32_t score, int32_t (&out)[3]) {
    out[0] = out[1] = out[2] = 0;
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kRankOnce], {rankKey(key, "h"), rankKey(key, "m"), rankKey(key, "z")},
                   {std::to_string(flag), std::to_string(score)});
    if (!isArray(r.get(), 3)) return r ? fail("rank once: unexpected answer") : false;
    for (int i = 0; i < 3; ++i) {
        long long v = 0;
        if (!intOf(r->element[i], v)) return fail("rank once: unexpected answer");
        out[i] = static_cast<int32_t>(std::clamp<long long>(v, 0, INT32_MAX));
    }
    return true;
}

int RedisRankStorage::giftRequest(int32_t flag, const std::string& code, int32_t& value, std::string& text) {
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease,
             {{"HMGET", giftKey(code), "v", "t", "uses"}, {"SISMEMBER", giftKey(code) + ":used", std::to_string(flag)}},
             r))
        return 5;
    const redisReply* g = r[0].get();
    if (!isArray(g, 3) || r[1]->type != REDIS_REPLY_INTEGER) return fail("gift: unexpected answer"), 5;
    if (g->element[2]->type == REDIS_REPLY_NIL) return kGiftUnknown;
    long long v = 0, uses = 0;
    if (!intOf(g->element[0], v) || !isText(g->element[1]) || !intOf(g->element[2], uses))
        return fail("gift: bad record"), 5;
    if (r[1]->integer == 1) return kGiftAlreadyUsed;
    if (uses == 0) return kGiftUsedUp;
    value = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    text = str(g->element[1]);
    return 0;
}

int RedisRankStorage::giftConfirm(int32_t flag, const std::string& code) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kGiftConfirm], {giftKey(code), giftKey(code) + ":used"}, {std::to_string(flag)});
    if (!r) return 5;
    if (r->type != REDIS_REPLY_INTEGER ||
        (r->integer != 0 && r->integer != kGiftAlreadyUsed && r->integer != kGiftUnknown && r->integer != kGiftUsedUp))
        return fail("gift: unexpected answer"), 5;
    return static_cast<int>(r->integer);
}

bool RedisRankStorage::chapters(int32_t first, int32_t after, std::vector<int32_t>& numbers) {
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"ZRANGEBYSCORE", chapterSet(first), "(" + std::to_string(after), "+inf", "LIMIT", "0", "1000"}},
             r))
        return false;
    if (!isArray(r[0].get())) return isError(r[0].get(), "chapters") ? false : fail("chapters: unexpected answer");
    std::vector<int32_t> got;
    for (size_t i = 0; i < r[0]->elements; ++i) {
        long long n = 0;
        if (!intOf(r[0]->element[i], n) || n < INT32_MIN || n > INT32_MAX) return fail("chapters: bad number");
        got.push_back(static_cast<int32_t>(n));
    }
    numbers.insert(numbers.end(), got.begin(), got.end());
    return true;
}

bool RedisRankStorage::chapterUrl(int32_t first, int32_t number, ChapterRow& out) {
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"HMGET", chapterKey(first, number), "f", "v", "a", "b", "c"}}, r)) return false;
    const redisReply* c = r[0].get();
    if (!isArray(c, 5)) return isError(c, "chapter") ? false : fail("chapter: unexpected answer");
    if (c->element[0]->type == REDIS_REPLY_NIL) return false;
    long long f = 0, v = 0;
    if (!intOf(c->element[0], f) || !intOf(c->element[1], v) || !isText(c->element[2]) || !isText(c->element[3]) ||
        !isText(c->element[4]))
        return fail("chapter: bad record");
    out.flag = static_cast<int32_t>(f);
    out.value = static_cast<int32_t>(v);
    out.text1 = str(c->element[2]);
    out.text2 = str(c->element[3]);
    out.text3 = str(c->element[4]);
    return true;
}

int32_t RedisRankStorage::fixReferee(int32_t flag, int32_t referee) {
    if (referee == flag) return kRefereeUnknown;
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"EXISTS", userHash(referee)}}, r)) return kRefereeUnknown;
    if (r[0]->type != REDIS_REPLY_INTEGER) return fail("referee: unexpected answer"), kRefereeUnknown;
    if (r[0]->integer != 1) return kRefereeUnknown;
    Reply set = eval(lease, m_scripts[kFixReferee], {userHash(flag)}, {std::to_string(referee)});
    long long code = 0;
    if (!isArray(set.get(), 1) || !intOf(set->element[0], code))
        return set ? (fail("referee: unexpected answer"), kRefereeUnknown) : kRefereeUnknown;
    if (code == kRefereeUnknown) return kRefereeUnknown;
    long long already = 0;
    const bool same =
        code == kRefereeAlreadySet && set->elements > 1 && intOf(set->element[1], already) && already == referee;
    // The referee's count is a set of referred users: adding again (a retry after a lost
    // answer) counts nobody twice.
    if (code == kRefereeAccepted || same) {
        if (!run(lease, {{"SADD", refsKey(referee), std::to_string(flag)}}, r)) return kRefereeUnknown;
        if (r[0]->type != REDIS_REPLY_INTEGER) return fail("referee: unexpected answer"), kRefereeUnknown;
    }
    return code == kRefereeAccepted ? kRefereeAccepted : kRefereeAlreadySet;
}

bool RedisRankStorage::searchReferee(int32_t flag, int32_t& newReferrals) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kSearchReferee], {userHash(flag), refsKey(flag)}, {});
    long long n = 0;
    if (!r) return false;
    if (!intOf(r.get(), n)) return fail("referrals: unexpected answer");
    newReferrals = static_cast<int32_t>(std::clamp<long long>(n, 0, INT32_MAX));
    return true;
}

bool RedisRankStorage::appList(const std::string& exceptPackage, std::vector<AppRow>& out) {
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"ZRANGE", kAppOrder, "0", "-1"}}, r)) return false;
    if (!isArray(r[0].get())) return isError(r[0].get(), "apps") ? false : fail("apps: unexpected answer");
    std::vector<std::string> packages;
    for (size_t i = 0; i < r[0]->elements; ++i) {
        if (!isText(r[0]->element[i])) return fail("apps: unexpected answer");
        std::string p = str(r[0]->element[i]);
        if (p != exceptPackage) packages.push_back(std::move(p));
    }
    std::vector<Args> cmds;
    for (const std::string& p : packages) cmds.push_back({"HMGET", appKey(p), "n", "s", "d", "p", "u"});
    std::vector<Reply> apps;
    if (!cmds.empty() && !run(lease, cmds, apps)) return false;
    std::vector<AppRow> got;
    for (size_t i = 0; i < packages.size(); ++i) {
        const redisReply* a = apps[i].get();
        if (!isArray(a, 5)) return fail("apps: unexpected answer");
        if (a->element[0]->type == REDIS_REPLY_NIL) continue;
        AppRow row;
        row.package = packages[i];
        std::string* fields[] = {&row.name, &row.size, &row.describe, &row.picUrl, &row.appUrl};
        for (int k = 0; k < 5; ++k) {
            if (!isText(a->element[k])) return fail("apps: bad record");
            *fields[k] = str(a->element[k]);
        }
        got.push_back(std::move(row));
    }
    out.insert(out.end(), got.begin(), got.end());
    return true;
}

void RedisRankStorage::openAppFlags(const std::string& package, uint8_t& flag1, uint8_t& flag2) {
    flag1 = flag2 = 0;
    Lease lease(*this);
    std::vector<Reply> r;
    if (!run(lease, {{"HMGET", openAppKey(package), "1", "2"}}, r)) return;
    long long a = 0, b = 0;
    if (!isArray(r[0].get(), 2)) {
        fail("open app: unexpected answer");
        return;
    }
    if (r[0]->element[0]->type == REDIS_REPLY_NIL) return;
    if (!intOf(r[0]->element[0], a) || !intOf(r[0]->element[1], b)) {
        fail("open app: bad record");
        return;
    }
    flag1 = static_cast<uint8_t>(a);
    flag2 = static_cast<uint8_t>(b);
}

bool RedisRankStorage::addGift(const std::string& code, int32_t value, int32_t uses, const std::string& text) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kAddGift], {giftKey(code)}, {std::to_string(value), text, std::to_string(uses)});
    return r != nullptr;
}

bool RedisRankStorage::addChapter(int32_t first, int32_t number, const ChapterRow& row) {
    Lease lease(*this);
    Reply r = eval(
        lease, m_scripts[kAddChapter], {chapterSet(first), chapterKey(first, number)},
        {std::to_string(number), std::to_string(row.flag), std::to_string(row.value), row.text1, row.text2, row.text3});
    return r != nullptr;
}

bool RedisRankStorage::addApp(const AppRow& a) {
    Lease lease(*this);
    Reply r = eval(lease, m_scripts[kAddApp], {kAppOrder, kAppSeq, appKey(a.package)},
                   {a.package, a.name, a.size, a.describe, a.picUrl, a.appUrl});
    return r != nullptr;
}

bool RedisRankStorage::setOpenApp(const std::string& package, uint8_t flag1, uint8_t flag2) {
    Lease lease(*this);
    std::vector<Reply> r;
    return run(lease, {{"HSET", openAppKey(package), "1", std::to_string(flag1), "2", std::to_string(flag2)}}, r) &&
           !isError(r[0].get(), "open app");
}

}  // namespace rankd
