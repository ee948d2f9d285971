#pragma once
// Decoding of the texts rankd reads back from Redis. Whatever else is stored under rankd's keys
// (another program, a hand edit, a damaged restore) is refused here, never trusted.
#include <cstddef>
#include <cstdint>

namespace rankd {

// A whole decimal integer, optional sign, no spaces, within int64.
bool parseRedisInt(const char* s, size_t n, long long& out);
// A standings score: a whole number within the range of a negated int32 ("-0" included).
bool parseRedisScore(const char* s, size_t n, long long& out);
// A standings member "SEQ:FLAG": the user number after the colon (a positive int32).
bool parseRankMember(const char* s, size_t n, int32_t& flag);
// The submitted value back from a score (scores negate values of higher-is-better keys).
int32_t valueOfScore(bool higherIsBetter, long long score);

}  // namespace rankd
