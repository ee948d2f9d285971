// The decoders of what rankd reads back from Redis (numbers, scores, standings members, cluster
// redirections, a CLUSTER SLOTS answer given as RESP bytes) and the --store text, on arbitrary
// bytes: byte 0 picks the decoder.
#include <hiredis/hiredis.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/rankd/RedisReplyText.h"
#include "server/rankd/RedisSlotMap.h"
#include "server/rankd/StoreUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* s = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    long long v = 0;
    int32_t flag = 0;
    switch (data[0] % 6) {
        case 0: rankd::parseRedisInt(s, n, v); break;
        case 1:
            if (rankd::parseRedisScore(s, n, v)) rankd::valueOfScore(data[0] & 4, v);
            break;
        case 2: rankd::parseRankMember(s, n, flag); break;
        case 4: {
            rankd::RedisRedirect to;
            rankd::parseRedisRedirect(s, n, "127.0.0.1", to);
            rankd::redisKeySlot(s, n);
            break;
        }
        case 5: {
            // hiredis allocates an announced array before its elements arrive: counts beyond
            // any CLUSTER SLOTS answer would only measure that allocation.
            for (size_t i = 0; i < n; ++i)
                if (s[i] == '*') {
                    size_t digits = 0;
                    while (i + 1 + digits < n && s[i + 1 + digits] >= '0' && s[i + 1 + digits] <= '9') ++digits;
                    if (digits > 4) return 0;
                }
            redisReader* reader = redisReaderCreate();
            void* reply = nullptr;
            if (reader && redisReaderFeed(reader, s, n) == REDIS_OK &&
                redisReaderGetReply(reader, &reply) == REDIS_OK && reply) {
                rankd::RedisSlotMap map;
                if (map.load(static_cast<redisReply*>(reply), "127.0.0.1")) {
                    rankd::RedisNode node;
                    map.nodeOf(static_cast<uint16_t>(n), node);
                    map.masters();
                }
                freeReplyObject(reply);
            }
            if (reader) redisReaderFree(reader);
            break;
        }
        default: {
            rankd::StoreAddress address;
            std::string err;
            rankd::parseStoreUrl(std::string(s, n), address, err);
        }
    }
    return 0;
}
