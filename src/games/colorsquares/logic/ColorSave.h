#pragma once
// The saved colour squares game ("FallSquare.dat"): the well, the hidden store, the falling and
// the next group, how far the group has fallen, groups dealt and the score, taken while a group
// falls. One record of kSaveLength bytes:
//   0..3     version (1), little-endian int32
//   4..75    well, 12 rows x 6 columns from row 0, one signed byte each (-1 empty, 0..5 colour)
//   76..141  store, 11 rows x 6 columns, the same
//   142..147 falling group colours, 148..153 next group colours
//   154..159 row of each falling square
//   160..163 group row, 164..167 groups dealt, 168..171 score (int32)
#include <array>
#include <cstdint>
#include <string>

#include "games/colorsquares/logic/ColorWell.h"

namespace colorsquares {

inline constexpr int kSaveLength = 172;
inline constexpr int kSaveVersion = 1;
// Far beyond any game played; a larger stored value can only be damage.
inline constexpr int kMaxSavedScore = 1000000000;
inline constexpr int kMaxSavedGroups = 100000000;

struct SavedWell {
    std::array<std::array<int, kColumns>, kWellRows> well{};
    std::array<std::array<int, kColumns>, kStoreRows> store{};
    std::array<int, kColumns> group{};
    std::array<int, kColumns> next{};
    std::array<int, kColumns> squareRow{};
    int groupRow = kGroupStartRow;
    int groupsDealt = 1;
    int score = 0;
};

std::array<uint8_t, kSaveLength> encodeSavedWell(const SavedWell& s);

// False, with the reason in `why`, for bytes this game cannot resume from: another length or
// version, a colour out of range, a square over a hole, more than five rows in the well, a stored
// row above an empty one, a falling square off its column's free cells, or counts out of range.
bool decodeSavedWell(const uint8_t* bytes, size_t length, SavedWell& out, std::string* why = nullptr);

}  // namespace colorsquares
