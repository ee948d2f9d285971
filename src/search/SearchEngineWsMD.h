#pragma once
// The computer opponent's base engine: turns board touches into moves (ClickSquare) and, on a
// worker thread, picks the computer's move (ResponseMove) by iterative deepening over an
// alpha-beta search with null move, check extension and quiescence. The stronger levels derive
// from it. One engine belongs to one play layer and searches that layer's position.
#include <atomic>
#include <cstdint>
#include <functional>

#include "search/PlayLayerHooks.h"
#include "search/SearchState.h"

class PositionStruct;
class PositionStructMD;

// What an iteration of iterative deepening found; handed to a listener after each depth.
struct SearchReport {
    int depth;
    int score;      // from the side to move at the root
    int64_t nodes;  // nodes searched since the search started
    int64_t elapsedMs;
    const int* pv;  // principal variation, pvLength moves
    int pvLength;
};
using SearchListener = std::function<void(const SearchReport&)>;

class SearchEngineWsMD {
public:
    // Level 3 sets its depth and budget; any other level leaves both alone (subclasses pass 0).
    explicit SearchEngineWsMD(int level);
    virtual ~SearchEngineWsMD();

    SearchEngineWsMD(const SearchEngineWsMD&) = delete;
    SearchEngineWsMD& operator=(const SearchEngineWsMD&) = delete;

    virtual int SearchFull(int alpha, int beta, int depth, bool noNull);
    virtual void SearchMain();
    virtual void ResponseMove();
    virtual void ClickSquare(int sq);
    virtual int SearchQuiesc(int alpha, int beta);
    virtual void LoadBook();
    virtual int SearchBook();
    virtual int64_t getStartTime();
    virtual void setStartTime(int64_t ms);
    virtual qe::Node* getSelNode();
    virtual void setSelNode(qe::Node* node);
    virtual bool getChangeLevel();
    virtual void setChangeLevel(bool value);

    // Wiring by the owner right after construction. The position must be a PositionStructMD
    // (or PositionStructSP); anything else is refused with a log line.
    void setPositionStruct(PositionStruct* pos);
    void setPlayWSLayer(SearchPlayLayer* layer) { playWSLayer = layer; }
    PositionStructMD* getPositionStruct() const { return position; }

    void getSearchInfo(_st_search_info_& info) const { info.maxDepth = maxDepth; }
    void setSearchInfo(const _st_search_info_& info) { maxDepth = info.maxDepth; }
    int getMaxDepth() const { return maxDepth; }
    void setMaxDepth(int depth) { maxDepth = depth; }

    int getLastMove() const { return lastMove.load(std::memory_order_acquire); }
    void setLastMove(int mv) { lastMove.store(mv, std::memory_order_release); }
    int getSelectedSquare() const { return selectedSquare; }
    void setSelectedSquare(int sq) { selectedSquare = sq; }
    bool getGameOver() const { return gameOver; }
    void setGameOver(bool value) { gameOver = value; }

    // Tools and tests: the book can be switched off (the engine then always searches), the
    // node count and a per-iteration listener show what the search did.
    void setBookEnabled(bool enabled) { bookEnabled = enabled; }
    bool getBookEnabled() const { return bookEnabled; }
    void setSearchListener(SearchListener listener) { searchListener = std::move(listener); }
    int64_t getNodes() const { return nodes; }
    // Score of the last completed iteration, from the root side's point of view.
    int getRootScore() const { return rootScore; }
    int getCompletedDepth() const { return completedDepth; }
    // Book draws and the strongest levels' root noise come from this engine's own generator,
    // seeded from the wall clock at construction; tools reseed it for reproducible runs.
    void setRandomSeed(uint64_t seed) { randomState = seed; }
    // Tools (analysis, GUIs): the root may be limited to some moves and may leave others out.
    // Empty lists mean every legal move; the book is not used while a list is set. Lists longer
    // than a move buffer are cut.
    void setRootMoves(const int* only, int onlyCount, const int* banned, int bannedCount);

protected:
    void init();
    // Depth and time budget of a level from the level table; each constructor takes its own.
    void takeLevel(int level);
    bool timeUp();
    // A root move the tool's lists leave out.
    bool rootMoveSkipped(int mv) const {
        if (rootOnlyCount == 0 && rootBannedCount == 0) return false;
        return (rootOnlyCount > 0 && !listed(rootOnly, rootOnlyCount, mv)) || listed(rootBanned, rootBannedCount, mv);
    }
    // Book move for the root, played only if it neither leaves the king attacked nor repeats
    // the position a third time.
    bool useBookMove();
    // The pre-search setup every level shares: clears the level's tables, restarts the clock,
    // resets the counters and the answer, and takes a book move when there is one. False when
    // nothing is left to search (no position, or the book answered).
    bool prepareSearch();
    // Iterative deepening from depth 1 to maxDepth, stopping on an abort or a mate score.
    void deepen();
    // Hooks of the two above: the tables a level clears before searching (the history here),
    // and one iteration from the root (a full-window SearchFull here).
    virtual void clearTables();
    virtual int searchIteration(int depth);
    // History, killers and hash table, for the levels that use all three.
    void clearAllTables();
    // Records an iteration's result and tells the listener.
    void finishIteration(int depth, int score);
    virtual int collectPv(int* pv, int maxLength);
    uint32_t nextRandom();
    // End of a plain node: the mate score when no move was legal, else the history credit for the
    // best move (and the root's answer at distance 0).
    int finishNode(int best, int bestMove, int depth);
    // The side-to-move role of the play layer, or null.
    SearchSideRole* currentRole() const;

    int selectedSquare = 0;
    std::atomic<int> lastMove{0};  // written by the worker, read by the interface thread
    bool flipped = false;
    bool gameOver = false;
    PositionStructMD* position = nullptr;
    SearchPlayLayer* playWSLayer = nullptr;
    int64_t startTime = 0;
    int maxDepth = 0;
    qe::Node* selNode = nullptr;
    std::atomic<bool> changeLevel{false};

    bool bookEnabled = true;
    int64_t nodes = 0;
    int rootScore = 0;
    int completedDepth = 0;
    SearchListener searchListener;
    uint64_t randomState = 0;

private:
    static bool listed(const int* list, int count, int mv) {
        for (int i = 0; i < count; ++i) {
            if (list[i] == mv) return true;
        }
        return false;
    }
    static constexpr int kRootListSize = 128;
    int rootOnly[kRootListSize] = {};
    int rootOnlyCount = 0;
    int rootBanned[kRootListSize] = {};
    int rootBannedCount = 0;
    // Nodes until the clock is read again (reading it costs more than the rest of a node).
    int clockCountdown = 0;
};
