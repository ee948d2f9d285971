#pragma once
// What the search needs from the screen that plays a xiangqi game. The chess play layer
// implements these; headless users (the UCI engine, the match runner, tests) use
// HeadlessPlayLayer. Keeping the screen behind this seam lets the search build and run without
// any scene code.
//
// Threads: ResponseMove runs on a worker thread and calls isExitThread(), setCmputerMove() and
// the role setters from there while the interface thread reads them, so implementations keep
// those values in std::atomic fields. The remaining calls come from ClickSquare on the
// interface thread.

namespace qe {
class Node;
}

// One side of the game as the search sees it: the step count decides the depth of the two weakest
// levels, the flags tell the play layer how far the side's move has come.
class SearchSideRole {
public:
    virtual ~SearchSideRole() = default;
    virtual int getCurStep() = 0;
    virtual void setMoveDone(bool value) = 0;
    virtual void setMoving(bool value) = 0;
    virtual void setFinishSearch(bool value) = 0;
};

class SearchPlayLayer {
public:
    virtual ~SearchPlayLayer() = default;

    // True while the play layer wants a running search to give up (undo, menu, leaving).
    virtual bool isExitThread() = 0;
    // The computer's answer is ready in the engine's lastMove (true) or there is none (false).
    virtual void setCmputerMove(bool ready) = 0;
    // The role of the side to move; may be null when nobody plays that side.
    virtual SearchSideRole* getCurChessRole() = 0;

    // Selection and move display, called from ClickSquare.
    virtual void setSelectTexture(int sq) = 0;
    virtual void setUnSelectTexture() = 0;
    virtual void setTouched(bool touched) = 0;
    virtual void movePieceSprite(int mv, int byHuman) = 0;
    virtual void createCheckHintOrDrawChess(bool check) = 0;
    // A tap the rules refuse for the selected piece on sq, which stays selected: selfCheck when
    // the move would leave the mover's own king in check, otherwise the point is out of reach.
    virtual void refuseMove(int /*sq*/, bool /*selfCheck*/) {}
    virtual void playEffect(const char* path) = 0;
};
