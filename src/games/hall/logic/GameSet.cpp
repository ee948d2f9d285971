#include "games/hall/logic/GameSet.h"

namespace {

// Fills shape pairs from `first` to `last` (inclusive) with one weight, starting at `slot`.
constexpr int fillRange(GameSetShape (&shapes)[GameSet::kShapeSlots], int slot, int first, int last, int weight) {
    for (int id = first; id <= last && slot < GameSet::kShapeSlots; ++id) shapes[slot++] = {id, weight};
    return slot;
}

struct Keys {
    const char* best;
    const char* current;
    const char* saved;
    const char* arrays;
    const char* shapeId;
    const char* guide;
};
constexpr Keys kFreeKeys{"st_bestScore", "st_currentScore", "stf_bSave", "stf_arrays", "stf_shapeId", "stf_isGuide"};
constexpr Keys kTetrisKeys{"st_bestScore", "st_currentScore", "st_bSave", "st_arrays", "st_shapeId", "st_isGuide"};
constexpr Keys kTetrisHardKeys{"sth_bestScore", "st_currentScore", "sth_bSave",
                               "sth_arrays",    "sth_shapeId",     "sth_isGuide"};

struct RowFields {
    int kind;
    const char* titleZh;
    const char* titleEn;
    int columns, rows, gameId;
    const char* rankKey;
    Keys keys;
};

template <class Fill>
constexpr GameSet makeRow(const RowFields& fields, Fill fill) {
    GameSet row{};
    row.kind = fields.kind;
    row.titleZh = fields.titleZh;
    row.titleEn = fields.titleEn;
    row.columns = fields.columns;
    row.rows = fields.rows;
    row.gameId = fields.gameId;
    fill(row.shapes);
    row.rankKey = fields.rankKey;
    row.bestScoreKey = fields.keys.best;
    row.currentScoreKey = fields.keys.current;
    row.saveFlagKey = fields.keys.saved;
    row.arraysKey = fields.keys.arrays;
    row.shapeIdKey = fields.keys.shapeId;
    row.guideKey = fields.keys.guide;
    return row;
}

// The games that draw no shapes still carry one pair.
constexpr auto kSingleShape = [](GameSetShape (&s)[GameSet::kShapeSlots]) { s[0] = {1, 10}; };

}  // namespace

int GameSet::weightSum() const {
    int sum = 0;
    for (const GameSetShape& s : shapes)
        if (s.shapeId != 0 && s.weight > 0) sum += s.weight;
    return sum;
}

int GameSet::shapeForRoll(int64_t roll) const {
    int sum = weightSum();
    if (sum <= 0) return 0;
    roll %= sum;
    if (roll < 0) roll += sum;
    for (const GameSetShape& s : shapes) {
        if (s.shapeId == 0 || s.weight <= 0) continue;
        if (roll < s.weight) return s.shapeId;
        roll -= s.weight;
    }
    return 0;
}

constinit const GameSet GAME_SET_MODE_FREE = makeRow({2, "方块拼拼", "BlockPuzzle", 10, 10, 3, "xqphbdrag", kFreeKeys},
                                                     [](GameSetShape (&s)[GameSet::kShapeSlots]) {
                                                         int slot = fillRange(s, 0, 1, 12, 10);
                                                         fillRange(s, slot, 29, 35, 10);
                                                     });

constinit const GameSet GAME_SET_MODE_TETRIS = makeRow(
    {0, "俄罗斯方块", "Tetris", 10, 20, 1, "xqphbdrop", kTetrisKeys}, [](GameSetShape (&s)[GameSet::kShapeSlots]) {
        const GameSetShape list[] = {{10, 20}, {11, 12}, {13, 20}, {15, 20}, {18, 20}, {22, 20}, {27, 20}};
        int slot = 0;
        for (const GameSetShape& p : list) s[slot++] = p;
    });

constinit const GameSet GAME_SET_MODE_TETRIS_HARD =
    makeRow({1, "俄罗斯方块困难", "TetrisHard", 10, 20, 2, "paihangbangtetrishard", kTetrisHardKeys},
            [](GameSetShape (&s)[GameSet::kShapeSlots]) { fillRange(s, 0, 10, 28, 10); });

constinit const GameSet GAME_SET_MODE_COLOR =
    makeRow({3, "彩色方块", "ColorSquares", 10, 10, 5, "xqphbcolor", kFreeKeys}, kSingleShape);

constinit const GameSet GAME_SET_MODE_CLEAN =
    makeRow({2, "消灭星星", "PopStar", 10, 10, 4, "xqphbclean", kFreeKeys}, kSingleShape);

constinit const GameSet GAME_SET_MODE_HEX =
    makeRow({5, "六角拼图", "Hexagon", 10, 10, 6, "xqphbhex", kFreeKeys}, kSingleShape);

GameSet CurGameSet = GAME_SET_MODE_FREE;
