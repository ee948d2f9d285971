#pragma once
// Where a key lives in a Redis Cluster: its hash slot (CRC16 of the key, or of its hash tag, the
// text between the first '{' and the next '}' when that is not empty), and which master serves
// each of the 16384 slots. The map is filled from CLUSTER SLOTS and corrected by the MOVED
// redirections a master answers; reads and updates may come from any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <vector>

struct redisReply;

namespace rankd {

inline constexpr int kRedisSlots = 16384;

struct RedisNode {
    std::string host;
    uint16_t port = 0;
    std::string name() const { return host + ":" + std::to_string(port); }
    bool operator==(const RedisNode& o) const { return port == o.port && host == o.host; }
};

uint16_t redisKeySlot(const char* key, size_t len);
inline uint16_t redisKeySlot(const std::string& key) { return redisKeySlot(key.data(), key.size()); }

// A redirection error: "MOVED SLOT HOST:PORT" or "ASK SLOT HOST:PORT". An empty host (a node
// that does not know its own address) is answered with `defaultHost`. False for anything else.
struct RedisRedirect {
    bool ask = false;
    uint16_t slot = 0;
    RedisNode node;
};
bool parseRedisRedirect(const char* s, size_t n, const std::string& defaultHost, RedisRedirect& out);

class RedisSlotMap {
public:
    RedisSlotMap();
    // Replaces the map with a CLUSTER SLOTS answer; false (map unchanged) when it is not one.
    bool load(const redisReply* slots, const std::string& defaultHost);
    void set(uint16_t slot, const RedisNode& node);
    // The master serving `slot`; false when no master is known for it.
    bool nodeOf(uint16_t slot, RedisNode& out) const;
    // Every master of the last map (for loading scripts on each).
    std::vector<RedisNode> masters() const;

private:
    int16_t indexOf(const RedisNode& node);  // under m_mutex (exclusive)

    mutable std::shared_mutex m_mutex;
    std::vector<RedisNode> m_nodes;            // under m_mutex
    std::array<int16_t, kRedisSlots> m_slots;  // under m_mutex; -1 unknown
};

}  // namespace rankd
