// Star popping's rules on the plain game: boards built from text, a memory store, a wallet and a
// seeded random source.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "games/hall/logic/GameItem.h"
#include "games/stars/logic/LegacyBestScore.h"
#include "games/stars/logic/StarBoard.h"
#include "games/stars/logic/StarGame.h"
#include "games/stars/logic/StarMode.h"
#include "games/stars/logic/StarRules.h"
#include "games/stars/logic/StarSave.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace star_rules;

class MemoryStorage : public StarStorage {
public:
    int getInt(const char* key, int fallback) override {
        auto it = ints.find(key);
        return it == ints.end() ? fallback : it->second;
    }
    void setInt(const char* key, int value) override { ints[key] = value; }
    void flush() override { ++flushes; }
    bool readData(std::string& text) override {
        if (!hasData) return false;
        text = data;
        return true;
    }
    void writeData(const std::string& text) override {
        data = text;
        hasData = true;
    }
    std::map<std::string, int> ints;
    std::string data;
    bool hasData = false;
    int flushes = 0;
};

class Wallet : public StarWallet {
public:
    int gold() override { return balance; }
    int change(int delta) override {
        if (balance + delta < 0) return 0;
        balance += delta;
        return 1;
    }
    int balance = 0;
};

// Rows are given top (row 9) first, columns left to right; '.' is empty, '0'..'4' colours.
std::string boardText(const std::vector<std::string>& rowsTopFirst) {
    StarBoard b;
    int rows = int(rowsTopFirst.size());
    for (int i = 0; i < rows; ++i) {
        int row = rows - 1 - i;
        for (int col = 0; col < int(rowsTopFirst[i].size()); ++col) {
            char ch = rowsTopFirst[i][col];
            if (ch != '.') b.set(StarBoard::cellOf(col, row), int8_t(ch - '0'));
        }
    }
    return b.toText();
}

StarBoard boardOf(const std::vector<std::string>& rows) {
    StarBoard b;
    EXPECT_TRUE(b.fromText(boardText(rows)));
    return b;
}

// A board where every colour sits in checkerboard-free stripes: column c holds colour c % 5.
std::string stripes() {
    StarBoard b;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) b.set(StarBoard::cellOf(c, r), int8_t(c % 5));
    return b.toText();
}

TEST(StarRules, Numbers) {
    const std::pair<int, int> targets[] = {{1, 1000},   {2, 2500},  {3, 4000},  {4, 6000},  {5, 8000},
                                           {6, 10500},  {7, 13000}, {8, 15500}, {9, 18500}, {12, 27500},
                                           {13, 31000}, {0, 2500},  {-3, 2500}};
    for (auto [level, target] : targets) EXPECT_EQ(getLevelScore(level), target) << level;
    EXPECT_EQ(getLevelScore(1000000), INT_MAX);
    const std::pair<int, int> groups[] = {{2, 20}, {3, 45}, {10, 500}, {100, 50000}};
    for (auto [n, points] : groups) {
        EXPECT_EQ(groupScore(n), points);
        int sum = 0;
        for (int i = 0; i < n; ++i) sum += starPoints(i);
        EXPECT_EQ(sum, points) << "the stars of a group add up to 5n²";
    }
    const std::pair<int, int> bonuses[] = {{0, 1000}, {9, 100}, {10, 0}, {5, 500}, {60, 0}};
    for (auto [left, bonus] : bonuses) EXPECT_EQ(leftoverBonus(left), bonus) << left;
    for (int level : {5, 8, 11, 14}) EXPECT_TRUE(interstitialLevel(level)) << level;
    for (int level : {1, 4, 6, 7, 9}) EXPECT_FALSE(interstitialLevel(level)) << level;
    EXPECT_EQ(rewardGold(4999), 4);
    EXPECT_EQ(rewardGold(999), 0);
    EXPECT_EQ(readBestScore(1235), 1235);
    EXPECT_EQ(readBestScore(1234), 0);
    EXPECT_EQ(readBestScore(-5), 0);
    const std::pair<int, const char*> praise[] = {{7, nullptr},
                                                  {8, "str/ico_good_str.png"},
                                                  {11, "str/ico_praise_str.png"},
                                                  {12, "str/ico_cool_strl.png"},
                                                  {23, "str/ico_miracle_str.png"},
                                                  {40, "str/ico_superMan_str.png"}};
    for (auto [n, picture] : praise) {
        const char* got = praisePicture(n);
        if (!picture) EXPECT_EQ(got, nullptr) << n;
        else EXPECT_STREQ(got, picture) << n;
    }
}

