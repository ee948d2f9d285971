// The mode rows as tabled, the weighted shape draw, item prices and texts, and the ranking share
// a game-over panel shows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "games/hall/logic/BeatenShare.h"
#include "games/hall/logic/GameItem.h"
#include "games/hall/logic/GameSet.h"

namespace {

std::map<int, int> shapeMap(const GameSet& row) {
    std::map<int, int> m;
    for (const GameSetShape& s : row.shapes)
        if (s.shapeId != 0) m[s.shapeId] = s.weight;
    return m;
}

std::map<int, int> rangeOf(int first, int last, int weight) {
    std::map<int, int> m;
    for (int i = first; i <= last; ++i) m[i] = weight;
    return m;
}

struct RowCase {
    const GameSet* row;
    int kind, columns, rows, gameId;
    std::map<int, int> shapes;
    const char* rankKey;
    const char* keys[6];
};

TEST(GameSetRows, MatchTheModeTable) {
    std::map<int, int> free = rangeOf(1, 12, 10);
    for (auto [id, w] : rangeOf(29, 35, 10)) free[id] = w;
    const char* freeKeys[6] = {"st_bestScore", "st_currentScore", "stf_bSave",
                               "stf_arrays",   "stf_shapeId",     "stf_isGuide"};
    const RowCase cases[] = {
        {&GAME_SET_MODE_FREE, 2, 10, 10, 3, free, "xqphbdrag", {}},
        {&GAME_SET_MODE_TETRIS,
         0,
         10,
         20,
         1,
         {{10, 20}, {11, 12}, {13, 20}, {15, 20}, {18, 20}, {22, 20}, {27, 20}},
         "xqphbdrop",
         {"st_bestScore", "st_currentScore", "st_bSave", "st_arrays", "st_shapeId", "st_isGuide"}},
        {&GAME_SET_MODE_TETRIS_HARD,
         1,
         10,
         20,
         2,
         rangeOf(10, 28, 10),
         "paihangbangtetrishard",
         {"sth_bestScore", "st_currentScore", "sth_bSave", "sth_arrays", "sth_shapeId", "sth_isGuide"}},
        {&GAME_SET_MODE_COLOR, 3, 10, 10, 5, {{1, 10}}, "xqphbcolor", {}},
        {&GAME_SET_MODE_CLEAN, 2, 10, 10, 4, {{1, 10}}, "xqphbclean", {}},
        {&GAME_SET_MODE_HEX, 5, 10, 10, 6, {{1, 10}}, "xqphbhex", {}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.rankKey);
        const GameSet& r = *c.row;
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.columns, c.columns);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.gameId, c.gameId);
        EXPECT_EQ(shapeMap(r), c.shapes);
        EXPECT_STREQ(r.rankKey, c.rankKey);
        const char* const* keys = c.keys[0] ? c.keys : freeKeys;
        const char* got[6] = {r.bestScoreKey, r.currentScoreKey, r.saveFlagKey, r.arraysKey, r.shapeIdKey, r.guideKey};
        for (int i = 0; i < 6; ++i) EXPECT_STREQ(got[i], keys[i]) << "key " << i;
        EXPECT_NE(r.titleEn, nullptr);
        EXPECT_NE(r.titleZh, nullptr);
    }
    // The process starts on the block-placing row.
    EXPECT_EQ(CurGameSet.gameId, GAME_SET_MODE_FREE.gameId);
    EXPECT_STREQ(CurGameSet.rankKey, "xqphbdrag");
}

TEST(GameSetRows, ShapeDrawFollowsTheWeights) {
    const GameSet& t = GAME_SET_MODE_TETRIS;
    ASSERT_EQ(t.weightSum(), 132);
    // Rolls 0..19 give shape 10, 20..31 shape 11 (weight 12), 32..51 shape 13, and so on.
    const std::pair<int64_t, int> rolls[] = {{0, 10},  {19, 10},  {20, 11},  {31, 11},
                                             {32, 13}, {131, 27}, {132, 10}, {-1, 27}};
    for (auto [roll, shape] : rolls) EXPECT_EQ(t.shapeForRoll(roll), shape) << roll;
    std::map<int, int> seen;
    for (int roll = 0; roll < t.weightSum(); ++roll) ++seen[t.shapeForRoll(roll)];
    EXPECT_EQ(seen, shapeMap(t));
    GameSet empty{};
    EXPECT_EQ(empty.shapeForRoll(5), 0);
}

