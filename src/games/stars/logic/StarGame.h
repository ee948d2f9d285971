#pragma once
// One game of star popping without a screen: levels and targets, taps on groups, the leftover
// bonus, judging, game over, the items with their per-level and per-game counters, the revive,
// saving and resuming. The screen animates what each step returns and calls the next step when
// its animation is done; every rule and every stored value lives here.
#include <array>
#include <cstdint>
#include <string>

#include "games/hall/logic/GameItem.h"
#include "games/stars/logic/StarBoard.h"

// The settings store and the data file "standard.data", as the game sees them.
class StarStorage {
public:
    virtual ~StarStorage() = default;
    virtual int getInt(const char* key, int fallback) = 0;
    virtual void setInt(const char* key, int value) = 0;
    virtual void flush() = 0;
    // False when there is no readable record.
    virtual bool readData(std::string& text) = 0;
    virtual void writeData(const std::string& text) = 0;
};

// The gold balance: change() returns 1 when done, 0 when refused (nothing changed).
class StarWallet {
public:
    virtual ~StarWallet() = default;
    virtual int gold() = 0;
    virtual int change(int delta) = 0;
};

// An int kept in memory XOR-ed with a per-object key, so a memory editor does not find the
// score by its value; readers see the plain value.
class ScrambledInt {
public:
    ScrambledInt();
    int get() const { return int(stored_ ^ key_); }
    void set(int v) { stored_ = uint32_t(v) ^ key_; }

private:
    uint32_t key_;
    uint32_t stored_;
};

class StarGame {
public:
    enum State { kCreated = 0, kSettingUp = 1, kPlaying = 2, kPaused = 3, kNoMove = 4, kOver = 5 };
    // Item order of the counters (and of their settings keys).
    enum Item { kMagicColor = 0, kLucky = 1, kRefresh = 2, kUndo = 3, kBreak = 4, kRevive = 5, kItemCount = 6 };
    enum class ItemStatus {
        Done,
        NotNow,          // not playing, or an animation runs
        StartUse,        // lucky after a removal
        CantUseLucky,    // lucky three times this level
        CantUseOnStart,  // undo with nothing saved before
        CantUseRepeat,   // undo twice in a row
        BeyondTimes,     // three uses this game
        NoGold,
        Missed,  // the hammer touch hit no star
    };
    static constexpr int kItemLimit = 3;
    static constexpr int kHammerPoints = 10;

    struct LevelStart {
        bool resumed = false;
        bool interstitial = false;
        bool alreadyPassed = false;  // a resumed level whose total already meets the target
        bool damaged = false;        // the saved game could not be used: a fresh game started
        std::string problem;         // why, for the log
    };
    struct Removal {
        StarBoard::Cells cells;                           // in removal order
        std::array<int8_t, StarBoard::kCells> colours{};  // colour of each removed cell
        int points = 0;
        StarBoard::Moves fall;
        StarBoard::Moves close;
    };
    struct TapResult {
        bool accepted = false;  // a star was tapped while playing
        int groupSize = 0;
        bool removed = false;  // a group of two or more went
    };
    struct LevelEnd {
        int left = 0;
        int bonus = 0;
        StarBoard::Cells cells;  // the stars left, cleared now
        std::array<int8_t, StarBoard::kCells> colours{};
    };
    enum class Verdict { NextLevel, OfferRevive, GameOver };
    struct GameOverInfo {
        int total = 0, best = 0, reward = 0, level = 0, levelScore = 0;
        bool rewardPaid = false;
    };

    StarGame(StarStorage& storage, StarWallet& wallet, StarRandom random);
    // The catalogue row of an item.
    static const GAME_ITEM& itemRow(Item item);

