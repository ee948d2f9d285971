#pragma once
// Small utilities shared by many parts of the game.
#include <cstdint>
#include <string>

// Milliseconds of the platform's monotonic clock (qe::Clock, so tests can fake it).
int64_t PUB_GetCurrentTimeMS();
void PUB_Sleep(int ms);
// A random integer in [min, max], both ends included (lrand48, seeded with srand48).
int PUB_GetRandWithRange(int min, int max);
// printf-style formatting into a std::string.
std::string PUB_strformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