TEST(GameItems, PricesPerPurchase) {
    struct Case {
        const GAME_ITEM* item;
        int k, price;
    };
    const Case cases[] = {
        {&GAME_ITEM_MAGICCOLOR, 0, 20}, {&GAME_ITEM_MAGICCOLOR, 3, 160}, {&GAME_ITEM_LUCKY, 0, 50},
        {&GAME_ITEM_LUCKY, 2, 200},     {&GAME_ITEM_REFRESH, 0, 20},     {&GAME_ITEM_REFRESH, 2, 60},
        {&GAME_ITEM_UNDO, 0, 10},       {&GAME_ITEM_UNDO, 7, 10},        {&GAME_ITEM_BREAK, 1, 20},
        {&GAME_ITEM_BREAK, 2, 30},      {&GAME_ITEM_RETRY, 0, 100},      {&GAME_ITEM_RETRY, 5, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(GetItemPrice(*c.item, c.k), c.price) << c.item->id << " k=" << c.k;
}

TEST(GameItems, RowsAndUseLimits) {
    const std::pair<const GAME_ITEM*, const char*> rows[] = {{&GAME_ITEM_MAGICCOLOR, "magiccolor"},
                                                             {&GAME_ITEM_LUCKY, "lucky"},
                                                             {&GAME_ITEM_REFRESH, "refresh"},
                                                             {&GAME_ITEM_UNDO, "undo"},
                                                             {&GAME_ITEM_BREAK, "dart"},
                                                             {&GAME_ITEM_RETRY, "retry"}};
    for (auto [item, id] : rows) EXPECT_EQ(item->id, id);
    EXPECT_EQ(GAME_ITEM_BREAK.icon, "item_ico_break.png");
    EXPECT_EQ(GAME_ITEM_RETRY.icon, "");
    EXPECT_TRUE(gameItemUseAllowed(2, 3));
    EXPECT_FALSE(gameItemUseAllowed(3, 3));
    EXPECT_TRUE(gameItemRefusalToast(GAME_ITEM_UNDO));
    EXPECT_FALSE(gameItemRefusalToast(GAME_ITEM_RETRY));
}

TEST(GameItems, TextsFollowTheLanguageCode) {
    struct Case {
        int code;
        const char* magicName;
        const char* hammerName;
        const char* memoStart;
    };
    const Case cases[] = {
        {0, "Change Color", "Hammer", "PS: Sharing"},
        {1, "变色", "锤子", "分享游戏"},
        {2, "變色", "錘子", "分享遊戲"},
        {3, "色の変更", "ハマー", "共有または"},
        {4, "Cambiar color", "Martillo", "Compartir"},
        {5, "Cambiar color", "Martillo", "Compartir"},
        {9, "Change Color", "Hammer", "PS: Sharing"},
    };
    for (const Case& c : cases) {
        initGameItemLangDict(c.code);
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(Ln_MagicClolrName, c.magicName);
        EXPECT_EQ(GAME_ITEM_MAGICCOLOR.name, c.magicName);
        EXPECT_EQ(GAME_ITEM_BREAK.name, c.hammerName);
        EXPECT_EQ(GAME_ITEM_UNDO.info, Ln_UndoInfo);
        for (const GAME_ITEM* item : {&GAME_ITEM_MAGICCOLOR, &GAME_ITEM_LUCKY, &GAME_ITEM_REFRESH, &GAME_ITEM_UNDO,
                                      &GAME_ITEM_BREAK, &GAME_ITEM_RETRY}) {
            EXPECT_EQ(item->memo.rfind(c.memoStart, 0), 0u) << item->id;
            EXPECT_FALSE(item->info.empty()) << item->id;
        }
    }
    // Prices and ids stay whatever the language.
    EXPECT_EQ(GAME_ITEM_LUCKY.basePrice, 50);
    EXPECT_EQ(GAME_ITEM_LUCKY.id, "lucky");
}

TEST(BeatenShare, ShareOfPlayersBehind) {
    struct Case {
        int counts[3];
        int percent;
    };
    const Case cases[] = {
        {{1, 3, 0}, 75},
        {{0, 5, 0}, 100},
        {{5, 0, 0}, 0},
        {{1, 1, 1}, 33},
        {{0, 0, 0}, 100},
        {{-4, 2, 2}, 50},
        {{2000000000, 2000000000, 0}, 50},
    };
    for (const Case& c : cases) EXPECT_EQ(beatenPercent(c.counts), c.percent) << c.counts[0] << "," << c.counts[1];
}

}  // namespace
