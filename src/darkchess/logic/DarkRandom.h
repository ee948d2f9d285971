#pragma once
// The game's random draws: the 48-bit linear congruential generator of lrand48, kept as an object
// so a deal and the computer's draws are reproducible from a seed on every platform and no other
// code's use of the C library generator disturbs them.
#include <cstdint>

namespace darkchess {

class DarkRandom {
public:
    explicit DarkRandom(uint32_t seed = 0) { reseed(seed); }
    // Same state as srand48(seed).
    void reseed(uint32_t seed) { state = (uint64_t(seed) << 16) | 0x330E; }
    // Same sequence as lrand48(): 31 bits.
    uint32_t next() {
        state = (0x5DEECE66DULL * state + 0xB) & ((uint64_t(1) << 48) - 1);
        return uint32_t(state >> 17);
    }
    // next() modulo n, as the game's draws are specified (n > 0).
    int below(int n) { return int(next() % uint32_t(n)); }

private:
    uint64_t state = 0;
};

}  // namespace darkchess
