#include "rules/PositionStructMD.h"

#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "rules/PositionInline.h"
#include "rules/PositionTables.h"
#include "rules/ScoreScale.h"

using namespace rules;

ZobristTable g_Zobrist;

void RC4Struct::InitZero() {
    x = y = 0;
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i]) & 255;
        uint8_t t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
}

uint8_t RC4Struct::NextByte() {
    x = (x + 1) & 255;
    y = (y + s[x]) & 255;
    uint8_t t = s[x];
    s[x] = s[y];
    s[y] = t;
    return s[(s[x] + s[y]) & 255];
}

uint32_t RC4Struct::NextLong() {
    uint32_t b0 = NextByte(), b1 = NextByte(), b2 = NextByte(), b3 = NextByte();
    return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}

void InitZobrist() {
    RC4Struct rc4;
    rc4.InitZero();
    g_Zobrist.sideKey.InitRC4(rc4);
    for (auto& piece : g_Zobrist.pieceKeys) {
        for (auto& key : piece) key.InitRC4(rc4);
    }
}

namespace {
// Filling the table once is enough (the values never change); refilling it on every
// construction would race with a search reading it on another thread.
std::once_flag g_zobristOnce;
}  // namespace

PositionStructMD::PositionStructMD() {
    std::call_once(g_zobristOnce, InitZobrist);
    moveNum = 1;
    std::memset(moveList, 0, sizeof(moveList));
    zobrist.InitZero();
    std::memset(checkState, 0, sizeof(checkState));
    checkFloor = 256;
}

PositionStructMD::~PositionStructMD() = default;

void PositionStructMD::ClearBoard() {
    clearState();
    zobrist.InitZero();
    checkFloor = moveNum;
}

void PositionStructMD::SetIrrev() {
    MoveRecord& r = moveList[0];
    r.mv = 0;
    r.pcCaptured = 0;
    r.checking = Checked() ? 1 : 0;
    r.keyBefore = zobrist.key;
    moveNum = 1;
    checkState[0] = static_cast<uint8_t>(r.checking | (checkedBy(1 - side) ? 2 : 0));
    checkFloor = 0;
}

QE_RULES_INLINE void PositionStructMD::addPieceKeyed(int sq, int pc) {
    placePiece(sq, pc);
    zobrist.Xor(g_Zobrist.pieceKeys[zobristPieceIndex(pc)][sq]);
}

QE_RULES_INLINE void PositionStructMD::delPieceKeyed(int sq, int pc) {
    removePiece(sq, pc);
    zobrist.Xor(g_Zobrist.pieceKeys[zobristPieceIndex(pc)][sq]);
}

QE_RULES_INLINE void PositionStructMD::changeSideKeyed() {
    side = 1 - side;
    zobrist.Xor(g_Zobrist.sideKey);
}

void PositionStructMD::AddPiece(int sq, int pc) {
    if (!pieceFits(sq, pc)) return;
    addPieceKeyed(sq, pc);
    checkFloor = moveNum;
}

void PositionStructMD::DelPiece(int sq, int pc) {
    if (!pieceFits(sq, pc)) return;
    delPieceKeyed(sq, pc);
    checkFloor = moveNum;
}

void PositionStructMD::ChangeSide() {
    changeSideKeyed();
    checkFloor = moveNum;
}

int PositionStructMD::GenerateMoves(int* mvs, long capturesOnly) const {
    return capturesOnly ? generateCaptures(mvs) : generateAll(mvs);
}

// The move list is full: keep the newest records behind a fresh marker. Repetition scans stop
// at the marker, and the search (at most 64 plies deep) never undoes past what is kept.
void PositionStructMD::makeRoom() {
    constexpr int kDrop = 64;
    QE_LOGW("PositionStructMD: move list full, dropping the oldest %d records", kDrop);
    std::memmove(&moveList[1], &moveList[1 + kDrop], sizeof(MoveRecord) * (moveNum - 1 - kDrop));
    std::memmove(&checkState[0], &checkState[kDrop], moveNum - kDrop);
    moveNum -= kDrop;
    checkFloor = checkFloor > kDrop ? checkFloor - kDrop : 0;
    MoveRecord& marker = moveList[0];
    marker.mv = 0;
    marker.pcCaptured = 0;
    marker.checking = checkState[0] & 1;
    marker.keyBefore = moveList[1].keyBefore;
}

