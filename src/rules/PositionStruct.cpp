#include "rules/PositionStruct.h"

#include <cstring>

#include "engine/core/Log.h"
#include "rules/PositionInline.h"
#include "rules/PositionTables.h"

using namespace rules;

PositionStruct::PositionStruct() { clearState(); }

PositionStruct::~PositionStruct() = default;

void PositionStruct::clearState() {
    side = 0;
    std::memset(ucpcSquares, 0, sizeof(ucpcSquares));
    redValue = blackValue = distance = 0;
    kingSq[0] = kingSq[1] = 0;
    kingCount[0] = kingCount[1] = 0;
}

void PositionStruct::savePrePosStruct(PositionStruct*) {}

void PositionStruct::Startup(ChessDrawLayer* layer) {
    clearState();
    for (int sq = 0; sq < 256; ++sq) {
        if (kStartupBoard[sq] != 0) AddPiece(sq, kStartupBoard[sq]);
    }
    if (layer != nullptr) layer->DrawChesses();
}

void PositionStruct::Startup(ChessDrawLayer*, const char*) {}

void PositionStruct::ChangeSide() { side = 1 - side; }

// Callers from outside pass what the board can hold; anything else would index past the tables.
bool PositionStruct::pieceFits(int sq, int pc) {
    if (sq >= 0 && sq < 256 && kInBoard[sq] && validPieceCode(pc)) return true;
    QE_LOGE("PositionStruct: piece %d on square %d refused", pc, sq);
    return false;
}

void PositionStruct::AddPiece(int sq, int pc) {
    if (pieceFits(sq, pc)) placePiece(sq, pc);
}

void PositionStruct::DelPiece(int sq, int pc) {
    if (pieceFits(sq, pc)) removePiece(sq, pc);
}

int PositionStruct::MovePiece(int mv) {
    int src = moveSrc(mv), dst = moveDst(mv);
    int captured = ucpcSquares[dst];
    if (captured != 0) DelPiece(dst, captured);
    int pc = ucpcSquares[src];
    DelPiece(src, pc);
    AddPiece(dst, pc);
    return captured;
}

void PositionStruct::UndoMovePiece(int mv, int captured) {
    int src = moveSrc(mv), dst = moveDst(mv);
    int pc = ucpcSquares[dst];
    DelPiece(dst, pc);
    AddPiece(src, pc);
    if (captured != 0) AddPiece(dst, captured);
}

int PositionStruct::GenerateMoves(int* mvs, long) const { return generateAll(mvs); }

// Squares outside the playable area are always empty, so the scan covers rows 3..12 only; the
// order is still ascending square order. One body serves both lists so they can never disagree;
// the capture list is the full list without its quiet moves, in the same order.
template <bool kCapturesOnly>
int PositionStruct::generate(int* mvs) const {
    const uint8_t* b = ucpcSquares;
    const int self = sideTag(side), opp = oppSideTag(side);
    // A destination the list takes: any square without an own piece, or only enemy squares.
    auto takes = [&](int dst) { return kCapturesOnly ? (b[dst] & opp) != 0 : (b[dst] & self) == 0; };
    int n = 0;
    for (int src = squareOf(kRankTop, kFileLeft); src <= squareOf(kRankBottom, kFileRight); ++src) {
        int pc = b[src];
        if ((pc & self) == 0) continue;
        switch (pc & 7) {
            case PIECE_KING:
                for (int d : kKingDelta) {
                    int dst = src + d;
                    if (kInFort[dst] && takes(dst)) mvs[n++] = moveOf(src, dst);
                }
                break;
            case PIECE_ADVISOR:
                for (int d : kAdvisorDelta) {
                    int dst = src + d;
                    if (kInFort[dst] && takes(dst)) mvs[n++] = moveOf(src, dst);
                }
                break;
            case PIECE_BISHOP:
                for (int d : kAdvisorDelta) {
                    int eye = src + d;
                    if (!kInBoard[eye] || !ownHalf(eye, side) || b[eye] != 0) continue;
                    int dst = eye + d;
                    // A bishop on an irregular point could otherwise step off the board.
                    if (kInBoard[dst] && takes(dst)) mvs[n++] = moveOf(src, dst);
                }
                break;
            case PIECE_KNIGHT:
                for (int leg = 0; leg < 4; ++leg) {
                    if (b[src + kKingDelta[leg]] != 0) continue;
                    for (int d : kKnightDelta[leg]) {
                        int dst = src + d;
                        if (kInBoard[dst] && takes(dst)) mvs[n++] = moveOf(src, dst);
                    }
                }
                break;
            case PIECE_ROOK:
                for (int d : kKingDelta) {
                    int dst = src + d;
                    while (kInBoard[dst] && b[dst] == 0) {
                        if constexpr (!kCapturesOnly) mvs[n++] = moveOf(src, dst);
                        dst += d;
                    }
                    if (kInBoard[dst] && (b[dst] & opp)) mvs[n++] = moveOf(src, dst);
                }
                break;
            case PIECE_CANNON:
                for (int d : kKingDelta) {
                    int dst = src + d;
                    while (kInBoard[dst] && b[dst] == 0) {
                        if constexpr (!kCapturesOnly) mvs[n++] = moveOf(src, dst);
                        dst += d;
                    }
                    if (!kInBoard[dst]) continue;
                    dst += d;  // over the screen
                    while (kInBoard[dst] && b[dst] == 0) dst += d;
                    if (kInBoard[dst] && (b[dst] & opp)) mvs[n++] = moveOf(src, dst);
                }
                break;
            case PIECE_PAWN: {
                int dst = pawnForward(src, side);
                if (kInBoard[dst] && takes(dst)) mvs[n++] = moveOf(src, dst);
                if (awayHalf(src, side)) {
                    for (int d : {-1, 1}) {
                        dst = src + d;
                        if (kInBoard[dst] && takes(dst)) mvs[n++] = moveOf(src, dst);
                    }
                }
                break;
            }
            default: break;
        }
    }
    return n;
}

