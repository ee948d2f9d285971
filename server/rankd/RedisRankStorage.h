#pragma once
// RankStorage on Redis (hiredis). rankd keeps no state of its own with this store: several rankd
// processes over one Redis serve one population. Every change that must be atomic (a best value
// that only improves, a gift used once, a referee set once, a name set on an existing user) is
// one Lua script that checks every key it touches before its first write, so a change is applied
// whole or not at all. Every key of one ranking carries the hash tag {rk:KEY}, so a ranking lives
// in one slot and different rankings spread over slots; a user's keys share {u:FLAG}, a device's
// number is {d:GAME:DEVICE}, a gift's {g:CODE}, chapters {ch:FIRST}, the app list {apps}.
//
// Standings: the sorted set {rk:KEY}:z holds one member "SEQ:FLAG" per user (SEQ zero-padded,
// from the ranking's own counter) with the score the SQLite store uses (the value for
// lower-is-better keys, its negation otherwise). Ascending order is rank order and ties fall to
// the lower SEQ, the first to reach the value, so ZRANK gives a position in O(log n).
//
// On a Redis Cluster (found at start: INFO cluster says cluster_enabled:1) every command goes to
// the master of its key's slot, from a slot map loaded with CLUSTER SLOTS. A MOVED answer corrects
// the map and the command is sent again to the named master (the whole map is reloaded before the
// next call); ASK sends it once to the named node after ASKING, leaving the map; TRYAGAIN (keys of
// one slot split by a migration) waits briefly and retries. A set-points request over rankings in
// different slots runs one script per slot: each ranking is applied whole, but a failed request
// may have stored some of its rankings (a retry is harmless, a value only replaces a worse one).
//
// A failed or timed-out command, a lost connection or an answer of an unexpected type fails
// that call (the connection is dropped and made again for the next one); takeFailure() then
// tells the request handler to answer "failed" rather than "invalid".
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/rankd/RankStorage.h"
#include "server/rankd/RedisSlotMap.h"

struct redisContext;
struct redisReply;

namespace rankd {

struct RedisOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 6379;
    int db = 0;
    int connectTimeoutMs = 500;
    // Per command (and per pipelined batch read): a slow Redis fails the call within this.
    int commandTimeoutMs = 1000;
};

class RedisRankStorage : public RankStorage {
public:
    // Connects once to check the server and load the scripts; ok() is false when that fails.
    explicit RedisRankStorage(const RedisOptions& options);
    ~RedisRankStorage() override;

    bool ok() const override { return m_ready; }
    // Whether the server named is a Redis Cluster (known once constructed).
    bool cluster() const { return m_cluster; }
    bool takeFailure() override;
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

    struct Script {
        const char* name;
        std::string body;
        std::string sha;
    };
    using Args = std::vector<std::string>;
    struct ReplyFree {
        void operator()(redisReply* r) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyFree>;

private:
    class Lease;
    struct ContextFree {
        void operator()(redisContext* c) const;
    };
    using Context = std::unique_ptr<redisContext, ContextFree>;

    struct Call {
        Args keys, args;
    };

    Context connect(const RedisNode& node);
    void dropIdle(const RedisNode& node);
    // Sends the commands in one pipeline per node and reads one reply each, following cluster
    // redirections. False (logged, connection dropped) when a connection fails or times out;
    // error replies are returned as replies.
    bool run(Lease& lease, const std::vector<Args>& commands, std::vector<Reply>& replies);
    // The commands `which` of `commands` to one node, with ASKING before each when `asking`.
    bool exchange(Lease& lease, const RedisNode& node, const std::vector<Args>& commands,
                  const std::vector<size_t>& which, bool asking, std::vector<Reply>& replies);
    RedisNode nodeFor(const Args& command) const;
    bool refreshSlots(Lease& lease);
    // One script call; NOSCRIPT is answered by sending the body.
    Reply eval(Lease& lease, const Script& script, const Args& keys, const Args& args);
    // Several calls of one script in one pipeline (each to its slot's node).
    bool evalAll(Lease& lease, const Script& script, const std::vector<Call>& calls, std::vector<Reply>& out);
    Args evalArgs(const Script& script, const Args& keys, const Args& args) const;
    // Rows of a standings script answer, with their names.
    bool readRows(Lease& lease, const redisReply* answer, std::vector<RankRow>& out);
    bool fillNames(Lease& lease, std::vector<RankRow>& rows, size_t from);

    RedisOptions m_options;
    RedisNode m_seed;  // the server named in the options
    bool m_ready = false;
    bool m_cluster = false;  // set by the constructor only
    RedisSlotMap m_slots;
    std::atomic<bool> m_slotsStale{false};
    std::vector<Script> m_scripts;
    std::mutex m_poolMutex;
    std::map<std::string, std::vector<Context>> m_idle;  // by node name; under m_poolMutex
};

}  // namespace rankd
