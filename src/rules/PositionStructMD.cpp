#include "rules/PositionStructMD.h"

#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "rules/PositionInline.h"
#include "rules/PositionTables.h"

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
    checkKnown = false;
}

PositionStructMD::~PositionStructMD() = default;

void PositionStructMD::ClearBoard() {
    clearState();
    zobrist.InitZero();
}

void PositionStructMD::SetIrrev() {
    MoveRecord& r = moveList[0];
    r.mv = 0;
    r.pcCaptured = 0;
    r.checking = Checked() ? 1 : 0;
    r.keyBefore = zobrist.key;
    moveNum = 1;
    checkState[0] = static_cast<uint8_t>(r.checking | (checkedBy(1 - side) ? 2 : 0));
    checkKnown = true;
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
    addPieceKeyed(sq, pc);
    checkKnown = false;
}

void PositionStructMD::DelPiece(int sq, int pc) {
    delPieceKeyed(sq, pc);
    checkKnown = false;
}

void PositionStructMD::ChangeSide() {
    changeSideKeyed();
    checkKnown = false;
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
    MoveRecord& marker = moveList[0];
    marker.mv = 0;
    marker.pcCaptured = 0;
    marker.checking = 0;
    marker.keyBefore = moveList[1].keyBefore;
}

// MovePiece / UndoMovePiece with the key-keeping piece updates bound statically.
QE_RULES_INLINE int PositionStructMD::movePieceDirect(int mv) {
    int src = moveSrc(mv), dst = moveDst(mv);
    int captured = ucpcSquares[dst];
    if (captured != 0) delPieceKeyed(dst, captured);
    int pc = ucpcSquares[src];
    delPieceKeyed(src, pc);
    addPieceKeyed(dst, pc);
    return captured;
}

QE_RULES_INLINE void PositionStructMD::undoMovePieceDirect(int mv, int captured) {
    int src = moveSrc(mv), dst = moveDst(mv);
    int pc = ucpcSquares[dst];
    delPieceKeyed(dst, pc);
    addPieceKeyed(src, pc);
    if (captured != 0) addPieceKeyed(dst, captured);
}

namespace {

inline bool onLines(int king, int sq) { return ((king ^ sq) & 0xF0) == 0 || ((king ^ sq) & 0x0F) == 0; }

// A knight checks a king through one of the king's diagonal neighbours (its leg).
inline bool onKnightLeg(int king, int sq) {
    int d = sq - king;
    return d == -17 || d == -15 || d == 15 || d == 17;
}

}  // namespace

bool PositionStructMD::MakeMove(int mv) {
    if (moveNum >= 256) makeRoom();
    const int src = moveSrc(mv), dst = moveDst(mv);
    const int type = ucpcSquares[src] & 7;
    const uint32_t keyBefore = zobrist.key;
    const bool known = checkKnown;
    const int before = checkState[moveNum - 1];
    int captured = movePieceDirect(mv);

    // The mover's king can only become attacked through a square the move emptied or filled
    // on its lines, an emptied knight leg, or by moving itself; otherwise its status stays.
    const int own = kingSq[side];
    bool exposed;
    if (known && (before & 1) == 0 && type != PIECE_KING && !onLines(own, src) && !onLines(own, dst) &&
        !onKnightLeg(own, src)) {
        exposed = false;
    } else {
        exposed = checkedBy(side);
    }
    if (exposed) {
        undoMovePieceDirect(mv, captured);
        return false;
    }
    changeSideKeyed();

    // Likewise the opponent's king, which the moved piece may also attack itself when it is a
    // knight or pawn, or from its new square on the king's lines.
    const int opp = kingSq[side];
    bool checking;
    if (known && (before & 2) == 0 && type != PIECE_KNIGHT && type != PIECE_PAWN && !onLines(opp, src) &&
        !onLines(opp, dst) && !onKnightLeg(opp, src)) {
        checking = false;
    } else {
        checking = checkedBy(side);
    }
    MoveRecord& r = moveList[moveNum];
    r.mv = static_cast<uint16_t>(mv);
    r.pcCaptured = static_cast<uint8_t>(captured);
    r.checking = checking ? 1 : 0;
    r.keyBefore = keyBefore;
    checkState[moveNum] = r.checking;   // the mover is not attacked: the move was legal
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
    int before = checkState[moveNum - 1];
    checkState[moveNum] = static_cast<uint8_t>(((before & 1) << 1) | ((before >> 1) & 1));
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
    int v = ((status & 2) ? distance - 10000 : 0) + ((status & 4) ? 10000 - distance : 0);
    return v != 0 ? v : -20;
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
    checkKnown = src->checkKnown;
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
