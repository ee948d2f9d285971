// rankd's request parser on arbitrary bytes, over a seeded in-memory store: byte 0 picks the
// port (even: ranking, odd: app information); the rest is the unscrambled request body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/rankd/RankHandler.h"
#include "server/rankd/SeedFile.h"
#include "server/rankd/SqliteRankStorage.h"

namespace {
rankd::SqliteRankStorage& storage() {
    static rankd::SqliteRankStorage s(":memory:");
    static bool seeded = [] {
        s.createUser(19, "dev");  // flag 10000
        s.createUser(19, "dev2");
        std::string err;
        rankd::loadSeedText(
            "ranking\t19_1_0_rank\t1\t0\t100000\n"
            "gift\tCODE\t5\t-1\t0,gold=5\n"
            "chapter\t1\t1002003\t1\t1\ta\tb\tc\n"
            "app\tcom.a\tA\t1\td\tp\tu\n"
            "openapp\tcom.a\t1\t1\n",
            s, err);
        return true;
    }();
    (void)seeded;
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static rankd::RankHandler handler(storage());
    std::string reply, why;
    if (data[0] & 1) handler.handleAppInfo(data + 1, size - 1, reply, why);
    else handler.handleRank(data + 1, size - 1, reply, why);
    return 0;
}