// MovePiece / UndoMovePiece for the make/unmake paths: the same board, sums, king cache and
// keys as the three AddPiece/DelPiece calls, computed as one delta in locals (board stores go
// through uint8_t and would otherwise force every field to be reloaded after each of them).
QE_RULES_INLINE bool PositionStructMD::fastMove(int pc, int captured) const {
    if (captured != 0 && (captured & 7) == PIECE_KING) return false;
    return (pc & 7) != PIECE_KING || kingCount[pc >> 4] == 1;
}

QE_RULES_INLINE void PositionStructMD::applyMoveDelta(int from, int to, int pc, int captured, int capSign) {
    using rules::detail::kCodeValue;
    const ZobristStruct* keys = g_Zobrist.pieceKeys[zobristPieceIndex(pc)];
    uint32_t key = keys[from].key ^ keys[to].key;
    uint32_t lock0 = keys[from].lock0 ^ keys[to].lock0;
    uint32_t lock1 = keys[from].lock1 ^ keys[to].lock1;
    int own = kCodeValue[pc][to] - kCodeValue[pc][from], opp = 0;
    if (captured != 0) {
        const ZobristStruct& c = g_Zobrist.pieceKeys[zobristPieceIndex(captured)][capSign > 0 ? from : to];
        key ^= c.key;
        lock0 ^= c.lock0;
        lock1 ^= c.lock1;
        opp = capSign * kCodeValue[captured][capSign > 0 ? from : to];
    }
    zobrist.key ^= key;
    zobrist.lock0 ^= lock0;
    zobrist.lock1 ^= lock1;
    if (pc < 16) {
        redValue += own;
        blackValue += opp;
    } else {
        blackValue += own;
        redValue += opp;
    }
    if ((pc & 7) == PIECE_KING) kingSq[pc >> 4] = to;
}

QE_RULES_INLINE int PositionStructMD::movePieceDirect(int mv) {
    const int src = moveSrc(mv), dst = moveDst(mv);
    const int pc = ucpcSquares[src], captured = ucpcSquares[dst];
    if (fastMove(pc, captured)) [[likely]] {
        ucpcSquares[src] = 0;
        ucpcSquares[dst] = static_cast<uint8_t>(pc);
        applyMoveDelta(src, dst, pc, captured, -1);
        return captured;
    }
    if (captured != 0) delPieceKeyed(dst, captured);
    delPieceKeyed(src, pc);
    addPieceKeyed(dst, pc);
    return captured;
}

QE_RULES_INLINE void PositionStructMD::undoMovePieceDirect(int mv, int captured) {
    const int src = moveSrc(mv), dst = moveDst(mv);
    const int pc = ucpcSquares[dst];
    if (fastMove(pc, captured)) [[likely]] {
        ucpcSquares[dst] = static_cast<uint8_t>(captured);
        ucpcSquares[src] = static_cast<uint8_t>(pc);
        // The captured piece comes back on dst, which is `from` here.
        applyMoveDelta(dst, src, pc, captured, +1);
        return;
    }
    delPieceKeyed(dst, pc);
    addPieceKeyed(src, pc);
    if (captured != 0) addPieceKeyed(dst, captured);
}

namespace {

// The step from king towards sq along a row or column, 0 when sq is on neither.
inline int lineStep(int king, int sq) {
    if (((king ^ sq) & 0xF0) == 0) return sq < king ? -1 : 1;
    if (((king ^ sq) & 0x0F) == 0) return sq < king ? -16 : 16;
    return 0;
}

// Whether the king on `king` is attacked along the line in direction d by the side tagged
// `attacker`: a rook or the king nearest to it, or a cannon beyond the nearest piece.
inline bool lineAttacked(const uint8_t* b, int king, int d, int attacker) {
    int sq = king + d;
    while (b[sq] == 0 && kInBoard[sq]) sq += d;
    if (!kInBoard[sq]) return false;
    int pc = b[sq];
    if (pc == attacker + PIECE_ROOK || pc == attacker + PIECE_KING) return true;
    sq += d;
    while (b[sq] == 0 && kInBoard[sq]) sq += d;
    return kInBoard[sq] && b[sq] == attacker + PIECE_CANNON;
}

// Whether emptying sq opened a knight's leg towards the king to an attacking knight.
inline bool legOpened(const uint8_t* b, int king, int sq, int attacker) {
    int i;
    switch (sq - king) {
        case -17: i = 0; break;
        case -15: i = 1; break;
        case 15: i = 2; break;
        case 17: i = 3; break;
        default: return false;
    }
    return b[king + kKnightCheckDelta[i][0]] == attacker + PIECE_KNIGHT ||
           b[king + kKnightCheckDelta[i][1]] == attacker + PIECE_KNIGHT;
}

// A move from src to dst by a piece that is not the king, where king was not attacked before:
// only the lines through src and dst and a knight leg at src can have changed for it.
inline bool attackedAfterMove(const uint8_t* b, int king, int src, int dst, int attacker) {
    if (king == 0) return false;
    int ds = lineStep(king, src), dd = lineStep(king, dst);
    if (ds != 0 && lineAttacked(b, king, ds, attacker)) return true;
    if (dd != 0 && dd != ds && lineAttacked(b, king, dd, attacker)) return true;
    return legOpened(b, king, src, attacker);
}

}  // namespace