TEST(StarBoard, GroupsInDiscoveryOrder) {
    StarBoard b = boardOf({
        "1.........",
        "1.........",
        "00........",
        "01........",
    });
    StarBoard::Cells g;
    b.group(StarBoard::cellOf(0, 0), g);
    // From (0,0): up (0,1), then from (0,1) right (1,1).
    ASSERT_EQ(g.size, 3);
    EXPECT_EQ(g[0], StarBoard::cellOf(0, 0));
    EXPECT_EQ(g[1], StarBoard::cellOf(0, 1));
    EXPECT_EQ(g[2], StarBoard::cellOf(1, 1));
    b.group(StarBoard::cellOf(1, 0), g);
    EXPECT_EQ(g.size, 1);
    b.group(StarBoard::cellOf(5, 5), g);
    EXPECT_EQ(g.size, 0);
}

TEST(StarBoard, FallAndColumnClosing) {
    StarBoard b = boardOf({
        "2.3.4",
        "1.3.4",
        "0...4",
    });
    StarBoard::Cells g;
    b.group(StarBoard::cellOf(2, 1),
            g);  // the two 3s hang over an empty bottom cell? no: column 2 row 0 is empty
    StarBoard::Moves fall, close;
    b.fall(fall);
    EXPECT_EQ(b.at(2, 0), 3);
    EXPECT_EQ(b.at(2, 1), 3);
    EXPECT_EQ(b.at(2, 2), StarBoard::kEmpty);
    EXPECT_EQ(fall.size, 2);
    b.closeColumns(close);
    // Columns 0, 2, 4 hold stars: they become 0, 1, 2.
    EXPECT_EQ(b.at(1, 0), 3);
    EXPECT_EQ(b.at(2, 2), 4);
    EXPECT_EQ(b.at(3, 0), StarBoard::kEmpty);
    EXPECT_EQ(b.at(4, 0), StarBoard::kEmpty);
    EXPECT_EQ(close.size, 5);
    EXPECT_TRUE(b.isSettled());
    EXPECT_TRUE(b.hasMove());
}

TEST(StarBoard, TextRoundTripAndDamage) {
    StarBoard b;
    ASSERT_TRUE(b.fromText(stripes()));
    EXPECT_EQ(b.toText(), stripes());
    EXPECT_EQ(b.count(), 100);
    EXPECT_EQ(b.count(3), 20);
    const char* bad[] = {"", "1,2,3", "x", nullptr};
    for (const char** t = bad; *t; ++t) EXPECT_FALSE(b.fromText(*t)) << *t;
    std::string seven = stripes();
    seven[0] = '7';
    EXPECT_FALSE(b.fromText(seven));
    EXPECT_FALSE(b.fromText(stripes() + ",1"));
    EXPECT_EQ(b.toText(), stripes()) << "a refused text leaves the board alone";
    StarBoard floating = boardOf({"1", "."});
    EXPECT_FALSE(floating.isSettled());
    StarBoard gap = boardOf({".1"});
    EXPECT_FALSE(gap.isSettled());
}

TEST(StarBoard, ReformPairsTheFirstTwoStars) {
    std::mt19937 rng(5);
    StarRandom random = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 50; ++round) {
        StarBoard b;
        // A sparse board without any pair of neighbours but with colours that repeat.
        b.fromText(boardText({"0.......", "1.2.....", "3.4.0.1."}));
        StarBoard::Moves moves;
        b.fall(moves);
        b.closeColumns(moves);
        std::array<int, 5> before{};
        for (int c = 0; c < 5; ++c) before[c] = b.count(c);
        FixedList<StarMove, 100> swaps;
        ASSERT_TRUE(b.reform(random, swaps));
        for (int c = 0; c < 5; ++c) EXPECT_EQ(b.count(c), before[c]);
        int first = -1, second = -1;
        for (int i = 0; i < 100 && second < 0; ++i) {
            if (!b.hasStar(i)) continue;
            if (first < 0) first = i;
            else second = i;
        }
        ASSERT_GE(second, 0);
        EXPECT_EQ(b.at(first), b.at(second));
        EXPECT_TRUE(b.hasMove());
    }
    StarBoard lonely = boardOf({"01234"});
    FixedList<StarMove, 100> swaps;
    EXPECT_FALSE(lonely.reform(random, swaps));
}

class StarGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cur_Level = 1;
        Cur_LevelScore = 0;
        Is_Continue = false;
        initGameItemLangDict(0);
    }
    StarRandom random() {
        return [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    }
    std::unique_ptr<StarGame> make() { return std::make_unique<StarGame>(storage, wallet, random()); }
    // A started level whose board is `text`: saved at the start as the game does.
    std::unique_ptr<StarGame> playing(const std::string& text) {
        auto g = make();
        g->initGame();
        g->buildBoard();
        const_cast<StarBoard&>(g->board()).fromText(text);
        g->startPlaying(true);
        return g;
    }
    // Plays one removal through its animation steps.
    static bool removeAt(StarGame& g, int column, int row) {
        auto r = g.tap(StarBoard::cellOf(column, row));
        if (!r.removed) return false;
        g.afterRemoval();
        return true;
    }
    int key(int index) { return storage.getInt(starKey(index), -99); }

    MemoryStorage storage;
    Wallet wallet;
    std::mt19937 rng{42};
};

TEST_F(StarGameTest, TapsScoreAndLoneStarsOnlySave) {
    auto g = playing(boardText({"000", "123"}));
    std::string saved = storage.data;
    auto lone = g->tap(StarBoard::cellOf(1, 0));
    EXPECT_TRUE(lone.accepted);
    EXPECT_EQ(lone.groupSize, 1);
    EXPECT_FALSE(lone.removed);
    EXPECT_EQ(g->total(), 0);
    EXPECT_TRUE(g->inputEnabled());
    StarSaveData d;
    ASSERT_TRUE(decodeStarSave(storage.data.data(), storage.data.size(), d));
    EXPECT_EQ(d.position, g->board().toText()) << "the lone tap still saved";
    auto r = g->tap(StarBoard::cellOf(0, 1));
    ASSERT_TRUE(r.removed);
    EXPECT_EQ(r.groupSize, 3);
    EXPECT_EQ(g->total(), 45);
    EXPECT_EQ(g->best(), 45);
    EXPECT_EQ(key(star_keys::kBestScore), 45);
    EXPECT_FALSE(g->inputEnabled()) << "input waits for the animation";
    EXPECT_EQ(g->tap(StarBoard::cellOf(0, 0)).accepted, false);
    EXPECT_FALSE(g->afterRemoval()) << "1, 2, 3 left: no move";
    EXPECT_EQ(g->state(), StarGame::kNoMove);
    auto end = g->levelEnd();
    EXPECT_EQ(end.left, 3);
    EXPECT_EQ(end.bonus, 700);
    EXPECT_EQ(g->total(), 745);
    EXPECT_EQ(g->board().count(), 0);
}

// The pause may open while the last group's removal is still shown: the level ends only once
// the player resumes, never behind the pause.
TEST_F(StarGameTest, ALevelEndingWhilePausedWaitsForTheResume) {
    auto g = playing(boardText({"000", "123"}));
    ASSERT_TRUE(g->tap(StarBoard::cellOf(0, 1)).removed);
    g->pause();
    EXPECT_FALSE(g->afterRemoval());
    EXPECT_EQ(g->state(), StarGame::kPaused) << "no level end while paused";
    EXPECT_TRUE(g->resume()) << "resuming starts the held level end";
    EXPECT_EQ(g->state(), StarGame::kNoMove);
    EXPECT_EQ(g->levelEnd().left, 3);

    // A removal that leaves moves resumes to plain play.
    auto h = playing(boardText({"001", "001"}));
    ASSERT_TRUE(h->tap(StarBoard::cellOf(0, 0)).removed);
    h->pause();
    EXPECT_TRUE(h->afterRemoval());
    EXPECT_FALSE(h->resume());
    EXPECT_EQ(h->state(), StarGame::kPlaying);
    EXPECT_TRUE(h->inputEnabled());
}

