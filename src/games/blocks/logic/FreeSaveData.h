#pragma once
// The saved game of block placing and its text form: one compact JSON object whose member
// names come from the mode row.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "games/blocks/logic/FreeBoard.h"

struct SAVE_DATA_VALUE {
    bool saved = false;
    int score = 0;
    int bestScore = 0;
    std::array<int8_t, FreeBoard::kCells> cells{};  // board colours by index
    std::array<int, 3> shapes{};                    // offered id per slot 1 to 3, 0 for empty
};

struct FreeSaveKeys {
    const char* saveFlagKey;
    const char* currentScoreKey;
    const char* bestScoreKey;
    const char* arraysKey;
    const char* shapeIdKey;
};
inline constexpr FreeSaveKeys kFreeSaveKeys{"stf_bSave", "st_currentScore", "st_bestScore", "stf_arrays",
                                            "stf_shapeId"};

std::string encodeFreeSave(const SAVE_DATA_VALUE& v, const FreeSaveKeys& keys = kFreeSaveKeys);

enum class FreeSaveStatus {
    Ok,       // `out` holds the record
    Missing,  // nothing stored: a record that is not saved, all zeros
    Damaged,  // unusable: `out` is not saved, keeps the stored best score when that was readable
};
// Reads a stored record. A saved record must hold exactly 100 board colours from 0 to 127 and
// exactly three shape ids from 0 to 35; colours above 5 load as colour % 5 + 1. `why` names the
// fault of a damaged record.
FreeSaveStatus decodeFreeSave(std::string_view text, SAVE_DATA_VALUE& out, std::string& why,
                              const FreeSaveKeys& keys = kFreeSaveKeys);

// The record the guided first game starts from.
SAVE_DATA_VALUE freeGuideRecord();
// The origin each guide step must be dropped on (steps 0 to 2); the step's shape is in slot
// step + 1.
BoardCell freeGuideTarget(int step);
inline constexpr int kFreeGuideSteps = 3;
