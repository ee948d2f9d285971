#include "search/MasterEval.h"

#include <cstring>

#include "rules/PositionStruct.h"
#include "rules/PositionTables.h"

namespace master {

EvalWeights g_evalWeights;

bool setEvalWeight(const char* name, int value) {
    for (const EvalWeightName& w : kEvalWeightNames) {
        if (std::strcmp(w.name, name) == 0) {
            g_evalWeights.*(w.field) = value;
            return true;
        }
    }
    return false;
}

namespace {

using namespace rules;

struct SideTerms {
    int score = 0;
    int attackers = 0;  // rooks, horses and cannons across the river
    int guards = 0;     // advisors and bishops at home
};

// Squares a rook or cannon reaches along one line: the empty run, then what stops it.
inline int runLength(const uint8_t* b, int sq, int d, int& stop) {
    int n = 0;
    sq += d;
    while (kInBoard[sq] && b[sq] == 0) {
        ++n;
        sq += d;
    }
    stop = kInBoard[sq] ? sq : 0;
    return n;
}

void addPiece(const uint8_t* b, int sq, int pc, int enemyKing, const uint8_t* pawnFiles, const EvalWeights& w,
              SideTerms& t) {
    const int sd = pieceSide(pc);
    const int opp = oppSideTag(sd);
    switch (pieceType(pc)) {
        case PIECE_ADVISOR:
        case PIECE_BISHOP: ++t.guards; break;
        case PIECE_ROOK: {
            int reach = 0;
            for (int d : kKingDelta) {
                int stop;
                reach += runLength(b, sq, d, stop);
                if (stop != 0 && (b[stop] & opp)) ++reach;
            }
            t.score += reach * w.rookMobility;
            if (pawnFiles[colOf(sq)] == 0) t.score += w.rookOpenFile;
            if (awayHalf(sq, sd)) ++t.attackers;
            break;
        }
        case PIECE_CANNON: {
            int reach = 0;
            for (int d : kKingDelta) {
                int stop;
                reach += runLength(b, sq, d, stop);
            }
            t.score += reach * w.cannonMobility;
            if (enemyKing != 0 && colOf(enemyKing) == colOf(sq)) {
                int d = enemyKing > sq ? 16 : -16;
                int s = sq + d;
                while (s != enemyKing && b[s] == 0) s += d;
                if (s == enemyKing) t.score += w.hollowCannon;
            }
            if (awayHalf(sq, sd)) ++t.attackers;
            break;
        }
        case PIECE_KNIGHT: {
            int reach = 0;
            for (int leg = 0; leg < 4; ++leg) {
                if (b[sq + kKingDelta[leg]] != 0) continue;
                for (int d : kKnightDelta[leg]) {
                    int dst = sq + d;
                    if (kInBoard[dst] && (b[dst] & sideTag(sd)) == 0) ++reach;
                }
            }
            t.score += reach * w.knightMobility;
            if (awayHalf(sq, sd)) ++t.attackers;
            break;
        }
        case PIECE_PAWN:
            if (awayHalf(sq, sd)) {
                int row = rowOf(sq);
                bool nearPalace = sd == 0 ? row <= kRankTop + 2 : row >= kRankBottom - 2;
                if (nearPalace) t.score += w.pawnNearPalace;
            }
            break;
        default: break;
    }
}

}  // namespace

int evaluate(const PositionStruct& pos) {
    const EvalWeights& w = g_evalWeights;
    if (!w.anyTerm()) return (pos.side == 0 ? pos.redValue - pos.blackValue : pos.blackValue - pos.redValue) + w.tempo;
    const uint8_t* b = pos.ucpcSquares;
    uint8_t pawnFiles[16] = {};
    int kings[2] = {0, 0};
    for (int sq = squareOf(kRankTop, kFileLeft); sq <= squareOf(kRankBottom, kFileRight); ++sq) {
        int pc = b[sq];
        if (pc == 0) continue;
        if (pieceType(pc) == PIECE_PAWN) pawnFiles[colOf(sq)] = 1;
        if (pieceType(pc) == PIECE_KING) kings[pieceSide(pc)] = sq;
    }
    SideTerms terms[2];
    for (int sq = squareOf(kRankTop, kFileLeft); sq <= squareOf(kRankBottom, kFileRight); ++sq) {
        int pc = b[sq];
        if (pc == 0) continue;
        int sd = pieceSide(pc);
        addPiece(b, sq, pc, kings[1 - sd], pawnFiles, w, terms[sd]);
    }
    int red = pos.redValue + terms[0].score + terms[0].attackers * w.palaceAttacker;
    int black = pos.blackValue + terms[1].score + terms[1].attackers * w.palaceAttacker;
    // A palace missing its guards matters as much as the attackers that can reach it.
    red -= (4 - terms[0].guards) * w.missingGuard * terms[1].attackers;
    black -= (4 - terms[1].guards) * w.missingGuard * terms[0].attackers;
    int score = red - black;
    return (pos.side == 0 ? score : -score) + w.tempo;
}

}  // namespace master
