#pragma once
// One side of a chess game: human or computer, its move count and the flags that say how far its
// current move has come. For a computer side (or a human asking for a hint) it runs the engine's
// reply on a worker thread; the play layer polls the result every frame.
//
// Threads: the worker writes finishSearch and moving (through the engine) while the interface
// thread reads them, so every flag is atomic. The worker holds the role's mutex while the engine
// computes, so two searches of one side never overlap. Unlike a detached thread, the worker is
// kept and joined: a play layer must be able to wait for it before freeing engine and position.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "search/PlayLayerHooks.h"

struct _st_role_info_;
class SearchEngineWsMD;

// What a role needs from the layer that owns it (the xiangqi play layer implements it).
class ChessRoleHost {
public:
    virtual ~ChessRoleHost() = default;
    virtual SearchEngineWsMD* getSearchEngineWs() = 0;
    virtual class ChessRole* getOppositeRole(const class ChessRole* role) = 0;
    virtual int getHintLimit() = 0;
    virtual void setHintLimit(int value) = 0;
    virtual int getHintedLimit() = 0;
    virtual void setHintedLimit(int value) = 0;
    virtual bool getNoLimit() = 0;
    virtual void openHintShare() = 0;  // the share-for-hints panel, kind 0
    virtual void updateHintUndoPorpNumber() = 0;
    virtual void hintLevelChange(int level) = 0;
    virtual int hintLevel() = 0;  // strength of a hint search
    virtual void resumLevelChange() = 0;
    virtual void stopClockAction() = 0;
    virtual void setUnSelectTexture() = 0;
    virtual void setBtnDown(bool value) = 0;
    // The stop request a running search polls (undo, menu, leaving).
    virtual bool isExitThread() { return false; }
};

class ChessRole : public SearchSideRole {
public:
    ChessRole(ChessRoleHost* layer, int kind);
    ~ChessRole() override;

    virtual int getRoleKind() const { return roleKind.load(); }
    virtual void setRoleKind(int kind) { roleKind.store(kind); }
    int getCurStep() override { return curStep.load(); }
    virtual void setCurStep(int step) { curStep.store(step); }
    virtual bool getMoveDone() const { return moveDone_.load(); }
    void setMoveDone(bool v) override { moveDone_.store(v); }
    virtual bool getMoving() const { return moving.load(); }
    void setMoving(bool v) override { moving.store(v); }
    virtual bool getHinted() const { return hinted.load(); }
    virtual void setHinted(bool v) { hinted.store(v); }
    virtual bool getFinishSearch() const { return finishSearch.load(); }
    void setFinishSearch(bool v) override { finishSearch.store(v); }
    virtual int getStartTime() const { return startTime.load(); }
    virtual void setStartTime(int ms) { startTime.store(ms); }
    virtual bool getClock() const { return clock.load(); }
    virtual void setClock(bool v) { clock.store(v); }

    bool isComputer() const { return roleKind.load() == 0; }
    bool isHuman() const { return roleKind.load() == 1; }

    void getRoleInfo(_st_role_info_& info) const;
    void setRoleInfo(const _st_role_info_& info);

    // Starts the computer's reply when this side is the computer; nothing for a human, nothing
    // while this side's worker still runs (returns at once either way).
    void movePiece();
    // Starts the stopped search of this side again (a hint the menu interrupted): not charged.
    void restartSearch();
    // A hint search for a human side (nothing when already hinted or a computer).
    void hintToMove();
    // Bookkeeping after this side's move.
    void moveDone();
    void addCurStep() { curStep.fetch_add(1); }
    void subCurStep();

    // True while a worker is computing for this side.
    bool isThinking() const { return thinking.load(); }

    // Searches running at once (over every side of every game) and the most seen since the
    // last reset: the play screen never lets it pass one.
    static int runningSearches() { return s_running.load(); }
    static int mostSearchesAtOnce() { return s_mostAtOnce.load(); }
    static void resetSearchCount() { s_mostAtOnce.store(s_running.load()); }
    // Tests hold a worker at the start of its search to interrupt the game with the search in
    // flight. The gate returns when it opens or when stopRequested() turns true; install it
    // before any worker starts.
    using SearchGate = std::function<void(const std::function<bool()>& stopRequested)>;
    static void setSearchGate(SearchGate gate) { s_gate = std::move(gate); }
    // Waits for a running worker to return (the caller has set the stop flags first).
    void waitForWorker();

protected:
    void ThinkingToMove();
    void startWorker();

    std::atomic<int> roleKind;
    ChessRoleHost* layer;
    std::atomic<int> curStep{0};
    std::atomic<bool> moveDone_{true};
    std::atomic<bool> moving{false};
    std::atomic<bool> hinted{false};
    std::atomic<bool> finishSearch{false};
    std::atomic<int> startTime{0};
    std::atomic<bool> clock{false};
    std::mutex searchMutex;

    std::thread worker;
    std::atomic<bool> thinking{false};

    static inline std::atomic<int> s_running{0};
    static inline std::atomic<int> s_mostAtOnce{0};
    static inline SearchGate s_gate;
};

class RedChessRole : public ChessRole {
public:
    RedChessRole(ChessRoleHost* layer, int kind) : ChessRole(layer, kind) {}
};

class BLKChessRole : public ChessRole {
public:
    BLKChessRole(ChessRoleHost* layer, int kind) : ChessRole(layer, kind) {}
};
