#pragma once
// The constant tables of the position: directions, board and palace masks, span and knight-pin
// lookups, the initial layout and the piece-square values. All are built at compile time.
#include <array>
#include <cstdint>

namespace rules {

enum PieceType { PIECE_KING, PIECE_ADVISOR, PIECE_BISHOP, PIECE_KNIGHT, PIECE_ROOK, PIECE_CANNON, PIECE_PAWN };

constexpr int kRankTop = 3, kRankBottom = 12, kFileLeft = 3, kFileRight = 11;

constexpr int squareOf(int row, int col) { return row * 16 + col; }
constexpr int rowOf(int sq) { return sq >> 4; }
constexpr int colOf(int sq) { return sq & 15; }
constexpr int mirrorSquare(int sq) { return (sq & 0xF0) + 14 - (sq & 0x0F); }
constexpr int flipSquare(int sq) { return 254 - sq; }
constexpr int sideTag(int sd) { return 8 + 8 * sd; }
// Piece codes are side tag + type: 8..14 red, 16..22 black.
constexpr int pieceType(int pc) { return pc & 7; }
constexpr int pieceSide(int pc) { return pc >> 4; }
constexpr int oppSideTag(int sd) { return 16 - 8 * sd; }
constexpr int moveOf(int src, int dst) { return src + dst * 256; }
constexpr int moveSrc(int mv) { return mv & 255; }
constexpr int moveDst(int mv) { return (mv >> 8) & 255; }
constexpr bool ownHalf(int sq, int sd) { return (sq & 0x80) != (sd << 7); }
constexpr bool awayHalf(int sq, int sd) { return (sq & 0x80) == (sd << 7); }
constexpr int pawnForward(int sq, int sd) { return sq - 16 + (sd << 5); }

constexpr int kKingDelta[4] = {-16, -1, 1, 16};
constexpr int kAdvisorDelta[4] = {-17, -15, 15, 17};
constexpr int kKnightDelta[4][2] = {{-33, -31}, {-18, 14}, {-14, 18}, {31, 33}};
constexpr int kKnightCheckDelta[4][2] = {{-33, -18}, {-31, -14}, {14, 31}, {18, 33}};

constexpr std::array<uint8_t, 256> kInBoard = [] {
    std::array<uint8_t, 256> t{};
    for (int r = kRankTop; r <= kRankBottom; ++r)
        for (int c = kFileLeft; c <= kFileRight; ++c) t[squareOf(r, c)] = 1;
    return t;
}();

constexpr std::array<uint8_t, 256> kInFort = [] {
    std::array<uint8_t, 256> t{};
    for (int r : {3, 4, 5, 10, 11, 12})
        for (int c = 6; c <= 8; ++c) t[squareOf(r, c)] = 1;
    return t;
}();

// Indexed by dst - src + 256.
constexpr std::array<uint8_t, 512> kLegalSpan = [] {
    std::array<uint8_t, 512> t{};
    for (int d : {-16, -1, 1, 16}) t[d + 256] = 1;
    for (int d : {-17, -15, 15, 17}) t[d + 256] = 2;
    for (int d : {-34, -30, 30, 34}) t[d + 256] = 3;
    return t;
}();

// Indexed by dst - src + 256: the knight's leg offset, 0 when dst - src is no knight move.
constexpr std::array<int8_t, 512> kKnightPin = [] {
    std::array<int8_t, 512> t{};
    for (int leg = 0; leg < 4; ++leg)
        for (int d : kKnightDelta[leg]) t[d + 256] = static_cast<int8_t>(kKingDelta[leg]);
    return t;
}();

constexpr std::array<uint8_t, 256> kStartupBoard = [] {
    std::array<uint8_t, 256> t{};
    constexpr uint8_t back[9] = {4, 3, 2, 1, 0, 1, 2, 3, 4};
    for (int c = 0; c < 9; ++c) {
        t[squareOf(3, c + 3)] = static_cast<uint8_t>(16 + back[c]);
        t[squareOf(12, c + 3)] = static_cast<uint8_t>(8 + back[c]);
    }
    for (int c : {4, 10}) {
        t[squareOf(5, c)] = 16 + PIECE_CANNON;
        t[squareOf(10, c)] = 8 + PIECE_CANNON;
    }
    for (int c : {3, 5, 7, 9, 11}) {
        t[squareOf(6, c)] = 16 + PIECE_PAWN;
        t[squareOf(9, c)] = 8 + PIECE_PAWN;
    }
    return t;
}();

namespace detail {
using Ranks = uint8_t[10][9];
constexpr std::array<uint8_t, 256> expand(const Ranks& v) {
    std::array<uint8_t, 256> t{};
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 9; ++c) t[squareOf(r + 3, c + 3)] = v[r][c];
    return t;
}
constexpr Ranks kKingValues = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 1, 1, 1, 0, 0, 0}, {0, 0, 0, 2, 2, 2, 0, 0, 0},
    {0, 0, 0, 11, 15, 11, 0, 0, 0},
};
constexpr Ranks kAdvisorValues = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 20, 0, 20, 0, 0, 0}, {0, 0, 0, 0, 23, 0, 0, 0, 0},
    {0, 0, 0, 20, 0, 20, 0, 0, 0},
};
constexpr Ranks kBishopValues = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 20, 0, 0, 0, 20, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},   {18, 0, 0, 0, 23, 0, 0, 0, 18}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 20, 0, 0, 0, 20, 0, 0},
};
constexpr Ranks kKnightValues = {
    {90, 90, 90, 96, 90, 96, 90, 90, 90},      {90, 96, 103, 97, 94, 97, 103, 96, 90},
    {92, 98, 99, 103, 99, 103, 99, 98, 92},    {93, 108, 100, 107, 100, 107, 100, 108, 93},
    {90, 100, 99, 103, 104, 103, 99, 100, 90}, {90, 98, 101, 102, 103, 102, 101, 98, 90},
    {92, 94, 98, 95, 98, 95, 98, 94, 92},      {93, 92, 94, 95, 92, 95, 94, 92, 93},
    {85, 90, 92, 93, 78, 93, 92, 90, 85},      {88, 85, 90, 88, 90, 88, 90, 85, 88},
};
constexpr Ranks kRookValues = {
    {206, 208, 207, 213, 214, 213, 207, 208, 206}, {206, 212, 209, 216, 233, 216, 209, 212, 206},
    {206, 208, 207, 214, 216, 214, 207, 208, 206}, {206, 213, 213, 216, 216, 216, 213, 213, 206},
    {208, 211, 211, 214, 215, 214, 211, 211, 208}, {208, 212, 212, 214, 215, 214, 212, 212, 208},
    {204, 209, 204, 212, 214, 212, 204, 209, 204}, {198, 208, 204, 212, 212, 212, 204, 208, 198},
    {200, 208, 206, 212, 200, 212, 206, 208, 200}, {194, 206, 204, 212, 200, 212, 204, 206, 194},
};
constexpr Ranks kCannonValues = {
    {100, 100, 96, 91, 90, 91, 96, 100, 100}, {98, 98, 96, 92, 89, 92, 96, 98, 98},
    {97, 97, 96, 91, 92, 91, 96, 97, 97},     {96, 99, 99, 98, 100, 98, 99, 99, 96},
    {96, 96, 96, 96, 100, 96, 96, 96, 96},    {95, 96, 99, 96, 100, 96, 99, 96, 95},
    {96, 96, 96, 96, 96, 96, 96, 96, 96},     {97, 96, 100, 99, 101, 99, 100, 96, 97},
    {96, 97, 98, 98, 98, 98, 98, 97, 96},     {96, 96, 97, 99, 99, 99, 97, 96, 96},
};
constexpr Ranks kPawnValues = {
    {9, 9, 9, 11, 13, 11, 9, 9, 9},       {19, 24, 34, 42, 44, 42, 34, 24, 19}, {19, 24, 32, 37, 37, 37, 32, 24, 19},
    {19, 23, 27, 29, 30, 29, 27, 23, 19}, {14, 18, 20, 27, 29, 27, 20, 18, 14}, {7, 0, 13, 0, 16, 0, 13, 0, 7},
    {7, 0, 7, 0, 15, 0, 7, 0, 7},         {0, 0, 0, 0, 0, 0, 0, 0, 0},          {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
};
}  // namespace detail

// Piece-square values from red's side: a red piece of type t on sq is worth kPieceValue[t][sq],
// a black one kPieceValue[t][254 - sq].
constexpr std::array<std::array<uint8_t, 256>, 7> kPieceValue = {
    detail::expand(detail::kKingValues),   detail::expand(detail::kAdvisorValues),
    detail::expand(detail::kBishopValues), detail::expand(detail::kKnightValues),
    detail::expand(detail::kRookValues),   detail::expand(detail::kCannonValues),
    detail::expand(detail::kPawnValues),
};

// Most pieces of each type one side owns.
constexpr int kMaxPieceCount[7] = {1, 2, 2, 2, 2, 2, 5};

constexpr bool validPieceCode(int pc) { return (pc >= 8 && pc <= 14) || (pc >= 16 && pc <= 22); }

}  // namespace rules
