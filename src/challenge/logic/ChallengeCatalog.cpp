#include "challenge/logic/ChallengeCatalog.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace challenge {

namespace {

constexpr PuzzleGroup kKillerGroups[] = {
    {"challenge/model/killerlaw/db.dat", 1, "单兵", "Pawn"},
    {"challenge/model/killerlaw/dm.dat", 1, "单马", "Horse"},
    {"challenge/model/killerlaw/pb%d.dat", 5, "炮兵", "Cannon+Pawn"},
    {"challenge/model/killerlaw/mb%d.dat", 4, "马兵", "Horse+Pawn"},
    {"challenge/model/killerlaw/cb%d.dat", 3, "车兵", "Rook+Pawn"},
    {"challenge/model/killerlaw/sp%d.dat", 2, "双炮", "2 Cannons"},
    {"challenge/model/killerlaw/sm%d.dat", 3, "双马", "2 Horses"},
    {"challenge/model/killerlaw/mp%d.dat", 3, "马炮", "Horse+Cannon"},
    {"challenge/model/killerlaw/cp%d.dat", 3, "车炮", "Rook+Cannon"},
    {"challenge/model/killerlaw/cm%d.dat", 10, "车马", "Rook+Horse"},
    {"challenge/model/killerlaw/mpb%d.dat", 7, "马炮兵", "Horse+Cannon+Pawn"},
    {"challenge/model/killerlaw/cpb%d.dat", 10, "车炮兵", "Rook+Cannon+Pawn"},
    {"challenge/model/killerlaw/cmb%d.dat", 17, "车马兵", "Rook+Horse+Pawn"},
    {"challenge/model/killerlaw/smp%d.dat", 3, "双马炮", "2 Horses+Cannon"},
    {"challenge/model/killerlaw/spm%d.dat", 5, "双炮马", "2 Cannons+Horse"},
    {"challenge/model/killerlaw/csp%d.dat", 7, "车双炮", "Rook+2 Cannons"},
    {"challenge/model/killerlaw/csm%d.dat", 5, "车双马", "Rook+2 Horses"},
    {"challenge/model/killerlaw/cmp%d.dat", 3, "车马炮", "Rook+Horse+Cannon"},
    {"challenge/model/killerlaw/sc%d.dat", 2, "双车", "2 Rooks"},
    {"challenge/model/killerlaw/scb.dat", 1, "双车兵", "2 Rooks+Pawn"},
    {"challenge/model/killerlaw/scp%d.dat", 2, "双车炮", "2 Rooks+Cannon"},
    {"challenge/model/killerlaw/scm%d.dat", 4, "双车马", "2 Rooks+Horse"},
    {"challenge/model/killerlaw/scsp%d.dat", 2, "双车双炮", "2 Rooks+2 Cannons"},
    {"challenge/model/killerlaw/scmp.dat", 1, "双车马炮", "2 Rooks+Horse+Cannon"},
};
constexpr PuzzleGroup kRoadGroups[] = {{"challenge/model/roadchess/lubt%d.dat", 99, nullptr, nullptr}};
constexpr PuzzleGroup kFamousGroups[] = {{"challenge/model/fmschess/%d.dat", 51, nullptr, nullptr}};

constexpr const char* kFamousNames[51] = {
    "梦入神机", "适情雅趣", "韬略神机", "心无残篇", "渊深海阔", "白虹贯日", "风驰电掣", "近在眉睫", "玲珑小谷",
    "马穴寻踪", "能识先机", "若坠诸渊", "脱颖而出", "闲中得利", "项伯舞剑", "诱敌入阱", "直捣黄龙", "自投虎口",
    "自相践踏", "开窗邀月", "五丁凿路", "担雪填井", "推窗望月", "争舟走渡", "云归仙洞", "乘栈浮海", "冰消瓦解",
    "丹山起凤", "车杀底象", "打车弃马", "兑子取势", "换子谋势", "回马踏车", "回马要杀", "进车抢点", "进马拦炮",
    "砍炮跃马", "马踏中士", "马踏中象", "平车弃炮", "妙手抢攻", "弃车杀士", "弃炮打车", "弃炮伏杀", "弃炮杀士",
    "巧运双车", "运车右翼", "出水芙蕖", "倒卷珠帘", "金猫捕鼠", "秀色钟南",
};

// The same titles in English, for the line under the Chinese one.
constexpr const char* kFamousNamesEn[51] = {
    "Divine Dream",       "Elegant Leisure",    "Master Strategy",    "Unbroken Mind",      "Deep as the Sea",
    "White Rainbow",      "Swift as Lightning", "Close at Hand",      "Dainty Valley",      "Tracks to the Den",
    "Foresight",          "Into the Abyss",     "Breaking Through",   "Gain at Leisure",    "Xiang Bo's Dance",
    "Lure into the Trap", "Strike the Capital", "Into Tiger's Jaws",  "Self-Trampling",     "Inviting the Moon",
    "Giants Cut a Road",  "Snow in the Well",   "Gazing at the Moon", "Race for the Ferry", "Clouds Return Home",
    "Raft on the Sea",    "Melting Away",       "Phoenix Rising",     "Rook on Elephant",   "Horse for Rook",
    "Trade for Play",     "Swap for Position",  "Horse Hits Rook",    "Horse Back to Mate", "Rook Seizes Point",
    "Horse Stops Cannon", "Take Cannon, Leap",  "Horse on the Guard", "Horse on Elephant",  "Rook Across",
    "Brilliant Attack",   "Rook for the Guard", "Cannon for Rook",    "Cannon Ambush",      "Cannon for Guard",
    "Deft Twin Rooks",    "Rook to Right Wing", "Lotus Out of Water", "Curtain Rolled Up",  "Cat Catches Mouse",
    "Beauty of Zhongnan",
};

const std::array<Catalogue, kCatalogueCount> kCatalogues = {{
    {kKillerLaws, "killalllaw", 7, kKillerGroups, 104, 9, 35, 100.f, 100.f},
    {kRoadChess, "roadChess", 8, kRoadGroups, 99, 10, 40, 150.f, 50.f},
    {kFamousGames, "famousechess", 9, kFamousGroups, 51, 5, 36, 100.f, 100.f},
}};

std::string formatPattern(const char* pattern, int number) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, number);
    return buf;
}

