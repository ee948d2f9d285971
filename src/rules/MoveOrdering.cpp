#include <cstring>

#include "rules/HistoryTables.h"
#include "rules/MvvLVA.h"
#include "rules/PositionStruct.h"
#include "rules/SortStruct.h"

namespace rules {

namespace {
int g_ownHistory[kHistorySize];
int g_ownKillers[kKillerDepth][2];

// Insertion sort on (score, generation index) packed into one 64-bit word: descending score,
// ties in generation order. Lists are short (<= 128), so this beats qsort's call overhead.
template <typename Score>
void sortDescending(int* mvs, int count, Score score) {
    uint64_t packed[kMoveBufferSize];
    for (int i = 0; i < count; ++i) {
        uint32_t key = static_cast<uint32_t>(score(mvs[i])) ^ 0x80000000u;
        packed[i] = uint64_t(key) << 32 | uint64_t(uint32_t(0xFFFF - i)) << 16 | uint16_t(mvs[i]);
    }
    for (int i = 1; i < count; ++i) {
        uint64_t x = packed[i];
        int j = i - 1;
        while (j >= 0 && packed[j] < x) {
            packed[j + 1] = packed[j];
            --j;
        }
        packed[j + 1] = x;
    }
    for (int i = 0; i < count; ++i) mvs[i] = static_cast<int>(packed[i] & 0xFFFF);
}
}  // namespace

MoveOrderTables g_moveOrderTables = {g_ownHistory, g_ownKillers};

void bindMoveOrderTables(int* historyTable, int (*killerTable)[2]) {
    g_moveOrderTables.historyTable = historyTable ? historyTable : g_ownHistory;
    g_moveOrderTables.killerTable = killerTable ? killerTable : g_ownKillers;
}

void sortByHistory(int* mvs, int count) {
    const int* history = g_moveOrderTables.historyTable;
    sortDescending(mvs, count, [history](int mv) { return history[mv & 0xFFFF]; });
}

void sortByMvvLva(const uint8_t* board, int* mvs, int count) {
    sortDescending(mvs, count, [board](int mv) {
        return 8 * kMvvLvaValue[board[(mv >> 8) & 255] & 31] - kMvvLvaValue[board[mv & 255] & 31];
    });
}

}  // namespace rules

uint8_t MvvLVA::m_UcpcSquares[256];

void MvvLVA::copyUcpcSquares(const void* board, int len) {
    if (board == nullptr || len <= 0) return;
    std::memcpy(m_UcpcSquares, board, len < 256 ? static_cast<size_t>(len) : 256u);
}

int MvvLVA::MvvLva(int mv) {
    return 8 * rules::kMvvLvaValue[m_UcpcSquares[(mv >> 8) & 255] & 31] -
           rules::kMvvLvaValue[m_UcpcSquares[mv & 255] & 31];
}

int MvvLVA::CompareMvvLva(const void* a, const void* b) {
    return MvvLva(*static_cast<const int*>(b)) - MvvLva(*static_cast<const int*>(a));
}

int CompareHistory(const void* a, const void* b) {
    const int* history = rules::g_moveOrderTables.historyTable;
    return history[*static_cast<const int*>(b) & 0xFFFF] - history[*static_cast<const int*>(a) & 0xFFFF];
}

void SortStruct::Init(int hash, int distance) {
    mvHash = hash;
    const int* killers = rules::g_moveOrderTables.killerTable[distance & (rules::kKillerDepth - 1)];
    mvKiller1 = killers[0];
    mvKiller2 = killers[1];
    phase = 0;
    index = 0;
    count = 0;
}

int SortStruct::Next(PositionStruct* pos) {
    switch (phase) {
        case 0:
            phase = 1;
            if (mvHash != 0) return mvHash;
            [[fallthrough]];
        case 1:
            phase = 2;
            if (mvKiller1 != 0 && mvKiller1 != mvHash && pos->LegalMove(mvKiller1)) return mvKiller1;
            [[fallthrough]];
        case 2:
            phase = 3;
            if (mvKiller2 != 0 && mvKiller2 != mvHash && pos->LegalMove(mvKiller2)) return mvKiller2;
            [[fallthrough]];
        case 3:
            phase = 4;
            count = pos->GenerateMoves(mvs, 0);
            rules::sortByHistory(mvs, count);
            index = 0;
            [[fallthrough]];
        case 4:
            while (index < count) {
                int mv = mvs[index++];
                if (mv != mvHash && mv != mvKiller1 && mv != mvKiller2) return mv;
            }
            [[fallthrough]];
        default: return 0;
    }
}
