#include "games/stars/logic/StarRules.h"

#include <climits>

namespace star_rules {

int getLevelScore(int level) {
    if (level < 1) return 2500;
    if (level == 1) return 1000;
    long long target = 2500;
    int run = 1, inRun = 0;
    for (int l = 3; l <= level; ++l) {
        target += 1500 + 500LL * (run - 1);
        if (target > INT_MAX) return INT_MAX;
        if (++inRun == run) {
            ++run;
            inRun = 0;
        }
    }
    return int(target);
}

const char* praisePicture(int n) {
    static const struct {
        int threshold;
        const char* picture;
    } kPraise[] = {{24, "str/ico_superMan_str.png"}, {22, "str/ico_miracle_str.png"}, {20, "str/ico_handsome_str.png"},
                   {18, "str/ico_soCool_str.png"},   {16, "str/ico_amazing_str.png"}, {14, "str/ico_smart_str.png"},
                   {12, "str/ico_cool_strl.png"},    {10, "str/ico_praise_str.png"},  {8, "str/ico_good_str.png"}};
    for (const auto& p : kPraise)
        if (n >= p.threshold) return p.picture;
    return nullptr;
}

}  // namespace star_rules
