#pragma once
// The rules of one falling-blocks game without a window: the 10 x 20 well, the falling and the
// next piece, the per-frame fall, moves, the clockwise turn, fast drop, row clearing and points,
// levels and speeds, the landing shadow, button auto-repeat and the saved record. The layer draws
// the state and animates what the events report.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "games/blocks/logic/Shapes.h"

struct TetrisPoint {
    int x = 0;  // column
    int y = 0;  // row, counted upward from 0 at the bottom
};

// What the layer animates or stores; every call has a no-op default.
class TetrisEvents {
public:
    virtual ~TetrisEvents() = default;
    virtual void onRowCleared(int /*row*/) {}
    // Points of one landing: shown floating between rows `from` and `to`.
    virtual void onPoints(int /*points*/, int /*from*/, int /*to*/) {}
    virtual void onBestScore(int /*best*/) {}
    // Cleared rows raised the level (not a new or reloaded game).
    virtual void onLevelUp(int /*level*/) {}
    virtual void onShake() {}
    virtual void onSave() {}  // the game changed in a way worth saving (a new next piece)
    virtual void onGameOver() {}
};

class TetrisGameLogic {
public:
    static constexpr int kColumns = 10;
    static constexpr int kRows = 20;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kRecordLength = 252;
    static constexpr int kNoButton = 6;
    static constexpr int kButtonRight = 1;
    static constexpr int kButtonLeft = 2;
    enum RunState { kCreated = 0, kFalling = 2, kLanded = 3, kPaused = 4, kOver = 5 };

    using Random = std::function<long()>;  // non-negative draws, like lrand48
    using Record = std::array<uint8_t, kRecordLength>;

    TetrisGameLogic(std::span<const ShapeWeight> pairs, Random random, TetrisEvents* events = nullptr);
    void setEvents(TetrisEvents* events) { events_ = events; }

    void newGame();
    // One frame of play.
    void update();

    // Moves act only while a piece falls.
    void MoveLeft(int n);
    void MoveRight(int n);
    void MoveRorate();
    void MoveDown(int n);
    void MoveCreateGroup();
    void MoveStartRun();
    void MoveStopRun();
    void popRowAddPoint(int from, int to);
    void setGameLevel(int level);
    // The shadow: where the falling piece would come to rest straight below.
    TetrisPoint forecast() const;

    // Control buttons (and the keys mapped onto them): press, slide off, release.
    void pressTurn() { MoveRorate(); }
    void pressRight();
    void pressLeft();
    void pressDown();
    void leaveHeld() { heldButton = kNoButton; }
    void releaseMove();
    void releaseDown();
    // Pushes the piece straight down onto its shadow and lands it at once.
    void dropToShadow();

    void pause();
    void resume();

    // The 252-byte saved game; only while a piece falls or the game is paused.
    bool saveCurGame(Record& out) const;
    // Restores a saved game, paused. False (nothing changed) when the record is damaged; `why`
    // names the fault.
    bool reloadGame(std::span<const uint8_t> bytes, const char*& why);

    int cellAt(int column, int row) const { return board[row * kColumns + column]; }
    bool hasNext() const { return nextWidth > 0; }
    // Bumped whenever settled cells change, so the layer redraws them only then.
    unsigned boardRevision() const { return boardRevision_; }
    int weightTotal() const { return weightTotal_; }

    int runState = kCreated;
    std::array<int8_t, kCells> board{};
    std::array<int8_t, 16> pieceCells{};
    int pieceWidth = 0, pieceHeight = 0;
    TetrisPoint piecePos;
    std::array<int8_t, 16> nextCells{};
    int nextWidth = 0, nextHeight = 0;
    int level = 1;
    int dropInterval = 43;
    int dropCounter = 0;
    int lines = 0;
    int score = 0;
    int bestScore = 0;
    int heldButton = kNoButton;
    int repeatDelay = 8;
    int repeatCounter = 0;

private:
    bool overlapsAt(const std::array<int8_t, 16>& cells, int w, int h, int x, int y) const;
    bool restsOnSomething() const;
    void landOrEnd();
    void land();
    void gameOver();

    std::vector<Shapes> list_;
    int weightTotal_ = 0;
    Random random_;
    TetrisEvents* events_;
    TetrisEvents noEvents_;
    unsigned boardRevision_ = 0;
};

// Bounding box of the non-empty cells of a 4 x 4 piece: largest column + 1, largest row + 1.
void pieceBounds(const std::array<int8_t, 16>& cells, int& width, int& height);