TEST_F(StarGameTest, LevelPassesAtTargetAndTheNextLevelKeepsTheTotal) {
    // 32 stars of one colour (5 x 32² = 5120) pass level 1 at once.
    auto g = playing(boardText({"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"}));
    ASSERT_TRUE(g->tap(0).removed);
    EXPECT_EQ(g->total(), 5120);
    EXPECT_FALSE(g->afterRemoval());
    EXPECT_TRUE(g->takePassedNow());
    EXPECT_FALSE(g->takePassedNow()) << "the mark shows once";
    auto end = g->levelEnd();
    EXPECT_EQ(end.bonus, 1000);
    EXPECT_EQ(g->judge(), StarGame::Verdict::NextLevel);
    EXPECT_EQ(Cur_Level, 2);
    EXPECT_EQ(Cur_LevelScore, 6120);
    EXPECT_EQ(key(star_keys::kSaveLevel), 2);
    EXPECT_EQ(key(star_keys::kSaveLevelScore), 6120);
    auto start = g->initGame();
    EXPECT_FALSE(start.resumed);
    EXPECT_EQ(g->target(), 2500);
    EXPECT_EQ(g->total(), 6120);
    EXPECT_FALSE(g->levelPassed()) << "the total does not exceed the level score";
}

TEST_F(StarGameTest, FailedLevelOffersOneReviveThenGameOver) {
    wallet.balance = 150;
    auto g = playing(boardText({"00", "12"}));
    ASSERT_TRUE(removeAt(*g, 0, 1));
    g->levelEnd();
    EXPECT_EQ(g->judge(), StarGame::Verdict::OfferRevive);
    EXPECT_EQ(g->revivePrice(), 100);
    ASSERT_EQ(g->reviveWithGold(), StarGame::ItemStatus::Done);
    EXPECT_EQ(wallet.balance, 50);
    EXPECT_EQ(key(star_keys::kFirstGameCounter + StarGame::kRevive), 1);
    EXPECT_EQ(g->judge(), StarGame::Verdict::NextLevel);
    EXPECT_EQ(Cur_Level, 2);
    g->initGame();
    g->buildBoard();
    const_cast<StarBoard&>(g->board()).fromText(boardText({"00", "12"}));
    g->startPlaying(true);
    ASSERT_TRUE(removeAt(*g, 0, 1));
    g->levelEnd();
    EXPECT_EQ(g->judge(), StarGame::Verdict::GameOver) << "the revive is offered once per game";
    auto over = g->gameOver();
    EXPECT_EQ(over.total, g->total());
    EXPECT_EQ(over.reward, over.total / 1000);
    EXPECT_EQ(over.level, 2);
    EXPECT_EQ(Cur_Level, 0);
    EXPECT_EQ(key(star_keys::kSaveLevel), 0);
    EXPECT_EQ(key(star_keys::kSaveBestLevel), 2);
    EXPECT_EQ(g->state(), StarGame::kOver);
    StarSaveData d;
    ASSERT_TRUE(decodeStarSave(storage.data.data(), storage.data.size(), d));
    EXPECT_TRUE(d.position.empty());
    EXPECT_TRUE(d.positionBefore.empty());
}

TEST_F(StarGameTest, ReviveWithoutGoldIsRefusedAndTakesNothing) {
    wallet.balance = 99;
    auto g = playing(boardText({"00", "12"}));
    ASSERT_TRUE(removeAt(*g, 0, 1));
    g->levelEnd();
    ASSERT_EQ(g->judge(), StarGame::Verdict::OfferRevive);
    EXPECT_EQ(g->reviveWithGold(), StarGame::ItemStatus::NoGold);
    EXPECT_EQ(wallet.balance, 99);
    EXPECT_EQ(g->usesThisGame(StarGame::kRevive), 0);
    g->freeRevive();
    EXPECT_EQ(g->usesThisGame(StarGame::kRevive), 1);
    EXPECT_EQ(g->usesThisLevel(StarGame::kRevive), 0) << "a free revive counts for the game only";
    EXPECT_EQ(g->judge(), StarGame::Verdict::NextLevel);
}

