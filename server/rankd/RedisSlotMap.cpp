#include "server/rankd/RedisSlotMap.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <mutex>

#include "server/rankd/RedisReplyText.h"

namespace rankd {

namespace {

// CRC16-CCITT (XMODEM): polynomial 0x1021, initial value 0, as Redis Cluster hashes keys.
uint16_t crc16(const char* s, size_t n) {
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(s[i]) << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

bool slotNumber(const redisReply* r, long long& v) {
    return r && r->type == REDIS_REPLY_INTEGER && (v = r->integer) >= 0 && v < kRedisSlots;
}

}  // namespace

uint16_t redisKeySlot(const char* key, size_t len) {
    size_t open = 0;
    while (open < len && key[open] != '{') ++open;
    if (open < len) {
        size_t close = open + 1;
        while (close < len && key[close] != '}') ++close;
        if (close < len && close > open + 1) return crc16(key + open + 1, close - open - 1) & (kRedisSlots - 1);
    }
    return crc16(key, len) & (kRedisSlots - 1);
}

bool parseRedisRedirect(const char* s, size_t n, const std::string& defaultHost, RedisRedirect& out) {
    std::string text(s, n);
    size_t space = text.find(' ');
    if (space == std::string::npos) return false;
    const std::string word = text.substr(0, space);
    if (word != "MOVED" && word != "ASK") return false;
    size_t space2 = text.find(' ', space + 1);
    if (space2 == std::string::npos) return false;
    long long slot = 0, port = 0;
    if (!parseRedisInt(text.data() + space + 1, space2 - space - 1, slot) || slot < 0 || slot >= kRedisSlots)
        return false;
    const std::string endpoint = text.substr(space2 + 1);
    size_t colon = endpoint.rfind(':');
    if (colon == std::string::npos || !parseRedisInt(endpoint.data() + colon + 1, endpoint.size() - colon - 1, port) ||
        port < 1 || port > 65535)
        return false;
    std::string host = endpoint.substr(0, colon);
    if (host.find_first_of(" \r\n") != std::string::npos) return false;
    out.ask = word == "ASK";
    out.slot = static_cast<uint16_t>(slot);
    out.node = RedisNode{host.empty() ? defaultHost : host, static_cast<uint16_t>(port)};
    return true;
}

RedisSlotMap::RedisSlotMap() { m_slots.fill(-1); }

int16_t RedisSlotMap::indexOf(const RedisNode& node) {
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i] == node) return static_cast<int16_t>(i);
    // A cluster has at most 16384 masters, one per slot.
    if (m_nodes.size() >= kRedisSlots) return -1;
    m_nodes.push_back(node);
    return static_cast<int16_t>(m_nodes.size() - 1);
}

bool RedisSlotMap::load(const redisReply* r, const std::string& defaultHost) {
    if (!r || r->type != REDIS_REPLY_ARRAY) return false;
    struct Range {
        long long from, to;
        RedisNode node;
    };
    std::vector<Range> ranges;
    for (size_t i = 0; i < r->elements; ++i) {
        const redisReply* e = r->element[i];
        long long from = 0, to = 0, port = 0;
        if (!e || e->type != REDIS_REPLY_ARRAY || e->elements < 3 || !slotNumber(e->element[0], from) ||
            !slotNumber(e->element[1], to) || from > to)
            return false;
        const redisReply* m = e->element[2];
        if (!m || m->type != REDIS_REPLY_ARRAY || m->elements < 2 || m->element[0]->type != REDIS_REPLY_STRING ||
            m->element[1]->type != REDIS_REPLY_INTEGER || (port = m->element[1]->integer) < 1 || port > 65535)
            return false;
        std::string host(m->element[0]->str, m->element[0]->len);
        if (host.empty() || host == "?") host = defaultHost;
        ranges.push_back({from, to, RedisNode{host, static_cast<uint16_t>(port)}});
    }
    std::unique_lock lock(m_mutex);
    m_nodes.clear();
    m_slots.fill(-1);
    for (const Range& g : ranges) {
        int16_t n = indexOf(g.node);
        for (long long s = g.from; s <= g.to; ++s) m_slots[static_cast<size_t>(s)] = n;
    }
    return true;
}

void RedisSlotMap::set(uint16_t slot, const RedisNode& node) {
    std::unique_lock lock(m_mutex);
    m_slots[slot & (kRedisSlots - 1)] = indexOf(node);
}

bool RedisSlotMap::nodeOf(uint16_t slot, RedisNode& out) const {
    std::shared_lock lock(m_mutex);
    int16_t n = m_slots[slot & (kRedisSlots - 1)];
    if (n < 0) return false;
    out = m_nodes[static_cast<size_t>(n)];
    return true;
}

std::vector<RedisNode> RedisSlotMap::masters() const {
    std::shared_lock lock(m_mutex);
    std::vector<RedisNode> used;
    for (int16_t n : m_slots)
        if (n >= 0 && std::find(used.begin(), used.end(), m_nodes[static_cast<size_t>(n)]) == used.end())
            used.push_back(m_nodes[static_cast<size_t>(n)]);
    return used;
}

}  // namespace rankd
