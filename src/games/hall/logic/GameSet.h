#pragma once
// The casual games' mode rows: board size, ranking category, the weighted shape list the block
// games draw from, and the settings keys each game keeps its best score, running score, saved
// board and guide flag under. The hall copies one row into CurGameSet before it opens a game;
// the game reads everything from there.
#include <cstdint>

struct GameSetShape {
    int shapeId;  // 0: an empty pair
    int weight;
};

struct GameSet {
    static constexpr int kShapeSlots = 35;

    int kind;
    const char* titleZh;
    const char* titleEn;  // the analytics label of the game
    int columns;
    int rows;
    int gameId;  // the ranking category of the game's best scores
    GameSetShape shapes[kShapeSlots];
    const char* rankKey;  // carried, not read: scores go under gameId and the table "rank"
    const char* bestScoreKey;
    const char* currentScoreKey;
    const char* saveFlagKey;
    const char* arraysKey;
    const char* shapeIdKey;
    const char* guideKey;

    // Sum of the weights of the non-empty pairs.
    int weightSum() const;
    // The shape a roll in [0, weightSum()) stands for: each non-empty pair covers `weight`
    // consecutive rolls in list order. 0 when the list is empty; a roll outside the range is
    // wrapped into it.
    int shapeForRoll(int64_t roll) const;
};

extern const GameSet GAME_SET_MODE_FREE;
extern const GameSet GAME_SET_MODE_TETRIS;
extern const GameSet GAME_SET_MODE_TETRIS_HARD;
extern const GameSet GAME_SET_MODE_COLOR;
extern const GameSet GAME_SET_MODE_CLEAN;
extern const GameSet GAME_SET_MODE_HEX;

// The row of the game being played; a copy of GAME_SET_MODE_FREE until a hall button is pressed.
extern GameSet CurGameSet;