TEST_F(StarGameTest, GameOverGold) {
    const std::pair<int, int> cases[] = {{4995, 4}, {995, 0}, {12000, 12}};
    for (auto [total, gold] : cases) {
        SCOPED_TRACE(total);
        wallet.balance = 0;
        storage.setInt("SaveLevel", 1);
        storage.setInt("SaveLevelScore", 0);
        storage.writeData(encodeStarSave({"", stripes(), total, 0, 0, 0}));
        Is_Continue = true;
        auto g = make();
        ASSERT_TRUE(g->initGame().resumed);
        auto over = g->gameOver();
        EXPECT_EQ(over.total, total);
        EXPECT_EQ(over.reward, gold);
        EXPECT_EQ(wallet.balance, gold);
        EXPECT_EQ(over.rewardPaid, gold > 0);
    }
}

struct ItemCase {
    StarGame::Item item;
    int price;  // first purchase
};

TEST_F(StarGameTest, EachItemWithTooLittleAndEnoughGold) {
    const ItemCase cases[] = {{StarGame::kLucky, 50},
                              {StarGame::kRefresh, 20},
                              {StarGame::kUndo, 10},
                              {StarGame::kMagicColor, 20},
                              {StarGame::kBreak, 10}};
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(int(c.item));
        storage = MemoryStorage{};
        auto g = playing(stripes());
        if (c.item == StarGame::kUndo) {
            ASSERT_TRUE(removeAt(*g, 0, 0));
        }
        auto use = [&]() {
            switch (c.item) {
                case StarGame::kLucky: return g->useLucky();
                case StarGame::kRefresh: return g->useRefresh();
                case StarGame::kUndo: return g->useUndo();
                case StarGame::kMagicColor: {
                    auto s = g->beginPick(c.item);
                    if (s != StarGame::ItemStatus::Done) return s;
                    EXPECT_TRUE(g->pickStar(StarBoard::cellOf(0, 0)));
                    return g->applyColour(1);
                }
                default: {
                    auto s = g->beginPick(c.item);
                    if (s != StarGame::ItemStatus::Done) return s;
                    return g->applyHammer(StarBoard::cellOf(0, 0));
                }
            }
        };
        std::string boardBefore = g->board().toText();
        wallet.balance = c.price - 1;
        EXPECT_EQ(use(), StarGame::ItemStatus::NoGold);
        EXPECT_EQ(wallet.balance, c.price - 1);
        EXPECT_EQ(g->usesThisGame(c.item), 0);
        EXPECT_EQ(g->board().toText(), boardBefore) << "nothing changes without the gold";
        EXPECT_FALSE(g->isPicking());
        wallet.balance = c.price;
        EXPECT_EQ(use(), StarGame::ItemStatus::Done);
        EXPECT_EQ(wallet.balance, 0);
        EXPECT_EQ(g->usesThisGame(c.item), 1);
        EXPECT_EQ(g->usesThisLevel(c.item), 1);
        EXPECT_EQ(key(star_keys::kFirstGameCounter + c.item), 1);
        EXPECT_EQ(key(star_keys::kFirstLevelCounter + c.item), 1);
        EXPECT_NE(g->board().toText(), boardBefore) << "the effect was applied";
    }
}