int PositionStruct::generateAll(int* mvs) const { return generate<false>(mvs); }
int PositionStruct::generateCaptures(int* mvs) const { return generate<true>(mvs); }

bool PositionStruct::LegalMove(int mv) const {
    int src = moveSrc(mv), dst = moveDst(mv);
    const uint8_t* b = ucpcSquares;
    int pc = b[src];
    const int self = sideTag(side);
    if ((pc & self) == 0 || (b[dst] & self) != 0) return false;
    // Off-board destinations are never legal, whatever the piece; this also keeps moves read from
    // outside (book, saves, clicks) from reaching the board margin.
    if (!kInBoard[dst]) return false;
    switch (pc & 7) {
        case PIECE_KING: return kInFort[dst] && kLegalSpan[dst - src + 256] == 1;
        case PIECE_ADVISOR: return kInFort[dst] && kLegalSpan[dst - src + 256] == 2;
        case PIECE_BISHOP:
            return ((src ^ dst) & 0x80) == 0 && kLegalSpan[dst - src + 256] == 3 && b[(src + dst) >> 1] == 0;
        case PIECE_KNIGHT: {
            int pin = kKnightPin[dst - src + 256];
            return pin != 0 && b[src + pin] == 0;
        }
        case PIECE_PAWN:
            if (awayHalf(dst, side) && (dst == src - 1 || dst == src + 1)) return true;
            return dst == pawnForward(src, side);
        case PIECE_ROOK:
        case PIECE_CANNON: {
            int delta;
            if ((src & 0xF0) == (dst & 0xF0)) {
                delta = dst < src ? -1 : 1;
            } else if ((src & 0x0F) == (dst & 0x0F)) {
                delta = dst < src ? -16 : 16;
            } else {
                return false;
            }
            int sq = src + delta;
            while (sq != dst && b[sq] == 0) sq += delta;
            if (sq == dst) return b[dst] == 0 || (pc & 7) == PIECE_ROOK;
            if (b[dst] == 0 || (pc & 7) != PIECE_CANNON) return false;
            sq += delta;
            while (sq != dst && b[sq] == 0) sq += delta;
            return sq == dst;
        }
        default: return false;
    }
}

bool PositionStruct::Checked() const { return checkedBy(side); }

bool PositionStruct::MakeMove(int mv, int& captured) {
    captured = MovePiece(mv);
    if (Checked()) {
        UndoMovePiece(mv, captured);
        return false;
    }
    ChangeSide();
    ++distance;
    return true;
}

bool PositionStruct::IsMate() {
    int mvs[kMoveBufferSize];
    int n = GenerateMoves(mvs, 0);
    for (int i = 0; i < n; ++i) {
        int captured = MovePiece(mvs[i]);
        bool checked = Checked();
        UndoMovePiece(mvs[i], captured);
        if (!checked) return false;
    }
    return true;
}

int PositionStruct::Evaluate() const { return (side == 0 ? redValue - blackValue : blackValue - redValue) + 3; }
