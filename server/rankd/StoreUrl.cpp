#include "server/rankd/StoreUrl.h"

#include "server/rankd/RedisReplyText.h"
#include "server/rankd/SqliteRankStorage.h"

namespace rankd {

namespace {
bool number(const std::string& s, long long lo, long long hi, long long& v) {
    return parseRedisInt(s.data(), s.size(), v) && s[0] != '-' && s[0] != '+' && v >= lo && v <= hi;
}
}  // namespace

bool parseStoreUrl(const std::string& text, StoreAddress& out, std::string& err) {
    const std::string sqlite = "sqlite:", redis = "redis://";
    if (text.compare(0, sqlite.size(), sqlite) == 0) {
        out.kind = StoreAddress::Kind::Sqlite;
        out.path = text.substr(sqlite.size());
        if (out.path.empty()) {
            err = "sqlite: needs a path";
            return false;
        }
        return true;
    }
    if (text.compare(0, redis.size(), redis) != 0) {
        err = "store must be sqlite:PATH or redis://HOST:PORT[/DB]";
        return false;
    }
    std::string rest = text.substr(redis.size());
    RedisOptions o;
    size_t q = rest.find('?');
    if (q != std::string::npos) {
        std::string query = rest.substr(q + 1);
        rest.resize(q);
        long long ms = 0;
        if (query.compare(0, 8, "timeout=") != 0 || !number(query.substr(8), 1, 600000, ms)) {
            err = "redis store: the only option is timeout=MS";
            return false;
        }
        o.commandTimeoutMs = static_cast<int>(ms);
    }
    size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        long long db = 0;
        if (!number(rest.substr(slash + 1), 0, 1000000, db)) {
            err = "redis store: bad database number";
            return false;
        }
        o.db = static_cast<int>(db);
        rest.resize(slash);
    }
    size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        long long port = 0;
        if (!number(rest.substr(colon + 1), 1, 65535, port)) {
            err = "redis store: bad port";
            return false;
        }
        o.port = static_cast<uint16_t>(port);
        rest.resize(colon);
    }
    if (rest.empty() || rest.find_first_of(":@/ ") != std::string::npos) {
        err = "redis store: bad host";
        return false;
    }
    o.host = rest;
    out.kind = StoreAddress::Kind::Redis;
    out.redis = o;
    return true;
}

std::unique_ptr<RankStorage> openStore(const StoreAddress& address) {
    if (address.kind == StoreAddress::Kind::Redis) return std::make_unique<RedisRankStorage>(address.redis);
    return std::make_unique<SqliteRankStorage>(address.path);
}

}  // namespace rankd