TEST_F(StarGameTest, PricesDoubleOrGrowPerLevelAndThreeUsesPerGame) {
    wallet.balance = 10000;
    StarBoard lowered;
    lowered.fromText(stripes());
    for (int c = 0; c < 10; ++c) lowered.set(StarBoard::cellOf(c, 9), StarBoard::kEmpty);
    auto g = playing(lowered.toText());
    const int hammerPrices[] = {10, 20, 30};
    for (int price : hammerPrices) {
        EXPECT_EQ(g->itemPrice(StarGame::kBreak), price);
        int before = wallet.balance;
        ASSERT_EQ(g->beginPick(StarGame::kBreak), StarGame::ItemStatus::Done);
        EXPECT_EQ(g->applyHammer(99), StarGame::ItemStatus::Missed) << "an empty cell: the overlay stays";
        EXPECT_TRUE(g->isPicking());
        ASSERT_EQ(g->applyHammer(StarBoard::cellOf(0, 0)), StarGame::ItemStatus::Done);
        EXPECT_EQ(before - wallet.balance, price);
        EXPECT_EQ(g->lastRemoval().points, 10);
        g->afterRemoval();
    }
    EXPECT_FALSE(g->itemButtonEnabled(StarGame::kBreak));
    EXPECT_EQ(g->beginPick(StarGame::kBreak), StarGame::ItemStatus::BeyondTimes);
    EXPECT_EQ(g->itemPrice(StarGame::kMagicColor), 20);
    for (int price : {20, 40}) {
        ASSERT_EQ(g->beginPick(StarGame::kMagicColor), StarGame::ItemStatus::Done);
        ASSERT_TRUE(g->pickStar(StarBoard::cellOf(5, 5)));
        int own = g->board().at(StarBoard::cellOf(5, 5));
        EXPECT_EQ(g->applyColour(own), StarGame::ItemStatus::NotNow) << "its own colour is not offered";
        int before = wallet.balance;
        ASSERT_EQ(g->applyColour((own + 1) % 5), StarGame::ItemStatus::Done);
        EXPECT_EQ(before - wallet.balance, price);
    }
    EXPECT_EQ(g->itemPrice(StarGame::kMagicColor), 80);
}

TEST_F(StarGameTest, LuckyOnlyOnAFullBoardAndThreeTimesALevel) {
    wallet.balance = 10000;
    auto g = playing(stripes());
    for (int k = 0; k < 3; ++k) {
        int majority = g->board().majorityColour();
        int before = g->board().count(majority);
        ASSERT_EQ(g->useLucky(), StarGame::ItemStatus::Done) << k;
        EXPECT_EQ(g->state(), StarGame::kSettingUp);
        EXPECT_EQ(g->lastChanges().size, 5);
        EXPECT_EQ(g->board().count(majority), before + 5);
        EXPECT_TRUE(g->finishLucky());
        EXPECT_EQ(g->state(), StarGame::kPlaying);
    }
    EXPECT_EQ(g->useLucky(), StarGame::ItemStatus::CantUseLucky);
    auto h = playing(stripes());
    ASSERT_TRUE(removeAt(*h, 0, 0));
    EXPECT_EQ(h->useLucky(), StarGame::ItemStatus::StartUse);
}

TEST_F(StarGameTest, LuckyStopsWhenNoOtherColourIsLeft) {
    wallet.balance = 100;
    StarBoard b;
    for (int i = 0; i < 100; ++i) b.set(i, int8_t(i < 97 ? 2 : 0));
    auto g = playing(b.toText());
    ASSERT_EQ(g->useLucky(), StarGame::ItemStatus::Done);
    EXPECT_EQ(g->lastChanges().size, 3);
    EXPECT_EQ(g->board().count(2), 100);
}

TEST_F(StarGameTest, UndoTakesBackTheLastRemovalOnly) {
    wallet.balance = 100;
    auto g = playing(stripes());
    EXPECT_EQ(g->useUndo(), StarGame::ItemStatus::CantUseOnStart);
    std::string board0 = g->board().toText();
    ASSERT_TRUE(removeAt(*g, 0, 0));  // 10 stars of colour 0: 500
    std::string board1 = g->board().toText();
    ASSERT_TRUE(removeAt(*g, 0, 0));  // the next column of colour 1 slid left: 500
    EXPECT_EQ(g->total(), 1000);
    ASSERT_EQ(g->useUndo(), StarGame::ItemStatus::Done);
    EXPECT_EQ(g->board().toText(), board1) << "the board before the last removal";
    EXPECT_EQ(g->total(), 500) << "and the score before it";
    EXPECT_EQ(wallet.balance, 90);
    EXPECT_EQ(g->useUndo(), StarGame::ItemStatus::CantUseRepeat);
    ASSERT_TRUE(removeAt(*g, 0, 0));
    EXPECT_EQ(g->total(), 1000);
    ASSERT_EQ(g->useUndo(), StarGame::ItemStatus::Done);
    EXPECT_EQ(g->board().toText(), board1);
    (void)board0;
}

