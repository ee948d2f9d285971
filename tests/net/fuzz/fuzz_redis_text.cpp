// The decoders of what rankd reads back from Redis (numbers, scores, standings members) and the
// --store text, on arbitrary bytes: byte 0 picks the decoder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/rankd/RedisReplyText.h"
#include "server/rankd/StoreUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* s = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    long long v = 0;
    int32_t flag = 0;
    switch (data[0] % 4) {
        case 0: rankd::parseRedisInt(s, n, v); break;
        case 1:
            if (rankd::parseRedisScore(s, n, v)) rankd::valueOfScore(data[0] & 4, v);
            break;
        case 2: rankd::parseRankMember(s, n, flag); break;
        default: {
            rankd::StoreAddress address;
            std::string err;
            rankd::parseStoreUrl(std::string(s, n), address, err);
        }
    }
    return 0;
}
