#pragma once
// The xiangqi position: a 16x16 mailbox board (playable rows 3..12, columns 3..11), the side to
// move and the two running piece-square sums the evaluation reads. Generates pseudo-legal moves,
// tests one move, detects check (facing kings included) and mate. Squares are row * 16 + col;
// a move is src + dst * 256, 0 = no move. Pieces are 8 + type (red) / 16 + type (black), types
// 0 king .. 6 pawn.
#include <cstdint>

// The play layer that shows a position; Startup asks it to redraw every piece.
class ChessDrawLayer {
public:
    virtual void DrawChesses() = 0;

protected:
    ~ChessDrawLayer() = default;
};

class PositionStruct {
public:
    PositionStruct();
    virtual ~PositionStruct();

    virtual void savePrePosStruct(PositionStruct* from);
    // Initial layout, red to move; then layer->DrawChesses() (layer may be null).
    virtual void Startup(ChessDrawLayer* layer);
    virtual void Startup(ChessDrawLayer* layer, const char* path);
    virtual void ChangeSide();
    // pc must be a piece code and sq a board square; anything else is refused with a log line.
    virtual void AddPiece(int sq, int pc);
    virtual void DelPiece(int sq, int pc);
    // Pseudo-legal moves of the side to move into mvs (room for kMoveBufferSize); returns the count.
    // The base class always generates every move.
    virtual int GenerateMoves(int* mvs, long capturesOnly) const;

    int MovePiece(int mv);
    void UndoMovePiece(int mv, int captured);
    bool LegalMove(int mv) const;
    bool Checked() const;
    bool MakeMove(int mv, int& captured);
    bool IsMate();
    int Evaluate() const;

    int side;
    uint8_t ucpcSquares[256];
    int redValue;
    int blackValue;
    int distance;

protected:
    // Kings kept up to date by AddPiece/DelPiece so Checked need not scan the board. kingSq is the
    // lowest square holding that side's king (what a board scan would find), 0 when there is none;
    // kingCount covers boards given more than one king of a side through AddPiece.
    int kingSq[2];
    int kingCount[2];

    void clearState();
    static bool pieceFits(int sq, int pc);
    void placePiece(int sq, int pc);
    void removePiece(int sq, int pc);
    int generateAll(int* mvs) const;
    int generateCaptures(int* mvs) const;
    template <bool kCapturesOnly>
    int generate(int* mvs) const;
    bool checkedBy(int sd) const;
};

namespace rules {
// Room a GenerateMoves buffer needs. Boards are only loaded with at most the standard number of
// pieces of each kind, which cannot produce more than 119 pseudo-legal moves.
constexpr int kMoveBufferSize = 128;
}  // namespace rules
