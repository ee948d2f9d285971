#pragma once
// Where rankd keeps its data: "sqlite:PATH" (one SQLite file) or
// "redis://HOST[:PORT][/DB][?timeout=MS]" (a Redis server shared by any number of rankd
// processes; PORT 6379 and DB 0 by default, MS the per-command time-out).
#include <memory>
#include <string>

#include "server/rankd/RankStorage.h"
#include "server/rankd/RedisRankStorage.h"

namespace rankd {

struct StoreAddress {
    enum class Kind { Sqlite, Redis } kind = Kind::Sqlite;
    std::string path = "rankd.db";
    RedisOptions redis;
};

// False with `err` set when `text` is neither form.
bool parseStoreUrl(const std::string& text, StoreAddress& out, std::string& err);
// The store the address names; check ok() before use.
std::unique_ptr<RankStorage> openStore(const StoreAddress& address);

}  // namespace rankd
