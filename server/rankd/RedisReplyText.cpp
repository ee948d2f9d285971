#include "server/rankd/RedisReplyText.h"

#include <algorithm>
#include <climits>

namespace rankd {

bool parseRedisInt(const char* s, size_t n, long long& out) {
    if (!s || n == 0 || n > 20) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i == n) return false;
    unsigned long long v = 0;
    for (; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        unsigned d = static_cast<unsigned>(s[i] - '0');
        if (v > (ULLONG_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    const unsigned long long limit = neg ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    if (v > limit) return false;
    out = neg ? static_cast<long long>(0 - v) : static_cast<long long>(v);
    return true;
}

bool parseRedisScore(const char* s, size_t n, long long& out) {
    long long v = 0;
    if (!parseRedisInt(s, n, v) || v < -(1LL << 31) || v > (1LL << 31)) return false;
    out = v;
    return true;
}

bool parseRankMember(const char* s, size_t n, int32_t& flag) {
    if (!s) return false;
    const char* colon = std::find(s, s + n, ':');
    if (colon == s || colon == s + n) return false;
    long long seq = 0, f = 0;
    if (!parseRedisInt(s, static_cast<size_t>(colon - s), seq) || seq < 1) return false;
    const size_t rest = static_cast<size_t>(s + n - colon - 1);
    if (!parseRedisInt(colon + 1, rest, f) || f < 1 || f > INT32_MAX) return false;
    flag = static_cast<int32_t>(f);
    return true;
}

int32_t valueOfScore(bool higherIsBetter, long long score) {
    long long v = higherIsBetter ? -score : score;
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace rankd