// Group and index within it for one catalogue.
std::pair<int, int> locate(const Catalogue& c, int flatIndex) {
    int counts[32];
    const int n = int(c.groups.size());
    for (int i = 0; i < n; ++i) counts[i] = c.groups[size_t(i)].count;
    return {groupOf(counts, n, flatIndex), indexInGroup(counts, n, flatIndex)};
}

}  // namespace

bool isCatalogue(int model) { return model >= 0 && model < kCatalogueCount; }

const Catalogue& catalogue(int model) { return kCatalogues[size_t(isCatalogue(model) ? model : 0)]; }

int groupOf(const int* counts, int groupCount, int flatIndex) {
    int sum = 0;
    for (int g = 0; g < groupCount; ++g) {
        sum += counts[g];
        if (sum > flatIndex) return g;
    }
    return std::max(groupCount - 1, 0);
}

int indexInGroup(const int* counts, int groupCount, int flatIndex) {
    if (flatIndex < 0) return 0;
    const int group = groupOf(counts, groupCount, flatIndex);
    int before = 0;
    for (int g = 0; g < group; ++g) before += counts[g];
    return flatIndex - before;
}

int groupIndex(int model, int flatIndex) { return locate(catalogue(model), flatIndex).first; }

std::string puzzlePath(int model, int flatIndex) {
    const Catalogue& c = catalogue(model);
    if (!isCatalogue(model) || flatIndex < 0 || flatIndex >= c.puzzleCount) return "";
    auto [group, index] = locate(c, flatIndex);
    return formatPattern(c.groups[size_t(group)].pattern, index + 1);
}

std::string tileLabel(int model, int flatIndex) {
    const Catalogue& c = catalogue(model);
    if (!isCatalogue(model) || flatIndex < 0 || flatIndex >= c.puzzleCount) return "";
    if (model == kRoadChess) return formatPattern("第%d局", flatIndex + 1);
    if (model == kFamousGames) return kFamousNames[flatIndex];
    auto [group, index] = locate(c, flatIndex);
    const PuzzleGroup& g = c.groups[size_t(group)];
    return g.count == 1 ? std::string(g.name) : std::string(g.name) + std::to_string(index + 1);
}

std::string tileLabelEnglish(int model, int flatIndex) {
    const Catalogue& c = catalogue(model);
    if (!isCatalogue(model) || flatIndex < 0 || flatIndex >= c.puzzleCount) return "";
    if (model == kRoadChess) return formatPattern("Street Game %d", flatIndex + 1);
    if (model == kFamousGames) return kFamousNamesEn[flatIndex];
    auto [group, index] = locate(c, flatIndex);
    const PuzzleGroup& g = c.groups[size_t(group)];
    return g.count == 1 ? std::string(g.nameEn) : std::string(g.nameEn) + " " + std::to_string(index + 1);
}

int flatIndexOfPath(int model, const std::string& path) {
    if (!isCatalogue(model)) return -1;
    for (int i = 0; i < catalogue(model).puzzleCount; ++i)
        if (puzzlePath(model, i) == path) return i;
    return -1;
}

NextPuzzle nextPuzzle(int model, int flatIndex, bool locked, bool& retry) {
    const Catalogue& c = catalogue(model);
    int next = flatIndex + 1;
    if (locked && next == c.firstLocked) {
        next = c.firstLocked - 1;
        if (!retry) return {next, true};
        retry = false;
    }
    return {std::clamp(next, 0, c.puzzleCount - 1), false};
}

bool isLastPuzzle(int model, int flatIndex) { return flatIndex >= catalogue(model).puzzleCount - 1; }

}  // namespace challenge