bool PositionStructMD::MakeMove(int mv) {
    const int src = moveSrc(mv), dst = moveDst(mv);
    if (!validPieceCode(ucpcSquares[src]) || !kInBoard[dst]) return false;  // no piece to move
    if (moveNum >= 256) makeRoom();
    const int type = ucpcSquares[src] & 7;
    const uint32_t keyBefore = zobrist.key;
    const bool known = moveNum - 1 >= checkFloor;
    const int before = checkState[moveNum - 1];
    int captured = movePieceDirect(mv);
    const int mover = side, moverTag = sideTag(side), oppTag = oppSideTag(side);

    // With the check status before the move known, only what the move changed is examined;
    // the result is the one the full test gives.
    bool exposed;
    if (known && (before & 1) == 0 && type != PIECE_KING) {
        exposed = attackedAfterMove(ucpcSquares, kingSq[mover], src, dst, oppTag);
    } else {
        exposed = checkedBy(mover);
    }
    if (exposed) {
        undoMovePieceDirect(mv, captured);
        return false;
    }
    changeSideKeyed();

    // The opponent's king: the same, plus a knight or pawn attacking it from dst (a rook,
    // cannon or king on dst is found by the line walk through dst).
    bool checking;
    const int opp = kingSq[side];
    if (known && (before & 2) == 0) {
        checking = attackedAfterMove(ucpcSquares, opp, src, dst, moverTag);
        if (!checking && opp != 0) {
            if (type == PIECE_KNIGHT) {
                int pin = kKnightPin[opp - dst + 256];
                checking = pin != 0 && ucpcSquares[dst + pin] == 0;
            } else if (type == PIECE_PAWN) {
                checking = opp == pawnForward(dst, mover) || opp == dst - 1 || opp == dst + 1;
            }
        }
    } else {
        checking = checkedBy(side);
    }
    MoveRecord& r = moveList[moveNum];
    r.mv = static_cast<uint16_t>(mv);
    r.pcCaptured = static_cast<uint8_t>(captured);
    r.checking = checking ? 1 : 0;
    r.keyBefore = keyBefore;
    checkState[moveNum] = r.checking;  // the mover is not attacked: the move was legal
    ++moveNum;
    ++distance;
    return true;
}

void PositionStructMD::UndoMakeMove() {
    if (moveNum <= 1) {
        QE_LOGE("PositionStructMD: UndoMakeMove with no move to take back");
        return;
    }
    --distance;
    --moveNum;
    changeSideKeyed();
    undoMovePieceDirect(moveList[moveNum].mv, moveList[moveNum].pcCaptured);
}

void PositionStructMD::NullMove() {
    if (moveNum >= 256) makeRoom();
    uint32_t keyBefore = zobrist.key;
    changeSideKeyed();
    MoveRecord& r = moveList[moveNum];
    r.mv = 0;
    r.pcCaptured = 0;
    r.checking = 0;
    r.keyBefore = keyBefore;
    // Passing swaps which side is to move; both kings stay as they were.
    if (moveNum - 1 >= checkFloor) {
        int before = checkState[moveNum - 1];
        checkState[moveNum] = static_cast<uint8_t>(((before & 1) << 1) | ((before >> 1) & 1));
    } else {
        checkState[moveNum] = static_cast<uint8_t>((checkedBy(side) ? 1 : 0) | (checkedBy(1 - side) ? 2 : 0));
    }
    ++moveNum;
    ++distance;
}

void PositionStructMD::UndoNullMove() {
    if (moveNum <= 1) {
        QE_LOGE("PositionStructMD: UndoNullMove with no move to take back");
        return;
    }
    --distance;
    --moveNum;
    changeSideKeyed();
}