TEST_F(StarGameTest, ResumeRestoresTheLastTapAndRefusesDamage) {
    wallet.balance = 0;
    auto g = playing(stripes());
    ASSERT_TRUE(removeAt(*g, 0, 0));
    g->tap(StarBoard::cellOf(0, 0));  // saved, then removed: the resume starts before this removal
    std::string atTap = g->board().toText();
    int totalAtTap = g->scoreBefore();
    storage.setInt(starKey(star_keys::kSaveLevel), 1);
    Is_Continue = true;
    auto resumed = make();
    auto start = resumed->initGame();
    EXPECT_TRUE(start.resumed);
    EXPECT_FALSE(start.damaged);
    EXPECT_EQ(resumed->total(), totalAtTap);
    EXPECT_EQ(resumed->total(), 500);
    EXPECT_NE(resumed->board().toText(), atTap);
    EXPECT_TRUE(resumed->board().hasMove());
    EXPECT_EQ(resumed->best(), 1000) << "the best score came from the store";

    struct Damage {
        const char* what;
        std::function<void(MemoryStorage&)> spoil;
    };
    std::string good = storage.data;
    const Damage damages[] = {
        {"not JSON", [](MemoryStorage& s) { s.data = "\x01\x02garbage"; }},
        {"missing file", [](MemoryStorage& s) { s.hasData = false; }},
        {"board of 99 cells",
         [](MemoryStorage& s) {
             s.data = encodeStarSave({"", "1,2,3", 500, 0, 0, 0});
         }},
        {"floating stars",
         [](MemoryStorage& s) {
             s.data = encodeStarSave({"", boardText({"1", ".", "0"}), 500, 0, 0, 0});
         }},
        {"no move left",
         [](MemoryStorage& s) {
             s.data = encodeStarSave({"", boardText({"01"}), 500, 0, 0, 0});
         }},
        {"score below the level score", [](MemoryStorage& s) { s.setInt("SaveLevelScore", 1000); }},
        {"score not a multiple of 5",
         [](MemoryStorage& s) {
             s.data = encodeStarSave({"", "", 501, 0, 0, 0});
         }},
        {"level 0", [](MemoryStorage& s) { s.setInt("SaveLevel", 0); }},
        {"wrong member type", [](MemoryStorage& s) { s.data = "{\"SaveScore\":\"500\"}"; }},
        {"negative counter", [](MemoryStorage& s) { s.setInt("BuyItemUndo", -1); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        MemoryStorage copy = storage;
        copy.data = good;
        copy.hasData = true;
        d.spoil(copy);
        Is_Continue = true;
        Cur_Level = 7;
        StarGame fresh(copy, wallet, random());
        auto s = fresh.initGame();
        EXPECT_FALSE(s.resumed);
        EXPECT_TRUE(s.damaged);
        EXPECT_FALSE(s.problem.empty());
        EXPECT_EQ(Cur_Level, 1);
        EXPECT_EQ(fresh.total(), 0);
        EXPECT_EQ(fresh.best(), 1000) << "the best score is kept";
        EXPECT_EQ(copy.getInt("starBestScore", 0), 1000);
    }
}

// A damaged save starts a fresh game at level 1; the level score of the game before must not
// stay behind in the store, or the fresh game's next save is refused on the relaunch after.
TEST_F(StarGameTest, AFreshGameAfterADamagedSaveResumesAgain) {
    storage.setInt(starKey(star_keys::kSaveLevel), 7);
    storage.setInt(starKey(star_keys::kSaveLevelScore), 1835);
    storage.data = "not a saved game";
    storage.hasData = true;
    Is_Continue = true;
    Cur_Level = 7;
    auto g = make();
    ASSERT_TRUE(g->initGame().damaged);
    g->buildBoard();
    g->startPlaying(true);
    bool removed = false;
    for (int c = 0; c < 10 && !removed; ++c)
        for (int r = 0; r < 10 && !removed; ++r) removed = removeAt(*g, c, r);
    ASSERT_TRUE(removed);
    Is_Continue = true;
    auto again = make();
    const auto start = again->initGame();
    EXPECT_TRUE(start.resumed) << start.problem;
    EXPECT_EQ(Cur_Level, 1);
}

TEST_F(StarGameTest, ResumedLevelAlreadyPastItsTargetShowsTheMark) {
    storage.setInt("SaveLevel", 1);
    storage.setInt("SaveLevelScore", 0);
    storage.writeData(encodeStarSave({"", stripes(), 1200, 1000, 0, 0}));
    Is_Continue = true;
    auto g = make();
    auto s = g->initGame();
    ASSERT_TRUE(s.resumed);
    EXPECT_TRUE(s.alreadyPassed);
    EXPECT_TRUE(g->levelPassed());
    g->startPlaying(false);
    g->levelEnd();
    EXPECT_EQ(g->judge(), StarGame::Verdict::NextLevel);
}

TEST_F(StarGameTest, NewGameClearsTheGameCountersAndLevelsTheLevelCounters) {
    wallet.balance = 1000;
    auto g = playing(stripes());
    ASSERT_EQ(g->useRefresh(), StarGame::ItemStatus::Done);
    EXPECT_EQ(g->usesThisLevel(StarGame::kRefresh), 1);
    g->levelEnd();
    Cur_Level = 2;
    g->initGame();
    EXPECT_EQ(g->usesThisLevel(StarGame::kRefresh), 0);
    EXPECT_EQ(g->usesThisGame(StarGame::kRefresh), 1);
    EXPECT_EQ(g->itemPrice(StarGame::kRefresh), 20);
    g->resetGame();
    g->initGame();
    EXPECT_EQ(Cur_Level, 1);
    EXPECT_EQ(g->usesThisGame(StarGame::kRefresh), 0);
    EXPECT_EQ(key(star_keys::kFirstGameCounter + StarGame::kRefresh), 0);
}

TEST(StarSave, EncodesInOrderAndDecodesLeniently) {
    StarSaveData d{"a", "b", 10, 5, 0, 0};
    EXPECT_EQ(encodeStarSave(d),
              "{\"SavePositionPre\":\"a\",\"SavePosition\":\"b\",\"SaveScore\":10,\"SaveScorePre\":5,\"SaveHP\":0,"
              "\"SaveHPPre\":0}");
    StarSaveData out;
    std::string partial = "{\"SaveScore\":25}";
    ASSERT_TRUE(decodeStarSave(partial.data(), partial.size(), out));
    EXPECT_EQ(out.score, 25);
    EXPECT_TRUE(out.position.empty());
    for (std::string bad : {"", "[]", "{", "{\"SaveScore\":1.5}", "{\"SavePosition\":3}"})
        EXPECT_FALSE(decodeStarSave(bad.data(), bad.size(), out)) << bad;
}

TEST(LegacyBestScore, CarriesTheOldValueOverOnce) {
    qelvar_test::TempFolder folder("qelvar-legacy");
    ASSERT_TRUE(folder.made());
    std::string path = folder.file("jsb.sqlite");
    auto writeItem = [&](const char* value) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT)", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO data VALUES('starBestScore', ?1)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, value, -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_close(db);
    };
    EXPECT_EQ(readLocalStorageItem(path + ".none", "starBestScore"), std::nullopt);
    struct Case {
        const char* stored;
        int value;
    };
    for (const Case& c : {Case{"12345", 12345}, Case{"12x", 0}, Case{"", 0}, Case{" 5", 0}}) {
        SCOPED_TRACE(c.stored);
        writeItem(c.stored);
        MemoryStorage s;
        migrateBestScore(s, path);
        EXPECT_EQ(s.getInt("starBestScore", -1), c.value);
        EXPECT_EQ(s.getInt("loadOldSave", -1), 0);
    }
    writeItem("700");
    MemoryStorage done;
    done.setInt("loadOldSave", 0);
    migrateBestScore(done, path);
    EXPECT_EQ(done.getInt("starBestScore", -1), -1) << "carried over once only";
    MemoryStorage kept;
    kept.setInt("starBestScore", 90);
    migrateBestScore(kept, path);
    EXPECT_EQ(kept.getInt("starBestScore", -1), 90) << "a best score of this version stays";
    MemoryStorage noFile;
    migrateBestScore(noFile, path + ".none");
    EXPECT_EQ(noFile.getInt("starBestScore", -1), 0);
}

}  // namespace
