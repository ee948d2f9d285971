#pragma once
// The position the game and the search work on: PositionStruct plus the move list since the
// last irreversible point (undo and repetition), null moves and the incrementally kept Zobrist
// key triple (transposition table and opening book).
#include <cstdint>

#include "rules/PositionStruct.h"

struct RC4Struct {
    uint8_t s[256];
    int x, y;

    void InitZero();
    uint8_t NextByte();
    uint32_t NextLong();
};

struct ZobristStruct {
    uint32_t key, lock0, lock1;

    void InitZero() { key = lock0 = lock1 = 0; }
    void InitRC4(RC4Struct& rc4) {
        key = rc4.NextLong();
        lock0 = rc4.NextLong();
        lock1 = rc4.NextLong();
    }
    void Xor(const ZobristStruct& other) {
        key ^= other.key;
        lock0 ^= other.lock0;
        lock1 ^= other.lock1;
    }
    bool operator==(const ZobristStruct&) const = default;
};

// Piece index into pieceKeys: red 8..14 -> 0..6, black 16..22 -> 7..13.
constexpr int zobristPieceIndex(int pc) { return pc - 8 - (pc >> 4); }

struct ZobristTable {
    ZobristStruct sideKey;
    ZobristStruct pieceKeys[14][256];
};

extern ZobristTable g_Zobrist;

// Fills g_Zobrist from an all-zero-key RC4 stream; always the same values (the book relies on them).
void InitZobrist();

struct MoveRecord {
    uint16_t mv;  // 0: null move or the irreversible marker
    uint8_t pcCaptured;
    uint8_t checking;    // the side to move after this move is in check
    uint32_t keyBefore;  // zobrist.key before the move
};
static_assert(sizeof(MoveRecord) == 8);

class PositionStructMD : public PositionStruct {
public:
    PositionStructMD();
    ~PositionStructMD() override;

    // Copies the whole state of another PositionStructMD (anything else is refused with a log).
    void savePrePosStruct(PositionStruct* from) override;
    void Startup(ChessDrawLayer* layer) override;
    // The first 256 bytes of the file (resource search paths apply) as a board, red to move.
    // A missing or short file leaves the missing part empty and logs an error.
    void Startup(ChessDrawLayer* layer, const char* path) override;
    // Final, so the make/unmake paths below call them directly; the position classes add no
    // further state to keep in step.
    void ChangeSide() final;
    void AddPiece(int sq, int pc) final;
    void DelPiece(int sq, int pc) final;
    int GenerateMoves(int* mvs, long capturesOnly) const override;
    // A 256-byte board (index = square, value = piece code), red to move. Bytes that cannot be
    // a piece on that square (off-board squares, unknown codes, more pieces of a kind than a
    // side owns) are dropped with a log line, so nothing later can walk off the board.
    virtual void Startup(ChessDrawLayer* layer, unsigned char* board);
    // Takes back the newest record; with no record left (moveNum 1) it logs and changes nothing.
    virtual void UndoMakeMove();

    void ClearBoard();
    void SetIrrev();
    // False (and nothing changed) when the move leaves the mover's king attacked, or when its
    // source holds no piece. When the list
    // is full (255 plies without a SetIrrev) the oldest 64 records are dropped first: they no
    // longer count for repetition and can no longer be undone; the newer ones stay intact.
    bool MakeMove(int mv);
    using PositionStruct::MakeMove;
    void NullMove();
    void UndoNullMove();
    bool InCheck() const { return moveList[moveNum - 1].checking != 0; }
    bool Captured() const { return moveList[moveNum - 1].pcCaptured != 0; }
    bool NullOkay() const { return (side == 0 ? redValue : blackValue) > 400; }
    int RepStatus(int recur) const;
    int RepValue(int status) const;
    void Mirror(PositionStructMD& out) const;

    int moveNum;
    MoveRecord moveList[256];
    ZobristStruct zobrist;

protected:
    void loadBoard(const unsigned char* board);
    void makeRoom();
    void addPieceKeyed(int sq, int pc);
    void delPieceKeyed(int sq, int pc);
    void changeSideKeyed();
    bool fastMove(int pc, int captured) const;
    void applyMoveDelta(int from, int to, int pc, int captured, int capSign);
    int movePieceDirect(int mv);
    void undoMovePieceDirect(int mv, int captured);

    // Check status of the position after each move-list entry (bit 0: the side to move is
    // attacked, bit 1: the other side is). Entries from checkFloor up are exact: every entry
    // MakeMove/NullMove/SetIrrev writes is, and an outside AddPiece/DelPiece/ChangeSide raises
    // the floor above the entries it made stale. From an exact entry MakeMove examines only the
    // lines and knight legs through the squares a move touched instead of the full attack test.
    uint8_t checkState[256];
    int checkFloor;
};

// The two strongest levels' position; no behaviour of its own.
class PositionStructSP : public PositionStructMD {};
