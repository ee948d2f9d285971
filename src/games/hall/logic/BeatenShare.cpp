#include "games/hall/logic/BeatenShare.h"

#include <algorithm>
#include <cstdint>

int beatenPercent(const int (&counts)[3]) {
    int64_t ahead = std::max(0, counts[0]), behind = std::max(0, counts[1]), level = std::max(0, counts[2]);
    int64_t sum = ahead + behind + level;
    if (sum == 0) return 100;
    return int(behind * 100 / sum);
}