    // ---- level flow ----
    // The start of a level: resumes the saved game when Is_Continue is set (a damaged or
    // inconsistent one starts a fresh game instead), else prepares the next level. A resumed
    // board is built at once; a new level's board comes with buildBoard().
    LevelStart initGame();
    void buildBoard();
    // The board is ready: a new level saves first; both then play.
    void startPlaying(bool save);
    TapResult tap(int cell);
    // After the fall and the closing have been shown: the pass check, then the move check.
    // True while moves remain (input on again); false: the level has ended (state 4), or, when
    // paused meanwhile, ends once resume() is called.
    bool afterRemoval();
    // Whether the last pass check (after a removal or the bonus) just reached the target.
    bool takePassedNow();
    LevelEnd levelEnd();
    Verdict judge();
    int revivePrice() const;
    GameOverInfo gameOver();
    void resetGame();
    void pause();
    // True when a level end held by the pause starts now (state 4): the caller shows it.
    bool resume();

    // ---- items ----
    // Lucky changes five stars (lastChanges) and holds the board; finishLucky() saves and plays
    // on once the change is shown (false: no move is left, the level ends).
    ItemStatus useLucky();
    bool finishLucky();
    ItemStatus useRefresh();
    ItemStatus useUndo();
    // Magic colour and the hammer first check and then wait for the player's pick; the gold is
    // taken when the pick is applied.
    ItemStatus beginPick(Item item);
    Item pickingItem() const { return picking_; }
    bool isPicking() const { return picking_ != kItemCount; }
    // Magic colour: the star to change (returns false for an empty cell).
    bool pickStar(int cell);
    int pickedCell() const { return picked_; }
    ItemStatus applyColour(int colour);
    ItemStatus applyHammer(int cell);
    // The revive after a failed level: with gold (NoGold ends the game) or after a share.
    ItemStatus reviveWithGold();
    void freeRevive();

    // ---- what the screen shows ----
    const StarBoard& board() const { return board_; }
    State state() const { return state_; }
    bool inputEnabled() const { return inputEnabled_; }
    void setInputEnabled(bool on) { inputEnabled_ = on; }
    int total() const { return total_.get(); }
    int target() const { return target_.get(); }
    int best() const { return best_.get(); }
    int scoreBefore() const { return scoreBefore_; }
    bool levelPassed() const { return levelPassed_; }
    int usesThisGame(Item i) const { return usesGame_[i]; }
    int usesThisLevel(Item i) const { return usesLevel_[i]; }
    int itemPrice(Item i) const;
    bool itemButtonEnabled(Item i) const { return usesGame_[i] < kItemLimit; }
    const std::string& position() const { return position_; }
    const std::string& positionBefore() const { return positionBefore_; }
    const Removal& lastRemoval() const { return removal_; }
    const StarBoard::Cells& lastChanges() const { return changes_; }
    const FixedList<StarMove, StarBoard::kCells>& lastSwaps() const { return swaps_; }
    int luckyColour() const { return luckyColour_; }
    int finishedGames() const { return finished_; }

    void saveGame();

private:
    void addTotalScore(int points);
    void removeCells(const StarBoard::Cells& cells, bool hammer);
    bool checkPassLevel();
    ItemStatus buyItem(Item item);
    void countUse(Item item, bool level, bool game);
    void storeCounters();
    void resetLevelCounters();
    bool loadSaved(std::string& problem);
    void startFresh();

    StarStorage& storage_;
    StarWallet& wallet_;
    StarRandom random_;
    StarBoard board_;
    State state_ = kCreated;
    bool inputEnabled_ = true;
    bool levelPassed_ = false;
    bool passedNow_ = false;
    bool levelEndHeld_ = false;  // the level ran out of moves while paused
    ScrambledInt total_, target_, best_;
    int scoreBefore_ = 0, hp_ = 0, hpBefore_ = 0;
    std::string position_, positionBefore_;
    std::array<int, kItemCount> usesGame_{}, usesLevel_{};
    Removal removal_;
    StarBoard::Cells changes_;
    FixedList<StarMove, StarBoard::kCells> swaps_;
    int luckyColour_ = -1;
    Item picking_ = kItemCount;
    int picked_ = -1;
    int finished_ = 0;
};