int PositionStructMD::RepStatus(int recur) const {
    bool selfSide = false, perpCheck = true, oppPerpCheck = true;
    for (int i = moveNum - 1; i >= 0; --i) {
        const MoveRecord& r = moveList[i];
        if (r.mv == 0 || r.pcCaptured != 0) break;
        if (selfSide) {
            perpCheck = perpCheck && r.checking;
            if (r.keyBefore == zobrist.key && --recur == 0) {
                return 1 + (perpCheck ? 2 : 0) + (oppPerpCheck ? 4 : 0);
            }
        } else {
            oppPerpCheck = oppPerpCheck && r.checking;
        }
        selfSide = !selfSide;
    }
    return 0;
}

int PositionStructMD::RepValue(int status) const {
    int v = ((status & 2) ? distance - MATE_SCORE : 0) + ((status & 4) ? MATE_SCORE - distance : 0);
    return v != 0 ? v : DRAW_SCORE;
}

void PositionStructMD::Mirror(PositionStructMD& out) const {
    out.ClearBoard();
    for (int sq = 0; sq < 256; ++sq) {
        int pc = ucpcSquares[sq];
        if (pc != 0) out.AddPiece(mirrorSquare(sq), pc);
    }
    if (side == 1) out.ChangeSide();
    out.SetIrrev();
}

void PositionStructMD::savePrePosStruct(PositionStruct* from) {
    auto* src = dynamic_cast<PositionStructMD*>(from);
    if (src == nullptr) {
        QE_LOGE("savePrePosStruct: source is not a PositionStructMD");
        return;
    }
    if (src == this) return;
    std::memcpy(moveList, src->moveList, sizeof(moveList));
    std::memcpy(ucpcSquares, src->ucpcSquares, sizeof(ucpcSquares));
    zobrist = src->zobrist;
    side = src->side;
    redValue = src->redValue;
    blackValue = src->blackValue;
    distance = src->distance;
    moveNum = src->moveNum;
    kingSq[0] = src->kingSq[0];
    kingSq[1] = src->kingSq[1];
    kingCount[0] = src->kingCount[0];
    kingCount[1] = src->kingCount[1];
    std::memcpy(checkState, src->checkState, sizeof(checkState));
    checkFloor = src->checkFloor;
}

void PositionStructMD::Startup(ChessDrawLayer* layer) {
    ClearBoard();
    for (int sq = 0; sq < 256; ++sq) {
        if (kStartupBoard[sq] != 0) AddPiece(sq, kStartupBoard[sq]);
    }
    SetIrrev();
    if (layer != nullptr) layer->DrawChesses();
}

void PositionStructMD::loadBoard(const unsigned char* board) {
    ClearBoard();
    int count[2][7] = {};
    int dropped = 0;
    for (int sq = 0; sq < 256; ++sq) {
        int pc = board[sq];
        if (pc == 0) continue;
        if (!kInBoard[sq] || !validPieceCode(pc) || count[pc >> 4][pc & 7] >= kMaxPieceCount[pc & 7]) {
            ++dropped;
            continue;
        }
        ++count[pc >> 4][pc & 7];
        AddPiece(sq, pc);
    }
    if (dropped != 0) QE_LOGE("PositionStructMD: board holds %d bytes that are no piece, ignored", dropped);
    SetIrrev();
}

void PositionStructMD::Startup(ChessDrawLayer* layer, unsigned char* board) {
    if (board == nullptr) {
        QE_LOGE("PositionStructMD: no board given, empty board");
        ClearBoard();
        SetIrrev();
    } else {
        loadBoard(board);
    }
    if (layer != nullptr) layer->DrawChesses();
}

void PositionStructMD::Startup(ChessDrawLayer* layer, const char* path) {
    unsigned char board[256] = {};
    auto data = path ? qe::FileUtils::getInstance().getDataFromFile(path) : std::nullopt;
    if (!data) {
        QE_LOGE("PositionStructMD: cannot read board file %s, empty board", path ? path : "(null)");
    } else {
        size_t n = data->size() < sizeof(board) ? data->size() : sizeof(board);
        if (n < sizeof(board)) QE_LOGE("PositionStructMD: board file %s holds only %zu bytes", path, n);
        std::memcpy(board, data->data(), n);
    }
    loadBoard(board);
    if (layer != nullptr) layer->DrawChesses();
}
