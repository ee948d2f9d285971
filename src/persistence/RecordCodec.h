#pragma once
// Byte layouts of the save files: little-endian, fixed offsets, written and read field by field.
// Every decoder takes untrusted bytes and either fills its result completely or returns false
// with a short reason (for the "no saved game" log line); none of them reads out of bounds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/ChessRecords.h"

namespace persistence {

// Every save record starts with this text and its NUL.
inline constexpr char kVersionText[5] = {'0', '1', '.', '1', '\0'};
bool hasVersionText(const uint8_t* data, size_t n);

// ---- xiangqi save record (modes 0, 1, 2) ----
inline constexpr size_t kChessRecordSize = 2725;
inline constexpr size_t kChessInfoEnd = 324;  // a payload must reach past the search info
inline constexpr size_t kChessMovesOffset = 328;
inline constexpr size_t kMoveRecordSize = 12;
inline constexpr size_t kMaxSavedMoves = (kChessRecordSize - kChessMovesOffset) / kMoveRecordSize;  // 199

struct ChessSaveRecord {
    std::array<uint8_t, 256> board{};  // piece code per square index of the 16 x 16 board
    int32_t side = 0;                  // side to move in the position
    _st_play_info playInfo;
    _st_role_info_ redRole;
    _st_role_info_ blackRole;
    _st_search_info_ searchInfo;
    std::vector<_move_pccapture> moves;  // oldest first
};

// Always 2725 bytes. More than 199 moves keep the 199 most recent: the board is the current
// position, so the newest moves are the ones an undo walks back through.
std::vector<uint8_t> encodeChessRecord(const ChessSaveRecord& rec);
bool decodeChessRecord(const uint8_t* data, size_t n, ChessSaveRecord& out, std::string* why = nullptr);

// ---- dark-chess save record (mode 3) ----
inline constexpr size_t kAnqiRecordSize = 320;
inline constexpr size_t kAnqiCells = 32;

struct AnqiSaveRecord {
    std::array<_st_Piece_flip_, kAnqiCells> slots{};  // all zero for an empty cell
    _st_anqi_play_info playInfo;
    _st_role_info_ redRole;
    _st_role_info_ blackRole;
    // Actions in a row without a capture or a turn-over, in the reserved i32 at offset 264 (files
    // written before it was kept hold 0 there, which reads as a fresh count).
    int32_t quietActions = 0;
};

std::vector<uint8_t> encodeAnqiRecord(const AnqiSaveRecord& rec);
bool decodeAnqiRecord(const uint8_t* data, size_t n, AnqiSaveRecord& out, std::string* why = nullptr);

// ---- "challenge.dat" ----
inline constexpr size_t kChallengeFileSize = 2412;
using ChallengeTable = std::array<_st_model_big_small, 3>;

// Heads 0, 1, 2 and every status 0.
ChallengeTable freshChallengeTable();
std::vector<uint8_t> encodeChallengeTable(const ChallengeTable& table);
// Reads as far as the bytes go (the rest stays 0), ignores anything past 2412 bytes. Values a
// screen could not show (a head other than its block, a status outside 0..2) are reset and
// counted in `repaired`.
ChallengeTable decodeChallengeTable(const uint8_t* data, size_t n, int* repaired = nullptr);

// ---- "herorank.dat" ----
// Rows 0..6 the computer's levels, 7..9 the three puzzle catalogues, 10 dark chess, 11 two
// players on one device. Row 11 came last: a file of 132 bytes (written before it) reads with
// row 11 at zero, and a reader of 132 bytes still finds its rows where they were.
inline constexpr size_t kHeroRankRows = 12;
inline constexpr int kHeroRankTwoPlayersRow = 11;
inline constexpr size_t kHeroRankFileSize = kHeroRankRows * 3 * 4;  // 144
using HeroRankTable = std::array<int32_t, kHeroRankRows * 3>;       // per row: wins, losses, draws
// Counts are read into 0..kHeroRankMaxCount (six digits): a damaged or doctored file can neither
// overflow the statistics panel's sums nor fill it with ten-digit numbers.
inline constexpr int32_t kHeroRankMaxCount = 999999;

std::vector<uint8_t> encodeHeroRank(const HeroRankTable& table);
HeroRankTable decodeHeroRank(const uint8_t* data, size_t n);

// Little-endian helpers, also used by the tests' hand-built fixtures.
void putI32(uint8_t* p, int32_t v);
int32_t getI32(const uint8_t* p);
void putF32(uint8_t* p, float v);
float getF32(const uint8_t* p);

}  // namespace persistence
